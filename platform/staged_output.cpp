#include "platform/staged_output.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ansi_path.h"
#include "platform/file_in_use.h"
#include "platform/file_replace.h"
#include "platform/run_journal.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

void RemoveQuietly(const std::string& name) {
    if (!name.empty()) {
        std::error_code ignored;
        fs::remove(PathFromAnsi(name), ignored);
    }
}

bool IsPlainFile(const std::string& name) {
    std::error_code ignored;
    return fs::is_regular_file(fs::symlink_status(PathFromAnsi(name), ignored));
}

bool Exists(const std::string& name) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(PathFromAnsi(name), ignored));
}

// Whether `name` begins with `start`, letters A to Z in either case when `anyCase`.
bool StartsWith(std::string_view name, std::string_view start, bool anyCase) {
    if (name.size() < start.size()) {
        return false;
    }
    for (std::size_t i = 0; i < start.size(); ++i) {
        const char a = name[i];
        const char b = start[i];
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (anyCase ? lower(a) != lower(b) : a != b) {
            return false;
        }
    }
    return true;
}

// What stands beside `start` with a name that begins with its file name; in any letter case
// when `anyCase`, as a Windows folder finds names.
std::vector<fs::path> EntriesStartingWith(const std::string& start, bool anyCase = false) {
    const fs::path startPath = PathFromAnsi(start);
    const std::string startName = AnsiFromPath(startPath.filename());
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator
             it(startPath.parent_path().empty() ? fs::path(".") : startPath.parent_path(), error),
         end;
         !error && it != end; it.increment(error)) {
        if (StartsWith(AnsiFromPath(it->path().filename()), startName, anyCase)) {
            found.push_back(it->path());
        }
    }
    return found;
}

}  // namespace

StagedOutput::StagedOutput(std::string target) : target_(std::move(target)) {}

void StagedOutput::Failed() {
    failed_ = true;
    error_ = errno != 0 ? ReasonOfErrno(errno) : std::make_error_code(std::errc::io_error);
}

StagedOutput::~StagedOutput() {
    Abandon();
}

bool StagedOutput::Open() {
    if (file_ != nullptr || !staging_.empty()) {
        return false;
    }
    errno = 0;
    file_ = CreateStagingFile(target_, staging_);
    if (file_ == nullptr) {
        Failed();
    }
    return file_ != nullptr;
}

bool StagedOutput::Reserve() {
    // The writer makes files of the staging name + "." beside it, and an output abandoned removes
    // them: a name with such files beside it already (a user's, however unlikely) is not taken.
    constexpr int kAttempts = 100;
    for (int attempt = 1;; ++attempt) {
        if (!Open()) {
            return false;
        }
        // In any case: on Windows "STG1A.TMP.zip" is the writer's "stg1A.tmp.zip" as well.
        if (EntriesStartingWith(staging_ + ".", true).empty()) {
            break;
        }
        std::fclose(file_);
        file_ = nullptr;
        RemoveQuietly(staging_);
        staging_.clear();
        if (attempt == kAttempts) {
            error_ = std::make_error_code(std::errc::file_exists);
            failed_ = true;
            return false;
        }
    }
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        Failed();
        Abandon();
        return false;
    }
    writersFiles_ = staging_ + ".";
    return true;
}

bool StagedOutput::FinishWritten() {
    if (file_ != nullptr || failed_ || staging_.empty() || committed_) {
        return false;
    }
    errno = 0;
    // Opened for update: nothing the writer wrote is changed, and a file that is gone is not made
    // anew.
    std::FILE* written = std::fopen(staging_.c_str(), "r+b");
    bool done = written != nullptr && FlushToDisk(written);
    if (!done) {
        Failed();
    }
    if (written != nullptr && std::fclose(written) != 0 && done) {
        Failed();
        done = false;
    }
    if (!done) {
        Abandon();
    }
    return done;
}

bool StagedOutput::Write(const void* bytes, std::size_t size) {
    if (file_ == nullptr || failed_) {
        return false;
    }
    errno = 0;
    if (size != 0 && std::fwrite(bytes, 1, size, file_) != size) {
        Failed();
    }
    return !failed_;
}

bool StagedOutput::Finish() {
    if (file_ == nullptr) {
        return false;
    }
    if (failed_) {
        Abandon();
        return false;
    }
    errno = 0;
    bool done = std::ferror(file_) == 0 && FlushToDisk(file_);
    if (!done) {
        Failed();
    }
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (done && !closed) {
        Failed();
        done = false;
    }
    if (!done) {
        RemoveQuietly(staging_);
        staging_.clear();
        return false;
    }
    return true;
}

bool StagedOutput::Commit() {
    if (file_ != nullptr || failed_ || staging_.empty() || committed_) {
        return false;
    }
    errno = 0;
    if (!MoveFileOver(staging_, target_)) {
        Failed();
        Abandon();  // the target as it was: a file kept aside for it goes back
        return false;
    }
    staging_.clear();
    committed_ = true;
    return true;
}

bool StagedOutput::KeepReplaced(const std::function<void(const std::string&)>& beforeEachTry) {
    if (file_ != nullptr || failed_ || staging_.empty() || committed_ || !kept_.empty()) {
        return false;
    }
    // Only a file is kept aside: whatever else stands at the target makes the move fail.
    if (IsPlainFile(target_)) {
        errno = 0;
        if (!KeepAside(target_, kept_, beforeEachTry)) {
            Failed();
            return false;
        }
    }
    return true;
}

bool StagedOutput::CommitKeepingReplaced() {
    if (!KeepReplaced()) {
        Abandon();
        return false;
    }
    return Commit();
}

void StagedOutput::DropKept() {
    RemoveQuietly(kept_);
    kept_.clear();
}

bool StagedOutput::PutBack() {
    if (!committed_) {
        Abandon();
        return true;
    }
    if (kept_.empty()) {
        std::error_code failed;
        fs::remove(PathFromAnsi(target_), failed);
        if (failed) {
            error_ = failed;
            return false;
        }
    } else {
        errno = 0;
        if (!MoveFileOver(kept_, target_)) {
            Failed();
            return false;
        }
    }
    kept_.clear();
    committed_ = false;
    return true;
}

// The files a writer handed the staging name made beside it and left, cut short. Only while the
// staging name is still this output's: once it is free, another output may take it, and its
// writer make files of the same names.
void StagedOutput::RemoveWritersFiles() {
    if (writersFiles_.empty() || staging_.empty() || committed_) {
        return;
    }
    for (const fs::path& entry : EntriesStartingWith(writersFiles_)) {
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(entry, ignored))) {
            fs::remove(entry, ignored);
        }
    }
}

void StagedOutput::Abandon() {
    RemoveWritersFiles();
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        failed_ = true;
    }
    if (!committed_) {
        RemoveQuietly(staging_);
        staging_.clear();
        // Kept aside for a commit that did not come: the target stays as it was.
        if (!kept_.empty()) {
            if (Exists(target_)) {
                RemoveQuietly(kept_);
            } else {
                MoveFileOver(kept_, target_);
            }
            kept_.clear();
        }
    }
}

bool StageChecked(StagedOutput& output, std::string_view bytes, RunJournal* journal) {
    if (!output.Open()) {
        return false;
    }
    if (journal != nullptr) {
        journal->StagingFile(output.StagingName());
    }
    if (!output.Write(bytes) || !output.Finish()) {
        return false;
    }
    // What lies on the disk is what was meant, before it takes the target's place.
    std::ifstream in(PathFromAnsi(output.StagingName()), std::ios::binary);
    std::string onDisk(bytes.size() + 1, '\0');
    in.read(onDisk.data(), static_cast<std::streamsize>(onDisk.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) != bytes.size() ||
        std::string_view(onDisk.data(), bytes.size()) != bytes) {
        errno = EIO;
        output.Abandon();
        return false;
    }
    return true;
}

bool ReplaceFileWith(const std::string& target, std::string_view bytes) {
    StagedOutput output(target);
    return StageChecked(output, bytes) && output.Commit();
}

bool IsStagingName(std::string_view name) {
    constexpr std::string_view kHex = "0123456789ABCDEFabcdef";
    if (name.size() < 8) {
        return false;
    }
    const std::string_view start = name.substr(0, 3);
    const std::string_view extension = name.substr(name.size() - 4);
    const std::string_view digits = name.substr(3, name.size() - 7);
    return (start == "stg" || start == "STG") && (extension == ".tmp" || extension == ".TMP") &&
           !digits.empty() && digits.find_first_not_of(kHex) == std::string_view::npos;
}

bool IsWritersName(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::size_t end = dot == std::string_view::npos ? dot : dot + 4;
    return end != std::string_view::npos && name.size() > end && name[end] == '.' &&
           IsStagingName(name.substr(0, end));
}

}  // namespace platform
