/*
 * Splits text into lines at each line feed, and reads a whole file as text before splitting it.
 */
#include "transcript.h"

#include <fstream>
#include <sstream>

namespace test_common {

std::vector<std::string> TranscriptLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // The line stops before its line feed and `pos` skips it, so a text ending in one leaves
        // pos at size and adds no empty line.
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::vector<std::string> ReadTranscript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return TranscriptLines(text.str());
}

}  // namespace test_common
