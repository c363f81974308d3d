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
