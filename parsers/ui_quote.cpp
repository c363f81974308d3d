/*
 * Writes texts as double-quoted C-style strings and reads them back, splitting a line into bare
 * words and quoted tokens. Named escapes cover \r \n \t " and \; other control bytes and DEL go as
 * three octal digits, so QuoteText's output reads back through ReadQuoted to the same bytes.
 * SplitTokens and ReadQuoted share one position that ReadQuoted moves past each closing quote.
 */
#include "parsers/ui_quote.h"

namespace platform::ui {

std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += '\\';
                    // The byte's top two bits, then two 3-bit groups: ESC (0x1B) gives "\033", DEL
                    // (0x7F) gives "\177".
                    out += static_cast<char>('0' + (byte >> 6));
                    out += static_cast<char>('0' + ((byte >> 3) & 7));
                    out += static_cast<char>('0' + (byte & 7));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Reads the quoted string that starts at line[pos] (the opening quote); pos ends after the
// closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, size_t& pos) {
    std::string text;
    // Steps over the opening quote, which the caller has already seen at line[pos].
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the line's last byte leaves the string unclosed.
        if (pos >= line.size()) {
            return std::nullopt;
        }
        const char e = line[pos++];
        switch (e) {
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            default: {
                // Exactly three octal digits are needed: "\0" at the line's end or "\08" fails.
                if (!IsOctal(e) || pos + 1 >= line.size() || !IsOctal(line[pos]) ||
                    !IsOctal(line[pos + 1])) {
                    return std::nullopt;
                }
                const int value = (e - '0') * 64 + (line[pos] - '0') * 8 + (line[pos + 1] - '0');
                // Three octal digits reach 0777 (511), so "\400" and above are refused rather than
                // cut down to a char.
                if (value > 0xFF) {
                    return std::nullopt;
                }
                text += static_cast<char>(value);
                pos += 2;
            }
        }
    }
    // The line ran out before a closing quote.
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<Token>> SplitTokens(std::string_view line) {
    std::vector<Token> tokens;
    size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size()) {
            // An empty or all-blank line gives an empty list, not nothing.
            return tokens;
        }
        if (line[pos] == '"') {
            auto text = ReadQuoted(line, pos);
            if (!text) {
                return std::nullopt;
            }
            tokens.push_back({std::move(*text), true});
            continue;
        }
        const size_t start = pos;
        // A bare word ends at a blank or a quote, so `ab"cd"` gives the bare "ab" and then the
        // quoted "cd"; no blank is needed between tokens.
        while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '"') {
            ++pos;
        }
        tokens.push_back({std::string(line.substr(start, pos - start)), false});
    }
}

}  // namespace platform::ui
