/*
 * Builds the lines a failed write reports: one per folder whose disk is nearly full, and each
 * folder written as an absolute path.
 */
#include "extractor/project/full_disk.h"

#include <cstdint>
#include <system_error>

#include "platform/ansi_path.h"

namespace extractor {

namespace fs = std::filesystem;

std::string fullDiskLines(const std::vector<fs::path>& folders) {
    // Less room than this is no room for a project's files.
    constexpr std::uintmax_t nearlyFull = 1 << 20;
    std::string note;
    for (const fs::path& folder : folders) {
        std::error_code failed;
        const fs::space_info space = fs::space(folder, failed);
        // A folder whose free space cannot be read adds no line.
        if (!failed && space.available < nearlyFull) {
            note += "\r\nThe disk holding " + platform::AnsiFromPath(folder) + " is full.";
        }
    }
    return note;
}

fs::path wholeFolderPath(const fs::path& folder) {
    std::error_code made;
    fs::path whole = fs::absolute(folder, made).lexically_normal();
    // When no absolute path can be made, the folder is returned as given.
    if (made) {
        return folder;
    }
    // A trailing separator leaves an empty filename ("C:/work/"), and dropping it gives "C:/work".
    // A root such as "/" has no relative path and stays as it is.
    if (whole.filename().empty() && whole.has_relative_path()) {
        whole = whole.parent_path();
    }
    return whole;
}

}  // namespace extractor
