#include "converter/format/element_lines.h"

#include <string_view>

#include "toolshell/text_lines.h"

namespace vornick {
namespace {

constexpr std::string_view commentOpen = "<!--";
constexpr std::string_view commentClose = "-->";
constexpr std::string_view cdataOpen = "<![CDATA[";
constexpr std::string_view cdataClose = "]]>";

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// A "<" that begins an element's start or end tag, or a declaration: what a line may leave cut.
bool opensTag(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) {
        return false;
    }
    const char c = text[at + 1];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c == '/' ||
           c == '?';
}

}  // namespace

bool ElementLineReader::readPhysical(std::string& line) {
    if (!toolshell::readTextLine(in_, line)) {
        return false;
    }
    ++lineNumber_;
    return true;
}

bool ElementLineReader::next(std::string& line) {
    if (!readPhysical(physical_)) {
        return false;
    }
    line.clear();
    std::string source = std::move(physical_);
    std::size_t at = 0;
    while (at < source.size()) {
        if (inComment_) {
            std::size_t close = source.find(commentClose, at);
            // A kept comment stays one line with its ends, so that no reader of the line takes
            // the elements inside it for real ones.
            while (close == std::string::npos && keepComments_) {
                const std::size_t searched = source.size() > at + 2 ? source.size() - 2 : at;
                if (!readPhysical(physical_)) {
                    break;
                }
                source += '\n';
                source += physical_;
                close = source.find(commentClose, searched);
            }
            const std::size_t end =
                close == std::string::npos ? source.size() : close + commentClose.size();
            if (keepComments_) {
                line.append(source, at, end - at);
            }
            // Without its end the comment goes on on the next line.
            inComment_ = close == std::string::npos;
            at = end;
            continue;
        }
        if (inCdata_) {
            const std::size_t close = source.find(cdataClose, at);
            const std::size_t end =
                close == std::string::npos ? source.size() : close + cdataClose.size();
            line.append(source, at, end - at);
            inCdata_ = close == std::string::npos;
            at = end;
            continue;
        }
        const std::size_t open = source.find('<', at);
        if (open == std::string::npos) {
            line.append(source, at, std::string::npos);
            break;
        }
        line.append(source, at, open - at);
        if (startsWith(source, open, commentOpen)) {
            inComment_ = true;
            if (keepComments_) {
                line.append(commentOpen);
            }
            at = open + commentOpen.size();
            continue;
        }
        if (startsWith(source, open, cdataOpen)) {
            inCdata_ = true;
            line.append(cdataOpen);
            at = open + cdataOpen.size();
            continue;
        }
        if (!opensTag(source, open)) {
            line.push_back('<');
            at = open + 1;
            continue;
        }
        // A tag: to its ">", a quoted value read whole; lines are gathered while it goes on. A
        // "<" inside it means the tag broke off: no more is gathered for it.
        std::size_t scan = open + 1;
        char quote = 0;
        bool ended = false;
        for (;;) {
            for (; scan < source.size(); ++scan) {
                const char c = source[scan];
                if (c == '<') {
                    break;
                }
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    ended = true;
                    ++scan;
                    break;
                }
            }
            if (ended || scan < source.size() || !readPhysical(physical_)) {
                break;
            }
            source += '\n';
            source += physical_;
        }
        line.append(source, open, scan - open);
        at = scan;
    }
    // The next line is read into this one's storage, not into a new allocation.
    physical_ = std::move(source);
    return true;
}

}  // namespace vornick
