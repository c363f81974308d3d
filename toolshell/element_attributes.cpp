#include "toolshell/element_attributes.h"

#include <cstdint>

#include "parsers/xml_escape.h"

namespace toolshell {
namespace {

constexpr std::size_t none = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters that end an element or attribute name.
bool endsName(char c) {
    return isBlank(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'';
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

std::size_t nameEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && !endsName(text[at])) {
        ++at;
    }
    return at;
}

// Markup that holds no elements: comments, CDATA sections, processing instructions and
// declarations. Returns the index behind it (the text's end when it is cut there), or none when
// `at` does not start such markup.
std::size_t skipMarkup(std::string_view text, std::size_t at) {
    struct Markup {
        std::string_view open;
        std::string_view close;
    };
    static constexpr Markup markups[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const Markup& markup : markups) {
        if (text.substr(at, markup.open.size()) == markup.open) {
            const std::size_t close = text.find(markup.close, at + markup.open.size());
            return close == none ? text.size() : close + markup.close.size();
        }
    }
    return none;
}

// An attribute read from a start tag, its value's place in the text.
struct ReadAttribute {
    std::string_view name;
    AttributeValueSpan value;
};

// Reads the attributes of a start tag from `at` (behind its element name) and hands each to
// `visit`, which returns true to stop. Returns where the reading ended: behind the tag's ">",
// at a "<" where the tag broke off, or the text's end.
template <typename Visit>
std::size_t readAttributes(std::string_view text, std::size_t at, bool& stopped, Visit visit) {
    for (;;) {
        at = skipBlanks(text, at);
        if (at >= text.size()) {
            return at;
        }
        const char c = text[at];
        if (c == '>') {
            return at + 1;
        }
        if (c == '<') {
            return at;  // a tag that broke off; the next one starts here
        }
        const std::size_t nameStart = at;
        at = nameEnd(text, at);
        if (at == nameStart) {
            ++at;  // a stray "/", "=" or quote: no attribute starts here
            continue;
        }
        const std::string_view name = text.substr(nameStart, at - nameStart);
        at = skipBlanks(text, at);
        if (at >= text.size() || text[at] != '=') {
            continue;  // a name without a value is no attribute
        }
        at = skipBlanks(text, at + 1);
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
            continue;
        }
        // A "<" cannot stand in a value: the tag broke off there.
        const char ends[] = {text[at], '<', '\0'};
        const std::size_t close = text.find_first_of(ends, at + 1);
        if (close == none) {
            return text.size();
        }
        if (text[close] == '<') {
            return close;
        }
        if (visit(ReadAttribute{name, AttributeValueSpan{at + 1, close - at - 1}})) {
            stopped = true;
            return close + 1;
        }
        at = close + 1;
    }
}

// Reads every start tag's attributes in the text, in order, until `visit` returns true; `visit`
// is given the element's name (empty for the rest of a tag begun on an earlier line).
template <typename Visit>
void readEveryAttribute(std::string_view text, Visit visit) {
    bool stopped = false;
    std::size_t at = skipBlanks(text, 0);
    if (at < text.size() && text[at] != '<') {
        at = readAttributes(text, at, stopped, [&](const ReadAttribute& read) {
            return visit(std::string_view(), read);
        });
    }
    while (!stopped && at < text.size()) {
        at = text.find('<', at);
        if (at == none) {
            return;
        }
        if (const std::size_t behind = skipMarkup(text, at); behind != none) {
            at = behind;
            continue;
        }
        const std::size_t nameStart = at + 1;
        const std::size_t nameStop = nameEnd(text, nameStart);
        if (nameStop == nameStart) {
            at = nameStart;  // an end tag or a lone "<"
            continue;
        }
        const std::string_view element = text.substr(nameStart, nameStop - nameStart);
        at = readAttributes(text, nameStop, stopped,
                            [&](const ReadAttribute& read) { return visit(element, read); });
    }
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The code point of a numeric reference's digits ("39" or "x27"); none when they are not a
// character XML allows.
std::optional<std::uint32_t> referencedCode(std::string_view digits) {
    unsigned base = 10;
    if (!digits.empty() && digits.front() == 'x') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t code = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        code = code * base + digit;
    }
    const bool allowed = (code == 0x9 || code == 0xA || code == 0xD || code >= 0x20) &&
                         !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF &&
                         code <= 0x10FFFF;
    return allowed ? std::optional<std::uint32_t>(code) : std::nullopt;
}

}  // namespace

std::optional<AttributeValueSpan> findAttribute(std::string_view text, std::string_view name) {
    std::optional<AttributeValueSpan> found;
    if (name.empty()) {
        return found;
    }
    readEveryAttribute(text, [&](std::string_view, const ReadAttribute& read) {
        if (read.name == name) {
            found = read.value;
            return true;
        }
        return false;
    });
    return found;
}

std::string_view rawAttribute(std::string_view text, std::string_view name) {
    const std::optional<AttributeValueSpan> span = findAttribute(text, name);
    return span ? text.substr(span->at, span->length) : std::string_view();
}

std::optional<std::string> attributeValue(std::string_view text, std::string_view name) {
    const std::optional<AttributeValueSpan> span = findAttribute(text, name);
    if (!span) {
        return std::nullopt;
    }
    // A parser gives every tab, line end (CR LF as one) and line feed written in a value as a
    // blank, so a value wrapped over lines reads as on one line; a reference such as "&#9;" is
    // decoded afterwards and keeps its tab.
    const std::string_view written = text.substr(span->at, span->length);
    std::string normalised;
    normalised.reserve(written.size());
    for (std::size_t at = 0; at < written.size(); ++at) {
        const char c = written[at];
        if (c == '\r' && at + 1 < written.size() && written[at + 1] == '\n') {
            continue;  // the LF that follows stands for the pair
        }
        normalised.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    }
    return decodeEntities(normalised);
}

std::string decodeEntities(std::string_view text) {
    struct Named {
        std::string_view entity;
        char character;
    };
    static constexpr Named named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == none) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, amp - at));
        at = amp + 1;
        const std::size_t semicolon = text.find(';', at);
        if (semicolon == none || semicolon - at > 10) {
            out.push_back('&');
            continue;
        }
        const std::string_view body = text.substr(at, semicolon - at);
        bool decoded = false;
        if (!body.empty() && body.front() == '#') {
            if (const std::optional<std::uint32_t> code = referencedCode(body.substr(1))) {
                appendUtf8(out, *code);
                decoded = true;
            }
        } else {
            for (const Named& entity : named) {
                if (body == entity.entity) {
                    out.push_back(entity.character);
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            at = semicolon + 1;
        } else {
            out.push_back('&');
        }
    }
    return out;
}

std::string encodeEntities(std::string_view text) {
    return parsers::XmlEscaped(text, parsers::XmlQuotes::Both);
}

std::optional<std::size_t> startTagEnd(std::string_view text, std::size_t open) {
    for (std::size_t at = open + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '>') {
            return at + 1;
        }
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, at + 1);
            if (close == none) {
                return std::nullopt;
            }
            at = close;
        }
    }
    return std::nullopt;
}

std::vector<StartTag> startTags(std::string_view text, std::string_view element, bool* cutTag) {
    std::vector<StartTag> tags;
    if (cutTag != nullptr) {
        *cutTag = false;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find('<', at);
        if (at == none) {
            break;
        }
        if (const std::size_t behind = skipMarkup(text, at); behind != none) {
            at = behind;
            continue;
        }
        const std::size_t nameStop = nameEnd(text, at + 1);
        if (text.substr(at + 1, nameStop - at - 1) != element || element.empty()) {
            at = nameStop > at + 1 ? nameStop : at + 1;
            continue;
        }
        const std::optional<std::size_t> end = startTagEnd(text, at);
        if (!end) {
            if (cutTag != nullptr) {
                *cutTag = true;
            }
            break;
        }
        tags.push_back(
            StartTag{text.substr(at + 1, nameStop - at - 1), text.substr(at, *end - at), at});
        at = *end;
    }
    return tags;
}

std::size_t elementNameEnd(std::string_view text, std::size_t at) {
    return nameEnd(text, at);
}

std::optional<std::size_t> behindMarkup(std::string_view text, std::size_t at) {
    const std::size_t behind = skipMarkup(text, at);
    return behind == none ? std::nullopt : std::optional<std::size_t>(behind);
}

bool opensElement(std::string_view text, std::string_view element) {
    bool cut = false;
    return !startTags(text, element, &cut).empty() || cut;
}

}  // namespace toolshell
