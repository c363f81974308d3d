#pragma once

// Where a run lists what it does beside the user's files, before or as it does it, so that the
// next start can take back a run that was killed (toolshell::WorkFolder keeps one; see
// output_run.h for the run).
//
// Names are in the system's own narrow encoding, as in staged_output.h.

#include <cstdint>
#include <string>

namespace platform {

// A file as a run left it: what tells, on the next start, whether a target still holds the
// output the run committed there or something written since.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t written = 0;  // the last write time, in the file system's own ticks
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `name`; nothing when no file stands there.
bool StampOf(const std::string& name, FileStamp& stamp);

// Where a run notes its steps for the sweep after a kill. Each call is on the disk when it
// returns.
class RunJournal {
  public:
    virtual ~RunJournal() = default;
    // A staging file, removed by the sweep.
    virtual void StagingFile(const std::string& name) = 0;
    // The start of the names of the files a writer makes beside its staging file (name + ".").
    virtual void WritersFiles(const std::string& start) = 0;
    // What stands at `target` is about to be kept aside as `kept` (a link to it, or the file
    // moved there); a name that was taken already is followed by another.
    virtual void KeptAside(const std::string& kept, const std::string& target) = 0;
    // The run's output is about to be moved over `target`: once there, `stamp` shows it (a
    // target that does not show it was not reached, or was changed since).
    virtual void Committing(const std::string& target, const FileStamp& stamp) = 0;
    // The run succeeded: from here on the kept files only go, nothing goes back.
    virtual void RunKept() = 0;
};

}  // namespace platform
