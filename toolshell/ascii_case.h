#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace toolshell {

// The text with a to z made A to Z and every other byte kept: the project files' names and
// keywords compare in any letter case, and a byte of a UTF-8 or code-page letter is left alone.
std::string upperCase(std::string_view text);

// True when `text` holds `upper` (given in upper case) at `at` in any letter case of a to z:
// what comparing upperCase(text) there would say, without the copy.
inline bool holdsFoldedAt(std::string_view text, std::size_t at, std::string_view upper) {
    if (at > text.size() || text.size() - at < upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

// Where upperCase(text).find(upper, from) would find `upper`, found without the copy: the
// pattern's first character is sought by memchr (a letter in either case), the rest compared
// there.
std::size_t findFolded(std::string_view text, std::string_view upper, std::size_t from = 0);

}  // namespace toolshell
