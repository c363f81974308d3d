#pragma once

// The one way an output takes the place of an older file: it is written under a staging name
// beside its target, flushed to the disk and moved over the target in one step, so that a
// user never sees it half written. Built on the primitives of file_replace.h.
//
// - The staging file is created beside the target EXCLUSIVELY: a file that already has the
//   name it tries (a user's, another run's) is never opened, taken or overwritten.
// - A write that fails leaves the target as it was and no staging file.
// - What the output replaced can be kept aside until the whole run has succeeded (then it is
//   dropped) or failed (then it is put back).
// - The staging files have one naming scheme, "stg" + hexadecimal digits + ".tmp" (the
//   Windows backend's "stgXXXX.tmp", the POSIX backend's "stgXXXXXX.tmp"); the work folder's
//   start-up sweep (toolshell/work_folder.h) recognises that and nothing else. Files kept
//   aside are named ".~" + the target's file name + "." + a number + ".kept", so that the user
//   can tell what each was; a run of output_run.h killed before it could put one back is taken
//   back from its journal at the next start.
//
// Names are in the system's own narrow encoding, the one fopen takes (the ANSI code page on
// Windows), as in file_replace.h.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class StagedOutput {
  public:
    explicit StagedOutput(std::string target);
    // A staging file that was not moved over the target is removed; a file kept aside that was
    // neither dropped nor put back stays (see the naming above).
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Creates the staging file beside the target, exclusively. False when none could be made
    // (no such folder, a folder that takes no new file).
    bool Open();
    // For a writer that makes the file itself (an archive library, another program): creates
    // the staging file exclusively, as Open does, and closes it again, so that the name is this
    // output's. The writer then writes under StagingName(), over the empty file; files of its
    // own it makes beside it are named StagingName() + "." + more (libzip's temporary,
    // PowerShell's ".zip"), and go with the staging file when the output is abandoned (list
    // them by that prefix for the start-up sweep). FinishWritten, then Commit.
    bool Reserve();
    // The writer is done: what it wrote under StagingName() is flushed through to the disk.
    // False when that failed or nothing is there; the staging file is then removed.
    bool FinishWritten();

    // The open staging file, for callers that write with stdio themselves; null before Open.
    std::FILE* File() const { return file_; }
    // Appends bytes; false (and the output failed) when the system refuses them.
    bool Write(const void* bytes, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes what was written through to the disk and closes the staging file. False when a
    // write, the flush or the close failed: the staging file is then removed.
    bool Finish();

    // Moves the finished staging file over the target in one step, replacing a file there.
    // False when it could not: the target is then as it was and the staging file is removed.
    bool Commit();
    // Keeps what stands at the target, when it is a file, aside until DropKept or PutBack:
    // linked or moved to a name of its own beside it, never over an existing file. Commit
    // then moves the output over the target (and, should that fail, leaves the target as it
    // was). False when the file could not be kept aside; nothing has changed then.
    // `beforeEachTry` (may be empty) hears each name the file is about to be kept under.
    bool KeepReplaced(const std::function<void(const std::string&)>& beforeEachTry = {});
    // KeepReplaced and Commit; the staging file is removed when either fails.
    bool CommitKeepingReplaced();
    // The whole run succeeded: the file kept aside, if any, goes.
    void DropKept();
    // The whole run failed: the file kept aside goes back over the target, or the committed
    // output is removed when nothing stood there before. False when that could not be done
    // (Error() says why); the kept file then stays at KeptName().
    bool PutBack();

    // Drops an unfinished output: the staging file goes, the target stays as it was.
    void Abandon();

    const std::string& Target() const { return target_; }
    const std::string& StagingName() const { return staging_; }  // empty before Open
    const std::string& KeptName() const { return kept_; }        // empty: nothing kept aside
    // Why the step that failed failed: the system's error number where it gave one (POSIX
    // errno), a file another program holds as platform::FileInUseError(), else
    // std::errc::io_error.
    std::error_code Error() const { return error_; }

  private:
    std::string target_;
    std::string staging_;
    std::string kept_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    std::string writersFiles_;  // after Reserve: the start of the names of the writer's files
    std::error_code error_;

    void Failed();  // notes errno as the reason
    void RemoveWritersFiles();
};

class RunJournal;

// Stages `bytes` for `output` (Open, Write, Finish) and reads the staging file back: true only
// when the disk holds exactly those bytes, ready for Commit. `journal` (may be null) hears of the
// staging file as soon as it exists, for the sweep after a kill. False when any step failed; the
// staging file is then gone and the target as it was.
bool StageChecked(StagedOutput& output, std::string_view bytes, RunJournal* journal = nullptr);

// Writes `bytes` to a staging file beside `target`, checks that the disk holds them and moves it
// over `target` (StageChecked, Commit). False when any step failed; the target is then as it was.
bool ReplaceFileWith(const std::string& target, std::string_view bytes);

// A staging file's name (the file name alone): "stg" or "STG", one or more hexadecimal
// digits, ".tmp" or ".TMP".
bool IsStagingName(std::string_view fileName);

// A file that a writer handed a staging name made beside it (see Reserve): a staging name, "."
// and whatever follows. Such a name + "." alone is the start by which callers list them.
bool IsWritersName(std::string_view fileName);

}  // namespace platform
