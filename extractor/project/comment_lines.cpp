#include "extractor/project/comment_lines.h"

#include <cstring>

#include "extractor/project/code_literals.h"

namespace extractor {

void CommentLines::startSection(std::string_view line) {
    section_ = true;
    open_ = false;
    (void)codeStart(line);
}

void CommentLines::endSection() {
    section_ = false;
    open_ = false;
}

std::size_t CommentLines::codeStart(std::string_view line) {
    if (!section_) {
        return 0;
    }
    // Both marks hold a "*": a line without one neither opens nor closes a comment.
    const void* star = line.empty() ? nullptr : std::memchr(line.data(), '*', line.size());
    if (star == nullptr) {
        return open_ ? wholeLine : 0;
    }
    std::size_t start = 0;
    if (open_) {
        const std::size_t close = line.find("*)");
        if (close == std::string_view::npos) {
            return wholeLine;
        }
        start = close + 2;
    }
    open_ = leavesCommentOpen(line, start);
    return start;
}

bool CommentLines::leavesCommentOpen(std::string_view line, std::size_t from) {
    const std::string_view rest = line.substr(from);
    // The common comment stands at the end of a line of code: a line that ends with "*)" (not
    // the "(*)" that opens one) ends outside every comment, whatever stands before.
    std::size_t end = rest.size();
    while (end > 0 && (rest[end - 1] == ' ' || rest[end - 1] == '\t' || rest[end - 1] == '\r')) {
        --end;
    }
    if (end >= 2 && rest[end - 1] == ')' && rest[end - 2] == '*' &&
        (end < 3 || rest[end - 3] != '(')) {
        return false;
    }
    // A line without quotes or references has no strings: going from star to star tells where
    // each comment opens and closes ("(*" and "*)" both hold one), with no step per character.
    if (std::memchr(rest.data(), '\'', rest.size()) == nullptr &&
        std::memchr(rest.data(), '"', rest.size()) == nullptr &&
        std::memchr(rest.data(), '&', rest.size()) == nullptr) {
        bool inside = false;
        for (std::size_t at = 0; at < rest.size(); ++at) {
            const void* star = std::memchr(rest.data() + at, '*', rest.size() - at);
            if (star == nullptr) {
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(star) - rest.data());
            if (!inside && at > 0 && rest[at - 1] == '(') {
                inside = true;  // the "*)" that closes it comes after this star
            } else if (inside && at + 1 < rest.size() && rest[at + 1] == ')') {
                inside = false;
                ++at;
            }
        }
        return inside;
    }
    // Strings are stepped over: a "(*" inside one opens nothing. A double quote also delimits
    // the attributes of a markup line, where it is no wide string of the code.
    const bool markup = line.find('<') != std::string_view::npos;
    line = line.substr(from);
    from = 0;
    if (line.find('&') != std::string_view::npos && references_.read(line)) {
        line = references_.text();
    }
    std::size_t at = from;
    while (at < line.size()) {
        if (markup && line[at] == '"') {
            ++at;
            continue;
        }
        const std::size_t behind = skipLiteralOrComment(line, at);
        if (behind == at) {
            ++at;
            continue;
        }
        if (line[at] == '(' && behind == line.size()) {
            // A comment that reaches the end of the line is open unless its "*)" ends it there.
            const bool closed = line.size() >= at + 4 && line.substr(line.size() - 2) == "*)";
            return !closed;
        }
        at = behind;
    }
    return false;
}

}  // namespace extractor
