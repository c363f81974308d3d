/*
 * Holds lines while a start tag of a gathered element is still open at their end, then hands them
 * to the sink as one unit joined by CR LF, with the number of lines it holds. Other lines go to
 * the sink one at a time. The caller must call flush at the end of the file, or the held lines
 * never reach the sink.
 */
#include "extractor/project/start_tag_gathering.h"

#include "extractor/project/line_text.h"

namespace extractor {

namespace {

// A wrapped tag is written on a few lines; a ">" missing for longer is a damaged file.
constexpr int maxTagLines = 64;

constexpr std::string_view gatheredElements[] = {"variables", "taskDesc", "sectionDesc", "FBSource",
                                                 "identProgram"};

bool nameEndsAt(std::string_view text, std::size_t at) {
    return at == text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
           text[at] == '\n' || text[at] == '>' || text[at] == '/';
}

}  // namespace

std::size_t StartTagGathering::cutTagAt(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        // Most tags are of other elements: their first letter tells.
        const char first = at + 1 < text.size() ? text[at + 1] : '\0';
        // This check lets through only the first letters of gatheredElements. An element added to
        // that list with a new first letter must be added here as well, or its tags are never
        // found.
        if (first != 'v' && first != 't' && first != 's' && first != 'F' && first != 'i') {
            continue;
        }
        for (std::string_view element : gatheredElements) {
            // nameEndsAt keeps a longer name such as "<variablesX" from matching "variables". The
            // tag counts as cut only when startTagEnd does not find its end in the text.
            if (text.compare(at + 1, element.size(), element) == 0 &&
                nameEndsAt(text, at + 1 + element.size()) && !toolshell::startTagEnd(text, at)) {
                return at;
            }
        }
    }
    return std::string_view::npos;
}

void StartTagGathering::line(std::string_view text) {
    if (heldLines_ == 0) {
        // Most lines hold no markup at all, or whole tags.
        if (text.find('<') == std::string_view::npos || cutTagAt(text) == std::string_view::npos) {
            sink_(text, 1);
            return;
        }
        held_.assign(text);
        heldLines_ = 1;
        return;
    }
    held_ += "\r\n";
    held_ += text;
    ++heldLines_;
    // The whole held text is searched again each time a line is added. For example, a tag wrapped
    // over three lines reaches the sink once, as one text with lines = 3.
    if (cutTagAt(held_) == std::string_view::npos) {
        const int lines = heldLines_;
        heldLines_ = 0;
        sink_(held_, lines);
        return;
    }
    // At maxTagLines held lines, the wait stops and flush hands the held lines on one by one.
    if (heldLines_ >= maxTagLines) {
        flush();
    }
}

void StartTagGathering::flush() {
    if (heldLines_ == 0) {
        return;
    }
    heldLines_ = 0;
    // The held text is moved into a local and held_ is cleared, so held_ starts empty for the next
    // tag even if the sink calls back into line().
    const std::string held = std::move(held_);
    held_.clear();
    std::size_t start = 0;
    // The text is split at each CR LF it was joined with. For example, "a\r\nb" reaches the sink
    // as "a" and then "b".
    for (std::size_t end = held.find("\r\n"); end != std::string::npos;
         end = held.find("\r\n", start)) {
        sink_(std::string_view(held).substr(start, end - start), 1);
        start = end + 2;
    }
    sink_(std::string_view(held).substr(start), 1);
}

}  // namespace extractor
