#pragma once

// What every output of one conversion puts beside the archive, over both passes of a project
// with two modules: one platform::OutputRun, journalled in the conversion's work folder. Each
// pass commits its outputs at its end; the run keeps them once the whole conversion has
// succeeded, and takes them back (the earlier run's files back in their places, the folders it
// made removed when empty) when any pass failed. A run that is killed is taken back at the
// program's next start from the work folder's journal.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/output_run.h"
#include "toolshell/work_folder.h"

namespace extractor {

class ConversionRun {
  public:
    ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    // The conversion's work folder, where both passes unpack and write their files.
    toolshell::WorkFolder& folder() { return folder_; }
    const toolshell::WorkFolder& folder() const { return folder_; }

    // Copies `from` beside `to` under a staging name, to go in place at the next commit. The
    // failure's text when it cannot.
    std::optional<std::string> stageCopy(const std::filesystem::path& from,
                                         const std::filesystem::path& to);
    // An output at `to` that a writer (the archive backend) makes under its staging name. Null
    // when its staging file cannot be made: `error` then has the failure's text.
    platform::StagedOutput* stageForWriter(const std::filesystem::path& to, std::string& error);
    // A folder the run made for its outputs, removed when the run is taken back and it is empty.
    void madeFolder(const std::filesystem::path& folder);
    // Moves what was staged since the last commit over its target, the earlier run's file kept
    // aside. The failure's text when an output cannot be placed; the whole run is then taken
    // back.
    std::optional<std::string> commit();

    // The whole conversion succeeded: the earlier run's files kept aside go.
    void keep();
    // The conversion failed: its outputs go and the earlier run's files go back. The texts name
    // each file that could not be put back as it was.
    std::vector<std::string> takeBack();

  private:
    toolshell::WorkFolder folder_{"fennick"};
    platform::OutputRun outputs_{&folder_};  // after folder_, its journal
    std::vector<std::filesystem::path> madeFolders_;
};

}  // namespace extractor
