#pragma once

// A folder of a tool's own under the system's temporary folder, where a conversion unpacks an
// archive and rewrites its files, so that nothing beside the user's archive is touched until
// the finished outputs are put in place. It goes, with everything in it, when the job ends,
// however it ends.
//
// A run that is killed (ended from the task manager, a signal, a file-size limit) cannot tidy
// up: it leaves its folder and whatever it was writing beside the user's files. Each folder
// is held by a lock while its run lives, and lists the files its run makes outside it before
// they are made; the next run of the tool (or the next start) removes the folders no run holds
// any more, with the files they list. A folder of the tool's name but without the tool's mark
// inside (a user's, or another program's) is never removed.
//
// The folder is also its run's journal (platform::RunJournal): the files the run's outputs
// replaced and kept aside, and the outputs it moves over them. A run killed before it succeeded is
// taken back from that list: each earlier file goes back over the output that replaced it, and
// an output that replaced nothing goes, as long as the target still holds what the run put
// there. A run killed once it had succeeded leaves its outputs, and only its kept files go.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_run.h"

namespace platform {
class FileLock;
}

namespace toolshell {

// The file in every work folder that marks it as the tool's own: it holds the tool's prefix.
inline constexpr std::string_view workFolderMark = ".work-folder";

class WorkFolder : public platform::RunJournal {
  public:
    // Makes "<prefix>-<number>" in the temporary folder, after sweeping what killed runs left.
    explicit WorkFolder(std::string_view prefix);
    ~WorkFolder() override;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }  // why it could not be made

    // What this run is about to make outside its folder, so that a killed run's next run
    // removes it: a file (its name starts with ".~", or is a staging name of
    // platform/staged_output.h), every file in a folder whose name starts
    // with a given ".~" text or staging name + "." (an archive writer's files beside its
    // staging file), or a folder that goes when it is empty.
    enum class Stray { File, FilesStartingWith, FolderIfEmpty };
    void noteStray(Stray kind, const std::filesystem::path& path);

    // platform::RunJournal: what an OutputRun of this run does beside the user's files.
    void StagingFile(const std::string& name) override;
    void WritersFiles(const std::string& start) override;
    void KeptAside(const std::string& kept, const std::string& target) override;
    void Committing(const std::string& target, const platform::FileStamp& stamp) override;
    void RunKept() override;

    // Removes the folders of runs of the tool that ended without tidying up, and what they
    // listed; folders of runs still going stay.
    static void sweepLeftovers(std::string_view prefix);

  private:
    void note(char tag, const std::string& text);
    void notePath(char tag, const std::filesystem::path& path);

    std::filesystem::path path_;
    std::string error_;
    std::unique_ptr<platform::FileLock> lock_;
};

}  // namespace toolshell
