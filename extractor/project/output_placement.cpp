#include "extractor/project/output_placement.h"

#include <system_error>

#include "platform/ansi_path.h"

namespace extractor {

namespace fs = std::filesystem;

bool moveOver(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code failed;
    fs::rename(from, to, failed);
    if (failed && fs::is_regular_file(to)) {
        failed.clear();
        fs::remove(to, failed);
        if (!failed) {
            fs::rename(from, to, failed);
        }
    }
    if (failed) {
        error = "Can't write " + platform::AnsiFromPath(to) + ": " + failed.message();
        return false;
    }
    return true;
}

void PlacedOutputs::placed(const fs::path& target, const fs::path& kept) {
    placed_.push_back({target, kept});
}

void PlacedOutputs::madeFolder(const fs::path& folder) {
    madeFolders_.push_back(folder);
}

void PlacedOutputs::keep() {
    for (const Placed& placed : placed_) {
        if (!placed.kept.empty()) {
            std::error_code ignored;
            fs::remove(placed.kept, ignored);
        }
    }
    placed_.clear();
    madeFolders_.clear();
}

std::vector<std::string> PlacedOutputs::takeBack() {
    std::vector<std::string> problems;
    // Last placed first, so a file placed twice ends as the run found it.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
        std::string error;
        if (!it->kept.empty()) {
            if (!moveOver(it->kept, it->target, error)) {
                problems.push_back(error + " (the earlier file is " +
                                   platform::AnsiFromPath(it->kept) + ")");
            }
            continue;
        }
        std::error_code failed;
        fs::remove(it->target, failed);
        if (failed) {
            problems.push_back("Can't remove " + platform::AnsiFromPath(it->target) + ": " +
                               failed.message());
        }
    }
    for (const fs::path& folder : madeFolders_) {
        std::error_code ignored;
        fs::remove(folder, ignored);  // when empty: a file the user put there meanwhile stays
    }
    placed_.clear();
    madeFolders_.clear();
    return problems;
}

}  // namespace extractor
