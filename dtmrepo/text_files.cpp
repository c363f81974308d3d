/*
 * Reads files whole, as lines or bytes, and writes them through a staged output that is committed
 * over the target only after it was staged and checked. A file-wide observer hears each commit,
 * and a file-wide work-folder pointer, set by StagingListing while it lives, goes to every
 * staging.
 */
#include "dtmrepo/text_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ansi_path.h"
#include "platform/staged_output.h"
#include "toolshell/text_lines.h"
#include "toolshell/work_folder.h"

namespace dtmrepo {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> readTextFileLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    while (toolshell::readTextLine(in, line)) {
        lines.push_back(line);
    }
    // End of file stops the loop with failbit, which is normal; only badbit, a failed read, gives
    // nothing.
    if (in.bad()) {
        return std::nullopt;
    }
    return lines;
}

std::optional<std::string> readFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

namespace {

FileMoveObserver fileMoveObserver = nullptr;
toolshell::WorkFolder* stagingList = nullptr;

bool moveIntoPlace(platform::StagedOutput& output, const fs::path& target) {
    if (fileMoveObserver != nullptr) {
        // The observer hears false before each commit and true only when the commit succeeded.
        fileMoveObserver(target, false);
    }
    const bool moved = output.Commit();
    if (moved && fileMoveObserver != nullptr) {
        fileMoveObserver(target, true);
    }
    return moved;
}

}  // namespace

void setFileMoveObserver(FileMoveObserver observer) {
    fileMoveObserver = observer;
}

bool replaceFileWith(const fs::path& target, std::string_view bytes) {
    platform::StagedOutput output(platform::AnsiFromPath(target));
    // On the disk, and read back, before it takes the target's place: a power cut must leave
    // the old file or the new one, never an empty index.
    return platform::StageChecked(output, bytes, stagingList) && moveIntoPlace(output, target);
}

StagingListing::StagingListing(toolshell::WorkFolder& work) : previous_(stagingList) {
    // Saves the pointer it replaces and puts it back on destruction, so listings nest; a work
    // folder not yet made lists nothing.
    stagingList = work.made() ? &work : nullptr;
}

StagingListing::~StagingListing() {
    stagingList = previous_;
}

std::string textWithLineEnds(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines) {
        toolshell::writeTextLine(text, line);
    }
    return std::move(text).str();
}

bool writeTextFileLines(const fs::path& target, const std::vector<std::string>& lines) {
    return replaceFileWith(target, textWithLineEnds(lines));
}

}  // namespace dtmrepo
