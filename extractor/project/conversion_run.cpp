/*
 * Wraps one platform::OutputRun and turns each of its failures into a text that names the file.
 * Outputs are staged in two ways: stageCopy copies a file in, and stageForWriter hands a staging
 * output to a writer. commit moves what was staged so far into place, and keep or takeBack then
 * ends the run. Folders noted with madeFolder are remembered until keep clears them or takeBack
 * tries to remove them.
 */
#include "extractor/project/conversion_run.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/ansi_path.h"

namespace extractor {

namespace fs = std::filesystem;

ConversionRun::ConversionRun() = default;

std::optional<std::string> ConversionRun::stageCopy(const fs::path& from, const fs::path& to) {
    const std::string shownTarget = platform::AnsiFromPath(to);
    const auto cannotWrite = [&shownTarget](const std::error_code& error) {
        return "Can't write " + shownTarget + ": " + error.message();
    };
    // errno is cleared first, so a failed open that sets no errno is reported as EIO rather than
    // as some earlier call's error.
    errno = 0;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        return cannotWrite(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
    platform::StagedOutput* output = outputs_.Stage(shownTarget);
    if (output == nullptr) {
        return cannotWrite(outputs_.Error());
    }
    // The copy goes in 64 KiB chunks. The last read may fill the buffer only in part, so gcount,
    // not the buffer's size, tells how much to write.
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && !output->Write(buffer.data(), static_cast<size_t>(in.gcount()))) {
            return cannotWrite(output->Error());  // the staging file goes with the run
        }
    }
    // Reaching the end of the file ends the loop normally; only bad() tells that a read itself
    // failed.
    if (in.bad()) {
        return cannotWrite(std::make_error_code(std::errc::io_error));
    }
    if (!output->Finish()) {
        return cannotWrite(output->Error());
    }
    return std::nullopt;
}

platform::StagedOutput* ConversionRun::stageForWriter(const fs::path& to, std::string& error) {
    platform::StagedOutput* output = outputs_.StageForWriter(platform::AnsiFromPath(to));
    if (output == nullptr) {
        error = "Can't write " + platform::AnsiFromPath(to) + ": " + outputs_.Error().message();
    }
    return output;
}

void ConversionRun::madeFolder(const fs::path& folder) {
    madeFolders_.push_back(folder);
}

std::optional<std::string> ConversionRun::commit() {
    if (outputs_.Commit()) {
        return std::nullopt;
    }
    // An output refused over an earlier file that could not be moved aside cannot replace it;
    // whatever else stands in the way refuses the output itself.
    const std::string& target = outputs_.FailedTarget();
    return (outputs_.FailedKeepingAside() ? "Can't replace " : "Can't write ") + target + ": " +
           outputs_.Error().message();
}

void ConversionRun::keep() {
    outputs_.Keep();
    madeFolders_.clear();
}

std::vector<std::string> ConversionRun::takeBack() {
    outputs_.TakeBack();
    std::vector<std::string> problems;
    for (const platform::OutputRun::Unrestored& left : outputs_.unrestored()) {
        const std::string reason = left.error.message();
        // With no kept-aside path the leftover output could not be removed. Otherwise the text
        // names the path where the earlier file still stands.
        problems.push_back(left.kept.empty() ? "Can't remove " + left.target + ": " + reason
                                             : "Can't write " + left.target + ": " + reason +
                                                   " (the earlier file is " + left.kept + ")");
    }
    for (const fs::path& folder : madeFolders_) {
        std::error_code ignored;
        fs::remove(folder, ignored);  // when empty: a file the user put there meanwhile stays
    }
    madeFolders_.clear();
    return problems;
}

}  // namespace extractor
