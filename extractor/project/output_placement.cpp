#include "extractor/project/output_placement.h"

#include <random>
#include <system_error>

#include "extractor/project/line_text.h"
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

namespace {

// ".~<name>.<random number>" beside the file, with `tail` after it.
fs::path besideUnderStagingName(const fs::path& target, std::string_view tail) {
    return target.parent_path() /
           platform::PathFromAnsi(".~" + platform::AnsiFromPath(target.filename()) + "." +
                                  decimal(static_cast<long long>(std::random_device{}())) +
                                  std::string(tail));
}

}  // namespace

std::optional<std::string> OutputPlacement::stage(const fs::path& from, const fs::path& to) {
    Staged staged;
    staged.target = to;
    staged.staging = besideUnderStagingName(to, "");
    folder_.noteStray(toolshell::WorkFolder::Stray::File, staged.staging);
    std::error_code failed;
    fs::copy_file(from, staged.staging, fs::copy_options::overwrite_existing, failed);
    if (failed) {
        std::error_code ignored;
        fs::remove(staged.staging, ignored);
        return "Can't write " + platform::AnsiFromPath(to) + ": " + failed.message();
    }
    staged_.push_back(std::move(staged));
    return std::nullopt;
}

std::optional<std::string> OutputPlacement::place() {
    std::error_code failed;
    for (Staged& staged : staged_) {
        staged.replaced = fs::exists(staged.target, failed);
        // Only a file is moved aside: whatever else stands in the way stops the run below.
        if (staged.replaced && fs::is_regular_file(fs::symlink_status(staged.target, failed))) {
            // An earlier run's file is moved aside, not overwritten: a run that fails from here
            // on puts it back, and the folder is as the run found it. (Not listed for the
            // sweep: a killed run leaves it for the user rather than lose it.)
            const fs::path kept = besideUnderStagingName(staged.target, ".kept");
            std::error_code moved;
            fs::rename(staged.target, kept, moved);
            if (moved) {
                return "Can't replace " + platform::AnsiFromPath(staged.target) + ": " +
                       moved.message();
            }
            staged.kept = kept;
        }
        std::string error;
        if (!moveOver(staged.staging, staged.target, error)) {
            return error;
        }
        staged.placed = true;
    }
    return std::nullopt;
}

void OutputPlacement::takeBack() {
    for (const Staged& staged : staged_) {
        std::error_code ignored;
        if (!staged.placed) {
            fs::remove(staged.staging, ignored);
        }
        if (!staged.kept.empty()) {
            // The earlier run's file goes back where it was.
            std::string error;
            moveOver(staged.kept, staged.target, error);
        } else if (staged.placed) {
            fs::remove(staged.target, ignored);
        }
    }
    staged_.clear();
}

std::vector<OutputPlacement::PlacedFile> OutputPlacement::handOver() {
    std::vector<PlacedFile> placed;
    placed.reserve(staged_.size());
    for (const Staged& staged : staged_) {
        placed.push_back({staged.target, staged.kept});
    }
    staged_.clear();
    return placed;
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
