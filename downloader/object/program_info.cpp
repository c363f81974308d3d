/*
 * Builds the Program Info rows for a user-code file and writes each step to the log. Once the
 * magic is found, the file's MD5 goes into FileDigest and its two halves become the first two
 * rows. The header blocks are then walked in file order: each block that BlockName knows gives a
 * named row with its text, and any other block gives an "Unknown Block" row. The walk ends at the
 * application block, and the payload CRC over the rest of the file becomes the Checksum row.
 * FileDigest and FileDigestListed are reset first, so an empty, unopenable or non-object file
 * leaves no digest from an earlier file.
 */
#include "downloader/object/program_info.h"

#include <cstdio>
#include <memory>

#include "downloader/object/header_blocks.h"
#include "downloader/object/md5.h"
#include "downloader/object/payload_crc.h"
#include "downloader/object/user_code_format.h"
#include "downloader/settings/log_file.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

const char* BlockName(uint16_t type) {
    switch (type) {
        case kMinFirmwareBlock:
            return "MinFirmware";
        case kMaxFirmwareBlock:
            return "MaxFirmware";
        case kCommentBlock:
            return "Comment";
        case kRevisionBlock:
            return "Revision";
        case kMinSerialBlock:
            return "MinSerial";
        case kMaxSerialBlock:
            return "MaxSerial";
        case kModuleMaskBlock:
            return "ModuleMask";
        case kApplicationNumberBlock:
            return "ApplicationNumber";
        case kNoFlashBlock:
            return "NoFlash";
        case kKrtVersionBlock:
            return "KRTVersion";
        default:
            return nullptr;
    }
}

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Format(const char* format, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The payload CRC from the file position to the end, in pieces of up to 99 words.
uint16_t PayloadCheck(std::FILE* file) {
    // 0xFFFF is the start value. Because a sound payload ends in the word that brings the CRC to
    // 0, a whole sound payload gives 0 here.
    uint16_t crc = 0xFFFF;
    uint8_t bytes[198];
    uint16_t words[99];
    size_t got = 0;
    // The buffer holds 198 bytes, which is 99 words. A read that returns fewer than two bytes ends
    // the loop. When an odd count is read, the odd last byte is left out, since got / 2 drops it.
    while ((got = std::fread(bytes, 1, sizeof bytes, file)) >= 2) {
        const size_t count = got / 2;
        for (size_t i = 0; i < count; ++i) {
            // File bytes form little-endian words: the bytes 0x34 0x12 give 0x1234, and PayloadCrc
            // then feeds 0x12 before 0x34.
            words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        crc = PayloadCrc(crc, words, static_cast<int32_t>(count));
    }
    return crc;
}

}  // namespace

int32_t DisplayInformation(InfoRows& rows, const std::string& name) {
    rows.clear();
    FileDigest = Md5Context{};
    FileDigestListed = false;
    if (name.empty()) {
        return 0;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
    if (!file) {
        return 0;
    }
    HeaderBlockReader reader(file.get());
    bool complete = false;
    if (!reader.ReadMagic(complete)) {
        return -1;
    }
    LogPrintf("DisplayInformation running\n");
    // FileDigestListed becomes true only when DigestFile reports success.
    FileDigestListed = DigestFile(FileDigest, name) == 0;
    // The 16 digest bytes are split into two rows of 16 hex characters each; the second row has a
    // blank header so it reads as a continuation.
    rows.push_back({"File MD5", Hex(FileDigest.digest, 8)});
    rows.push_back({" ", Hex(FileDigest.digest + 8, 8)});

    uint16_t type = 0;
    uint32_t length = 0;
    while (reader.Next(type, length)) {
        // The log shows the two type bytes as one little-endian number.
        const unsigned logged = static_cast<unsigned>((type >> 8) | (type & 0xFF) << 8);
        LogPrintf("Blocktype %04X\n", logged);
        if (type == kApplicationBlock) {
            LogPrintf("Application Block found.\n");
            // The reader is now at the first payload byte, so PayloadCheck covers everything from
            // there to the end of the file.
            const uint16_t crc = PayloadCheck(file.get());
            rows.push_back({"Checksum", crc == 0 ? "OK (0x0000)" : Format("Fail (0x%04X)", crc)});
            return 1;
        }
        const char* blockName = BlockName(type);
        if (blockName != nullptr) {
            LogPrintf("\tBlock Type '%s'\n", blockName);
        } else {
            LogPrintf("Unknown block type %X\n", logged);
        }
        LogPrintf("\t Block Length %d\n", static_cast<int>(length));
        std::string text;
        // Blocks with a name are read as text for their row; all other blocks are only skipped.
        const bool read = blockName != nullptr ? reader.ReadText(text) : reader.Skip();
        if (!read) {
            break;  // the block runs past the end of the file
        }
        // An unknown block's row shows its type as the code holds it, e.g. "(0x0300)", not in the
        // swapped form used for the log.
        rows.push_back(blockName != nullptr ? InfoRow{blockName, text}
                                            : InfoRow{"Unknown Block", Format("(0x%04X)", type)});
        LogPrintf("\tAdvancing file cursor\n");
    }
    // No application block before the end of the file.
    rows.push_back({"Checksum", "Unexpected end of file"});
    return 1;
}
