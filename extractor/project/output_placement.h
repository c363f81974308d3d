#pragma once

// Outputs reach the archive's folder only at the end of a conversion, each renamed into place
// whole.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/staged_output.h"
#include "toolshell/work_folder.h"

namespace extractor {

// Moves a finished output over `target`, keeping the earlier run's file there aside in it (see
// StagedOutput::KeepReplaced): the failure's text when either cannot be done, the target then
// as it was. Only a file is kept aside: whatever else stands in the way stops it.
std::optional<std::string> placeKeepingReplaced(platform::StagedOutput& output,
                                                const std::filesystem::path& target);

// The outputs are copied beside their places under staging names first (through
// platform::StagedOutput), so a full disk or a refused write stops the run before any is
// placed; then each is renamed into its place. A run that fails takes back what it placed (a
// failed last step leaves nothing of the run beside the archive), and a killed run's staging
// files go at the next run.
class OutputPlacement {
  public:
    // Staging files are noted in `folder` for the sweep at the next start, as soon as they
    // exist.
    explicit OutputPlacement(toolshell::WorkFolder& folder) : folder_(folder) {}

    // Copies `from` beside `to` under a staging name, to be renamed into place. The failure's
    // text when it cannot.
    std::optional<std::string> stage(const std::filesystem::path& from,
                                     const std::filesystem::path& to);
    // Renames each staged file into its place. The failure's text when one cannot be placed;
    // what was placed stays until takeBack.
    std::optional<std::string> place();
    // Removes what was staged or placed new and puts back the earlier run's files it replaced.
    void takeBack();
    // A placed file, with the earlier run's file it replaced kept aside (KeptName() empty when
    // none stood there).
    struct PlacedFile {
        std::filesystem::path target;
        std::unique_ptr<platform::StagedOutput> output;
    };
    // Once the pass has succeeded: what was placed, each with the earlier run's file it replaced,
    // for the caller to keep or take back when the whole run is known to have succeeded or
    // failed. Nothing is left to take back here.
    std::vector<PlacedFile> handOver();

  private:
    struct Staged {
        std::filesystem::path target;
        std::unique_ptr<platform::StagedOutput> output;  // what stood there kept aside in it
        bool placed = false;
    };
    toolshell::WorkFolder& folder_;
    std::vector<Staged> staged_;
};

// What a conversion pass put beside the archive, with the earlier run's files it kept aside
// for them. They stay moved aside until the whole run has succeeded, so that a run that fails
// later (its second pass, say) can leave the folder as it found it.
class PlacedOutputs {
  public:
    // An output placed through the staged-output service, what it replaced kept aside in it.
    void placed(OutputPlacement::PlacedFile file);
    // A folder the pass made for its outputs, removed with them when it is left empty.
    void madeFolder(const std::filesystem::path& folder);
    // The run succeeded: the earlier run's files go.
    void keep();
    // The run failed: what was placed goes and the earlier run's files go back. The texts name
    // each file that could not be put back as it was.
    std::vector<std::string> takeBack();

  private:
    struct Placed {
        std::filesystem::path target;
        std::unique_ptr<platform::StagedOutput> output;  // what it replaced kept aside in it
    };
    std::vector<Placed> placed_;
    std::vector<std::filesystem::path> madeFolders_;
};

}  // namespace extractor
