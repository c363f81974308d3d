/*
 * Converts between a flash image held as register words and its file of bytes, with each word high
 * byte first. Writes go through a staged output that must open, write, finish and commit in that
 * order. Reads accept only a file of exactly the image's size.
 */
#include "downloader/module/flash_image.h"

#include <cstdio>

#include "downloader/settings/default_extension.h"
#include "platform/staged_output.h"

std::string FlashImagePath(const std::string& name) {
    return WithDefaultExtension(name, ".bin");
}

FlashImageResult WriteFlashImage(const std::string& path, const FlashImage& image,
                                 std::string* reason) {
    if (reason != nullptr) {
        reason->clear();
    }
    uint8_t bytes[kFlashImageBytes];
    for (size_t i = 0; i < kFlashImageWords; ++i) {
        // For example, word 0x1234 becomes byte 0x12 followed by 0x34.
        bytes[2 * i] = static_cast<uint8_t>(image[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(image[i] & 0xFF);
    }
    platform::StagedOutput output(path);
    const bool opened = output.Open();
    if (opened && output.Write(bytes, sizeof bytes) && output.Finish() && output.Commit()) {
        return FlashImageResult::kOk;
    }
    if (reason != nullptr) {
        *reason = output.Error().message();
    }
    // A failure after a successful open, including in finish or commit, counts as a write failure.
    return opened ? FlashImageResult::kWriteFailed : FlashImageResult::kOpenFailed;
}

FlashImageResult ReadFlashImage(const std::string& path, FlashImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return FlashImageResult::kOpenFailed;
    }
    // One byte more than an image, to see a file that is too long.
    uint8_t bytes[kFlashImageBytes + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    // A read error is reported the same way as a file that could not be opened, so callers see one
    // result for both.
    if (readError) {
        return FlashImageResult::kOpenFailed;
    }
    if (got != kFlashImageBytes) {
        return FlashImageResult::kWrongSize;
    }
    for (size_t i = 0; i < kFlashImageWords; ++i) {
        image[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
    return FlashImageResult::kOk;
}
