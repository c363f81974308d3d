#include "toolshell/ascii_case.h"

#include <cstring>

namespace toolshell {

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::size_t findFolded(std::string_view text, std::string_view upper, std::size_t from) {
    if (from > text.size() || upper.size() > text.size() - from) {
        return std::string_view::npos;
    }
    if (upper.empty()) {
        return from;
    }
    const std::size_t last = text.size() - upper.size();
    const char first = upper[0];
    const bool letter = first >= 'A' && first <= 'Z';
    for (std::size_t at = from; at <= last; ++at) {
        if (!letter) {
            const void* found = std::memchr(text.data() + at, first, last - at + 1);
            if (found == nullptr) {
                return std::string_view::npos;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        }
        if (holdsFoldedAt(text, at, upper)) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace toolshell
