/*
 * Steps over string literals and comments in structured text. skipLiteralOrComment moves past one
 * of them, and nextCodeCharacter repeats that until no literal or comment starts at the position.
 */
#include "extractor/project/code_literals.h"

namespace extractor {

std::size_t skipLiteralOrComment(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return at;
    }
    const char c = text[at];
    if (c == '(' && at + 1 < text.size() && text[at + 1] == '*') {
        const std::size_t close = text.find("*)", at + 2);
        return close == std::string_view::npos ? text.size() : close + 2;
    }
    if (c != '\'' && c != '"') {
        return at;
    }
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        // "$" escapes the next character, so a quote right after it does not end the string.
        if (text[i] == '$') {
            ++i;
        } else if (text[i] == c) {
            return i + 1;
        }
    }
    return text.size();
}

std::size_t nextCodeCharacter(std::string_view text, std::size_t at) {
    for (std::size_t behind = skipLiteralOrComment(text, at); behind != at;
         behind = skipLiteralOrComment(text, at)) {
        at = behind;
    }
    return at < text.size() ? at : text.size();
}

}  // namespace extractor
