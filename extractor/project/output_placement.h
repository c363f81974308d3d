#pragma once

// Outputs reach the archive's folder only at the end of a conversion, each renamed into place
// whole.

#include <filesystem>
#include <string>
#include <vector>

namespace extractor {

// Moves `from` to `to`, replacing a file there (some systems refuse to rename over one).
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& error);

// What a conversion pass put beside the archive, with the earlier run's files it moved aside
// for them. They stay moved aside until the whole run has succeeded, so that a run that fails
// later (its second pass, say) can leave the folder as it found it.
class PlacedOutputs {
  public:
    // `kept` is where the earlier run's file was moved, or empty when none stood there.
    void placed(const std::filesystem::path& target, const std::filesystem::path& kept);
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
        std::filesystem::path kept;
    };
    std::vector<Placed> placed_;
    std::vector<std::filesystem::path> madeFolders_;
};

}  // namespace extractor
