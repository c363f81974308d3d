#include "extractor/project/code_references.h"

#include "parsers/hex_digit.h"

namespace extractor {

namespace {

// An "&" read that stood for itself in the written text: a byte no XML text holds, so the
// readers of a call take it for an ordinary character and escaped() knows it again.
constexpr char keptAmpersand = '\x01';

// The longest reference read ("&#x0003E;" has 9 characters behind the "&").
constexpr std::size_t longestReference = 10;

struct Named {
    std::string_view name;
    char character;
};
constexpr Named namedReferences[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

// The character the reference body (between "&" and ";") stands for; 0 when it is none read.
char referencedCharacter(std::string_view body) {
    for (const Named& named : namedReferences) {
        if (body == named.name) {
            return named.character;
        }
    }
    if (body.size() < 2 || body[0] != '#') {
        return 0;
    }
    const bool hexadecimal = body[1] == 'x';
    const std::string_view digits = body.substr(hexadecimal ? 2 : 1);
    if (digits.empty()) {
        return 0;
    }
    unsigned value = 0;
    for (const char c : digits) {
        const int digit =
            hexadecimal ? parsers::HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) {
            return 0;
        }
        value = value * (hexadecimal ? 16u : 10u) + static_cast<unsigned>(digit);
        if (value > 0x7E) {
            return 0;
        }
    }
    return value >= 0x20 ? static_cast<char>(value) : 0;
}

}  // namespace

bool CodeReferences::read(std::string_view written) {
    text_.clear();
    origin_.clear();
    if (written.find(keptAmpersand) != std::string_view::npos) {
        return false;
    }
    for (std::size_t at = 0; at < written.size();) {
        const char c = written[at];
        origin_.push_back(at);
        if (c != '&') {
            text_.push_back(c);
            ++at;
            continue;
        }
        const std::size_t semicolon = written.substr(at, longestReference + 1).find(';');
        const char read = semicolon == std::string_view::npos
                              ? 0
                              : referencedCharacter(written.substr(at + 1, semicolon - 1));
        if (read != 0) {
            text_.push_back(read);
            at += semicolon + 1;
        } else {
            text_.push_back(keptAmpersand);
            ++at;
        }
    }
    origin_.push_back(written.size());
    return true;
}

std::string CodeReferences::upperCased(std::string_view made) {
    std::string text(made);
    bool kept = false;  // inside a reference kept as it stood, up to its ";"
    for (char& c : text) {
        if (c == keptAmpersand) {
            kept = true;
        } else if (kept) {
            kept = c != ';' && c != ' ';
        } else if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string CodeReferences::escaped(std::string_view made) const {
    std::string text;
    text.reserve(made.size() + made.size() / 8);
    for (const char c : made) {
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case keptAmpersand:
                text += '&';
                break;
            default:
                text += c;
        }
    }
    return text;
}

}  // namespace extractor
