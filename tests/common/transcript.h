#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_common {

// The lines of a transcript (the headless UI's, a program's standard error, a log) in order:
// split at each line feed, with no empty line after the last one. A carriage return stays part
// of its line, so a test sees one that does not belong there.
std::vector<std::string> TranscriptLines(std::string_view text);

// The lines of the transcript file at `path`; a file that is not there reads as no lines.
std::vector<std::string> ReadTranscript(const std::filesystem::path& path);

}  // namespace test_common
