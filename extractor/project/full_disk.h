#pragma once

// A failed write on a full disk says so, naming the folder, whatever the system called the
// failure ("Input/output error", say).

#include <filesystem>
#include <string>
#include <vector>

namespace extractor {

// A line for each of `folders` whose disk has no room left for a project's files; empty when
// every one has.
std::string fullDiskLines(const std::vector<std::filesystem::path>& folders);

// The folder as a whole path, for such a line: "." tells the user nothing.
std::filesystem::path wholeFolderPath(const std::filesystem::path& folder);

}  // namespace extractor
