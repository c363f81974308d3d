/*
 * Locates the entries of the index in its lines joined by "\n" into one text. The constructor
 * walks that text once, stepping over comments, CDATA, processing instructions and end tags, and
 * reads each start tag's attributes. A tag with DDXMLFile becomes an entry running to its matching
 * end tag; other elements are entered, so entries nested in them are still found. The recorded
 * offsets then serve textOf, edited (which splices new texts into the joined text and splits it
 * back into lines) and linesOf. All of these rely on the lines the text was built from.
 */
#include "dtmrepo/repository/index_elements.h"

#include <optional>

#include "toolshell/element_attributes.h"

namespace dtmrepo {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool blanksOnly(std::string_view text) {
    for (const char c : text) {
        if (!isBlank(c)) {
            return false;
        }
    }
    return true;
}

// Markup that holds no elements, and end tags: the index behind it (the text's end when it is
// cut there), or none when `at` starts a start tag or a lone "<".
std::size_t behindMarkup(std::string_view text, std::size_t at) {
    // End tags are stepped over here; an unclosed one runs to the text's end.
    if (text.substr(at, 2) == "</") {
        const std::size_t close = text.find('>', at + 2);
        return close == none ? text.size() : close + 1;
    }
    return toolshell::behindMarkup(text, at).value_or(none);
}

// Behind the end tag that closes the element `name` whose start tag ends before `at`; none when
// the text ends first.
std::optional<std::size_t> behindEndTag(std::string_view text, std::size_t at,
                                        std::string_view name) {
    // Counts open elements of the same name: in `<F><F>..</F></F>` the inner start tag raises the
    // depth to 2, and only the second `</F>` brings it to 0.
    int depth = 1;
    while ((at = text.find('<', at)) != none) {
        if (text.substr(at, 2) == "</") {
            const std::size_t stop = toolshell::elementNameEnd(text, at + 2);
            const std::size_t close = text.find('>', stop);
            if (close == none) {
                return std::nullopt;
            }
            // An end tag counts only when its name matches exactly and nothing but blanks stands
            // between the name and ">".
            if (text.substr(at + 2, stop - at - 2) == name &&
                blanksOnly(text.substr(stop, close - stop)) && --depth == 0) {
                return close + 1;
            }
            at = close + 1;
            continue;
        }
        if (const std::size_t behind = behindMarkup(text, at); behind != none) {
            at = behind;
            continue;
        }
        const auto tagEnd = toolshell::startTagEnd(text, at);
        if (!tagEnd) {
            return std::nullopt;
        }
        const std::size_t stop = toolshell::elementNameEnd(text, at + 1);
        // A self-closing start tag of the same name adds no depth; *tagEnd - 2 is the character
        // before its ">".
        if (text.substr(at + 1, stop - at - 1) == name && text[*tagEnd - 2] != '/') {
            ++depth;
        }
        at = *tagEnd;
    }
    return std::nullopt;
}

std::size_t lineStart(std::string_view text, std::size_t at) {
    const std::size_t previous = at == 0 ? none : text.rfind('\n', at - 1);
    return previous == none ? 0 : previous + 1;
}

std::size_t lineEnd(std::string_view text, std::size_t at) {
    const std::size_t next = text.find('\n', at);
    return next == none ? text.size() : next;
}

std::string withoutLeadingBlanks(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    return text.substr(at);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = text.find('\n', at);
        lines.emplace_back(text.substr(at, next == none ? none : next - at));
        if (next == none) {
            return lines;
        }
        at = next + 1;
    }
}

}  // namespace

IndexText::IndexText(const std::vector<std::string>& lines) : lines_(&lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) {
        // One byte more per line for the joining "\n"; the last line's is spare.
        size += line.size() + 1;
    }
    text_.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text_ += '\n';
        }
        text_ += lines[i];
    }
    const std::string_view text = text_;
    std::size_t at = 0;
    std::size_t counted = 0;  // line ends are counted up to here
    std::size_t line = 0;
    while ((at = text.find('<', at)) != none) {
        if (const std::size_t behind = behindMarkup(text, at); behind != none) {
            at = behind;
            continue;
        }
        const std::size_t stop = toolshell::elementNameEnd(text, at + 1);
        if (stop == at + 1) {
            ++at;  // a lone "<"
            continue;
        }
        const auto tagEnd = toolshell::startTagEnd(text, at);
        if (!tagEnd) {
            break;  // a tag the text ends in
        }
        ++tagsRead_;
        const std::string_view tag = text.substr(at, *tagEnd - at);
        auto file = toolshell::attributeValue(tag, "DDXMLFile");
        if (!file) {
            at = *tagEnd;  // the root, or another element: its children are read on
            continue;
        }
        std::size_t end = *tagEnd;
        // A self-closing entry ends at its tag. Otherwise it reaches behind its end tag, or stays
        // at its tag's end when the text ends before one.
        if (tag[tag.size() - 2] != '/') {
            end = behindEndTag(text, end, text.substr(at + 1, stop - at - 1)).value_or(end);
        }
        // Line ends are counted on from where the last entry stopped, so the walk stays linear and
        // `line` ends as the line holding the entry's end.
        for (; counted < end; ++counted) {
            line += text[counted] == '\n' ? 1 : 0;
        }
        entries_.push_back({at, end, line, std::move(*file)});
        at = end;
    }
}

std::string_view IndexText::textOf(const IndexElement& entry) const {
    return std::string_view(text_).substr(entry.begin, entry.end - entry.begin);
}

std::vector<std::string> IndexText::edited(
    const std::vector<std::pair<std::size_t, std::string>>& edits) const {
    if (edits.empty()) {
        // With no edits the lines come back as given, not rebuilt from the text.
        return *lines_;
    }
    const std::string_view text = text_;
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;  // what of the text is in the result
    for (const auto& [which, replacement] : edits) {
        const IndexElement& entry = entries_[which];
        std::size_t from = lineStart(text, entry.begin);
        std::size_t to = lineEnd(text, entry.end);
        std::string put = replacement;
        // Only blanks before the entry on its first line and after it on its last mean the entry
        // has those lines to itself.
        const bool ownLines = blanksOnly(text.substr(from, entry.begin - from)) &&
                              blanksOnly(text.substr(entry.end, to - entry.end));
        if (!ownLines) {
            from = entry.begin;
            to = entry.end;
            // Sharing a line, only the entry's own span is replaced, and the replacement loses its
            // indent, so no blanks are put inside the line.
            put = withoutLeadingBlanks(replacement);
        } else if (replacement.empty()) {
            // The lines go with their line end: the one behind them, or for the last line the
            // one before.
            if (to < text.size()) {
                ++to;
            } else if (from > 0 && from - 1 >= copied) {
                // `from - 1 >= copied` keeps the step back from reaching into text an earlier edit
                // already copied.
                --from;
            }
        }
        result.append(text.substr(copied, from - copied));
        result += put;
        copied = to;
    }
    result.append(text.substr(copied));
    // Removing every line gives no lines at all rather than one empty line.
    if (result.empty()) {
        return {};
    }
    return splitLines(result);
}

std::vector<std::string> IndexText::linesOf(const IndexElement& entry) const {
    const std::string_view text = text_;
    const std::size_t start = lineStart(text, entry.begin);
    const std::string_view before = text.substr(start, entry.begin - start);
    // For `<A/> <File .../>` the text before the entry is not only blanks, so two blanks lead
    // instead.
    std::string lines(blanksOnly(before) ? before : "  ");
    lines.append(textOf(entry));
    return splitLines(lines);
}

}  // namespace dtmrepo
