/*
 * Folds the letters a to z to upper case, and finds an upper-case pattern in text written in any
 * letter case without copying the text. findFolded narrows its search with std::string_view::find
 * on the pattern's first character. It then checks each candidate index with holdsFoldedAt from
 * the header.
 */
#include "toolshell/ascii_case.h"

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
    // The check is written as a subtraction so that a long pattern cannot overflow. When from
    // equals the text's size, an empty pattern is still found there.
    if (from > text.size() || upper.size() > text.size() - from) {
        return std::string_view::npos;
    }
    if (upper.empty()) {
        return from;
    }
    // No match can start beyond last: for a text of 10 and a pattern of 3, last is 7.
    const std::size_t last = text.size() - upper.size();
    const char first = upper[0];
    // A first character that is not a letter has only one case, so a single find loop is enough.
    if (first < 'A' || first > 'Z') {
        for (std::size_t at = text.find(first, from); at != std::string_view::npos && at <= last;
             at = text.find(first, at + 1)) {
            if (holdsFoldedAt(text, at, upper)) {
                return at;
            }
        }
        return std::string_view::npos;
    }
    // A letter is sought in either case, each by memchr, the nearer of the two tried first.
    const char lower = static_cast<char>(first - 'A' + 'a');
    std::size_t nextUpper = text.find(first, from);
    std::size_t nextLower = text.find(lower, from);
    while (true) {
        const std::size_t at = nextUpper < nextLower ? nextUpper : nextLower;
        if (at == std::string_view::npos || at > last) {
            return std::string_view::npos;
        }
        if (holdsFoldedAt(text, at, upper)) {
            return at;
        }
        // Only the cursor that was just used moves on, so the other cursor's earlier find result
        // is reused.
        if (at == nextUpper) {
            nextUpper = text.find(first, at + 1);
        } else {
            nextLower = text.find(lower, at + 1);
        }
    }
}

}  // namespace toolshell
