/*
 * Implements the line tests the converter applies to project-file text: stripping XML comments,
 * plain and letter-case-blind substring searches, a digit-boundary check for keys, and reading
 * decimal numbers. findInAnyCase does the work behind holdsInAnyCase, and holdsKey passes each
 * plain occurrence through isWholeKeyAt. Attribute reading and escaping go straight to the
 * toolshell and parsers helpers. The functions keep no state and take string_view, so the caller
 * keeps ownership of the text.
 */
#include "converter/format/xef_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "parsers/xml_escape.h"
#include "toolshell/element_attributes.h"

namespace vornick {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts spaces only, not tabs; the result is the index of the first non-space, or text.size() for
// an empty or all-space text.
std::size_t skipBlanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return at;
}

// ASCII only and independent of locale, so bytes above 0x7F never match a letter of another case.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void elementsOutsideComments(std::string_view line, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t open = line.find("<!--", at);
        // With no comment left, npos as the count makes substr take the rest of the line. Example:
        // "a<!--b-->c" appends "a", moves at to 9, then appends "c".
        out.append(line.substr(at, open == std::string_view::npos ? open : open - at));
        if (open == std::string_view::npos) {
            return;
        }
        // Searching from open + 4 keeps the dashes of "<!--" from closing it, so "<!-->" still
        // opens a comment that runs to the end.
        const std::size_t close = line.find("-->", open + 4);
        at = close == std::string_view::npos ? line.size() : close + 3;
    }
}

bool holdsInAnyCase(std::string_view line, std::string_view text) {
    return findInAnyCase(line, text) != std::string_view::npos;
}

std::size_t findInAnyCase(std::string_view line, std::string_view text, std::size_t from) {
    if (text.empty()) {
        // An empty text is found at `from` itself, as std::string_view::find does, unless `from`
        // lies past the end.
        return from <= line.size() ? from : std::string_view::npos;
    }
    if (text.size() > line.size()) {
        return std::string_view::npos;
    }
    const char up = upper(text.front());
    // up and low differ only for letters; for any other first character the second memchr is
    // skipped.
    const char low = lower(up);
    const char* const start = line.data();
    const std::size_t last = line.size() - text.size();  // the last place it can start at
    for (std::size_t at = from; at <= last; ++at) {
        const std::size_t span = last - at + 1;
        // Scans the rest for the upper-case form, then the lower-case form only before that hit,
        // so `found` is whichever form comes first.
        const void* found = std::memchr(start + at, up, span);
        if (low != up) {
            const std::size_t before =
                found != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(found) - (start + at))
                    : span;
            if (const void* other = std::memchr(start + at, low, before)) {
                found = other;
            }
        }
        if (found == nullptr) {
            break;
        }
        // Moves to the candidate; if the rest of the text fails to match, the loop's ++at resumes
        // one past it.
        at = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        std::size_t i = 1;
        // A candidate never starts past `last`, so at + i stays inside the line.
        while (i < text.size() && upper(line[at + i]) == upper(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool isWholeKeyAt(std::string_view text, std::size_t at, std::size_t keyLength,
                  std::string_view key) {
    if (key.empty()) {
        return true;
    }
    // Example: key "_d0_s1" at 0 in "_d0_s10" ends in a digit and is followed by '0', so it is
    // refused. A key ending in a letter may run into further letters.
    if (isDigit(key.back()) && at + keyLength < text.size() && isDigit(text[at + keyLength])) {
        return false;
    }
    if (isDigit(key.front()) && at > 0 && isDigit(text[at - 1])) {
        return false;
    }
    return true;
}

bool holdsKey(std::string_view line, std::string_view key) {
    // Steps one past each hit, so overlapping occurrences are tried too: in "112" the key "1" is
    // refused at 0 and again at 1, giving false.
    for (std::size_t at = line.find(key); at != std::string_view::npos;
         at = line.find(key, at + 1)) {
        if (isWholeKeyAt(line, at, key.size(), key)) {
            return true;
        }
    }
    return false;
}

std::string attributeValue(std::string_view line, std::string_view name) {
    // An absent attribute reads as the empty string, the same as an empty value.
    return toolshell::attributeValue(line, name).value_or("");
}

std::string projectText(std::string_view text) {
    return parsers::XmlEscaped(text, parsers::XmlQuotes::Both);
}

int readNumber(std::string_view text) {
    std::size_t at = skipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulating in a double lets a long digit run grow past the int range without overflow; the
    // clamp below brings it back.
    double value = 0;
    bool digits = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        digits = true;
    }
    // A fraction needs no digits before the point: ".5" reads 0.5 and rounds to 0, "1.5" to 2,
    // "2.5" to 2.
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < text.size() && isDigit(text[at]); ++at, scale /= 10) {
            value += (text[at] - '0') * scale;
            digits = true;
        }
    }
    // A lone sign or point, such as "-" or ".", gives 0.
    if (!digits) {
        return 0;
    }
    // The run-time's conversion to an integer: to the nearest, halves to the even neighbour.
    value = std::nearbyint(negative ? -value : value);
    constexpr double highest = std::numeric_limits<int>::max();
    constexpr double lowest = std::numeric_limits<int>::min();
    // Comparing the double before the cast: "3000000000" gives INT_MAX and "-3000000000" INT_MIN.
    if (value >= highest) {
        return std::numeric_limits<int>::max();
    }
    if (value <= lowest) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Unlike readNumber, a sign or leading point does not count: "-5" and ".5" are false.
bool startsWithNumber(std::string_view text) {
    const std::size_t at = skipBlanks(text);
    return at < text.size() && isDigit(text[at]);
}

}  // namespace vornick
