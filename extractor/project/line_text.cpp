/*
 * Helpers for passes that read the project file one line at a time: whole-name tag tests,
 * attribute lookups passed to the shared toolshell reader, expansion of one-tag empty elements,
 * and capped decimal and hexadecimal reads. Each function works on its line alone and keeps no
 * state.
 */
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

// Both number readers hold their value here once a digit takes it past the ceiling.
constexpr long numberCeiling = 999999999;

}  // namespace

bool opensTag(std::string_view line, std::string_view element) {
    if (element.empty()) {
        return false;
    }
    for (std::size_t at = line.find(element); at != std::string_view::npos;
         at = line.find(element, at + 1)) {
        // A match counts only right after "<"; at 0 no character stands before it.
        if (at == 0 || line[at - 1] != '<') {
            continue;
        }
        const std::size_t behind = at + element.size();
        if (behind == line.size()) {
            return true;
        }
        // The name must end here: "<identPrograms" fails at "s", while a blank, ">" or "/" passes.
        const char next = line[behind];
        if (next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' ||
            next == '/') {
            return true;
        }
    }
    return false;
}

std::optional<AttributeSpan> attributeSpan(std::string_view line, std::string_view name) {
    return toolshell::findAttribute(line, name);
}

std::string_view namedAttribute(std::string_view line, std::string_view name) {
    return toolshell::rawAttribute(line, name);
}

bool expandEmptyElement(std::string& line, std::string_view name) {
    const std::string open = "<" + std::string(name);
    for (std::size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
        std::size_t i = at + open.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (line.compare(i, 2, "/>") == 0) {
            // Only the first empty tag found is expanded, from its "<" through "/>".
            line.replace(at, i + 2 - at, open + "></" + std::string(name) + ">");
            return true;
        }
    }
    return false;
}

long leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so "1234567890" gives 999999999.
        if (value > numberCeiling) {
            value = numberCeiling;
        }
    }
    return value;
}

bool startsWithDigit(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

long configurationValue(std::string_view line) {
    const std::size_t quote = line.find('"');
    if (quote == std::string_view::npos) {
        return 0;
    }
    long value = 0;
    // For a line holding "0x00F2", the two characters after the quote are "0x" and reading starts
    // at the next "0"; the digits 0, 0, F, 2 give 15 * 16 + 2 = 242.
    for (std::size_t i = quote + 3; i < line.size(); ++i) {
        const char c = line[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            break;
        }
        value = value * 16 + digit;
        if (value > numberCeiling) {
            value = numberCeiling;
        }
    }
    return value;
}

std::string decimal(long long value) {
    return std::to_string(value);
}

}  // namespace extractor
