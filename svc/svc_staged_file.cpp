#include "svc/svc_staged_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/ansi_path.h"

namespace svc {

namespace fs = std::filesystem;

namespace {

// Earlier versions staged each output as "~" + eight hexadecimal digits (FNV-1a of the final
// file's name) + ".tmp" and opened over that name on the next run, so what a killed run left
// went then. The next run still removes it, and only the one of this output's name.
void removeEarlierVersionsStagingFile(const fs::path& finalPath) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : finalPath.filename().string()) {
        hash = (hash ^ c) * 16777619u;
    }
    char name[16];
    std::snprintf(name, sizeof name, "~%08X.tmp", static_cast<unsigned>(hash));
    const fs::path leftover = finalPath.parent_path() / name;
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(leftover, ignored))) {
        fs::remove(leftover, ignored);
    }
}

}  // namespace

SvcStagedFile::Buffer::Buffer() {
    setp(block_.data(), block_.data() + block_.size());
}

SvcStagedFile::Buffer::int_type SvcStagedFile::Buffer::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int SvcStagedFile::Buffer::sync() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(block_.data(), block_.data() + block_.size());
    return output_ != nullptr && output_->Write(block_.data(), size) ? 0 : -1;
}

SvcStagedFile::SvcStagedFile(platform::OutputRun& run, fs::path finalPath)
    : run_(run), finalPath_(std::move(finalPath)), stream_(&buffer_) {}

// The staging file that was not committed goes with the run.
SvcStagedFile::~SvcStagedFile() = default;

fs::path SvcStagedFile::stagingPath() const {
    return output_ == nullptr || output_->StagingName().empty()
               ? fs::path()
               : platform::PathFromAnsi(output_->StagingName());
}

void SvcStagedFile::noteFailure() {
    const std::error_code error = output_ != nullptr ? output_->Error() : run_.Error();
    errorNumber_ = error ? error.value() : EIO;
}

bool SvcStagedFile::open() {
    // A final file the user made read-only is refused, as opening it for output would be: the
    // move into place would replace it (and on Windows fail, leaving the earlier file kept
    // aside, since a read-only file cannot be replaced).
    std::error_code unknown;
    const fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::file_status earlier = fs::status(finalPath_, unknown);
    if (fs::is_regular_file(earlier) && (earlier.permissions() & writable) == fs::perms::none) {
        errorNumber_ = EACCES;
        return false;
    }
    removeEarlierVersionsStagingFile(finalPath_);
    output_ = run_.Stage(platform::AnsiFromPath(finalPath_));
    if (output_ == nullptr) {
        noteFailure();
        // The staging file is made under a name no file has, so a refusal is the folder's.
        folderRefused_ = errorNumber_ == EACCES || errorNumber_ == EPERM || errorNumber_ == EROFS;
        return false;
    }
    buffer_.writeTo(output_);
    return true;
}

bool SvcStagedFile::close() {
    stream_.flush();
    const bool written = static_cast<bool>(stream_);
    if (output_ == nullptr || !output_->Finish() || !written) {
        noteFailure();
        if (output_ != nullptr) {
            output_->Abandon();
        }
        return false;
    }
    return true;
}

SvcStagedFile* SvcStagedFile::closeAll(const std::vector<SvcStagedFile*>& files) {
    std::vector<SvcStagedFile*> inOrder = files;
    std::stable_partition(inOrder.begin(), inOrder.end(),
                          [](const SvcStagedFile* file) { return file->stream_.bad(); });
    for (SvcStagedFile* file : inOrder) {
        if (!file->close()) {
            return file;
        }
    }
    return nullptr;
}

SvcStagedFile* SvcStagedFile::commitRun(platform::OutputRun& run,
                                        const std::vector<SvcStagedFile*>& files) {
    if (run.Commit()) {
        return nullptr;
    }
    if (files.empty()) {
        return nullptr;
    }
    SvcStagedFile* failed = files.front();
    for (SvcStagedFile* file : files) {
        if (file->output_ != nullptr && file->output_->Target() == run.FailedTarget()) {
            failed = file;
        }
    }
    const std::error_code error = run.Error();
    failed->errorNumber_ = error ? error.value() : EIO;
    return failed;
}

}  // namespace svc
