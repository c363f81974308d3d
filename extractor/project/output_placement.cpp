#include "extractor/project/output_placement.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ansi_path.h"

namespace extractor {

namespace fs = std::filesystem;

std::optional<std::string> placeKeepingReplaced(platform::StagedOutput& output,
                                                const fs::path& target) {
    if (!output.KeepReplaced()) {
        return "Can't replace " + platform::AnsiFromPath(target) + ": " + output.Error().message();
    }
    if (!output.Commit()) {
        return "Can't write " + platform::AnsiFromPath(target) + ": " + output.Error().message();
    }
    return std::nullopt;
}

std::optional<std::string> OutputPlacement::stage(const fs::path& from, const fs::path& to) {
    const std::string shownTarget = platform::AnsiFromPath(to);
    const auto cannotWrite = [&shownTarget](const std::error_code& error) {
        return "Can't write " + shownTarget + ": " + error.message();
    };
    errno = 0;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        return cannotWrite(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
    auto output = std::make_unique<platform::StagedOutput>(shownTarget);
    if (!output->Open()) {
        return cannotWrite(output->Error());
    }
    folder_.noteStray(toolshell::WorkFolder::Stray::File,
                      platform::PathFromAnsi(output->StagingName()));
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && !output->Write(buffer.data(), static_cast<size_t>(in.gcount()))) {
            return cannotWrite(output->Error());  // the staging file goes with `output`
        }
    }
    if (in.bad()) {
        return cannotWrite(std::make_error_code(std::errc::io_error));
    }
    if (!output->Finish()) {
        return cannotWrite(output->Error());
    }
    staged_.push_back({to, std::move(output)});
    return std::nullopt;
}

std::optional<std::string> OutputPlacement::place() {
    for (Staged& staged : staged_) {
        // An earlier run's file is kept aside, not overwritten: a run that fails from here on
        // puts it back, and the folder is as the run found it. Only a file is kept aside:
        // whatever else stands in the way stops the run below. (Its name is not one the sweep
        // removes: a killed run leaves it for the user rather than lose it.)
        if (std::optional<std::string> error =
                placeKeepingReplaced(*staged.output, staged.target)) {
            return error;
        }
        staged.placed = true;
    }
    return std::nullopt;
}

void OutputPlacement::takeBack() {
    for (Staged& staged : staged_) {
        if (staged.placed) {
            // The earlier run's file goes back where it was, or the new one goes.
            staged.output->PutBack();
        } else {
            // The staging file goes; a file kept aside for it goes back.
            staged.output->Abandon();
        }
    }
    staged_.clear();
}

std::vector<OutputPlacement::PlacedFile> OutputPlacement::handOver() {
    std::vector<PlacedFile> placed;
    placed.reserve(staged_.size());
    for (Staged& staged : staged_) {
        placed.push_back({staged.target, std::move(staged.output)});
    }
    staged_.clear();
    return placed;
}

void PlacedOutputs::placed(OutputPlacement::PlacedFile file) {
    placed_.push_back({file.target, std::move(file.output)});
}

void PlacedOutputs::madeFolder(const fs::path& folder) {
    madeFolders_.push_back(folder);
}

void PlacedOutputs::keep() {
    for (const Placed& placed : placed_) {
        placed.output->DropKept();
    }
    placed_.clear();
    madeFolders_.clear();
}

std::vector<std::string> PlacedOutputs::takeBack() {
    std::vector<std::string> problems;
    // Last placed first, so a file placed twice ends as the run found it.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
        if (it->output->PutBack()) {
            continue;
        }
        const std::string shownTarget = platform::AnsiFromPath(it->target);
        const std::string reason = it->output->Error().message();
        problems.push_back(it->output->KeptName().empty()
                               ? "Can't remove " + shownTarget + ": " + reason
                               : "Can't write " + shownTarget + ": " + reason +
                                     " (the earlier file is " + it->output->KeptName() + ")");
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
