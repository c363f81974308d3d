/*
 * Checks and converts the text of description lines. isValidUtf8 decides whether a line stays as
 * it is. The UTF-16 and UTF-32 tests look at a file's first line to refuse wide-character text.
 * The Windows-1252 conversions go through one 32-entry table for bytes 0x80 to 0x9F, and every
 * other byte stands for its own code point.
 */
#include "dtmrepo/intake/text_encoding.h"

#include <algorithm>

namespace dtmrepo {

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned min = 0;
        unsigned code = 0;
        // Leads 0xC0 and 0xC1 only start overlong forms, leads above 0xF4 only code points past
        // U+10FFFF, and 0x80 to 0xBF only continue a sequence, so all of these fail at once.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = 0x800;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // min rejects overlong forms: "\xE0\x80\x80" decodes to 0, which is below 0x800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool looksLikeUtf16(std::string_view firstLine) {
    if (startsWithUtf16ByteOrderMark(firstLine)) {
        return true;
    }
    // The first eight characters tell: a description or an export starts with ASCII text,
    // whatever other characters follow.
    constexpr size_t kPairsLooked = 8;
    // A 5-byte line gives 2 pairs and a 1-byte line gives none; a line with no pairs never counts
    // as UTF-16.
    const size_t pairs = std::min(firstLine.size() / 2, kPairsLooked);
    size_t zeroFirst = 0;
    size_t zeroSecond = 0;
    for (size_t i = 0; i < pairs; ++i) {
        zeroFirst += firstLine[2 * i] == '\0' ? 1 : 0;
        zeroSecond += firstLine[2 * i + 1] == '\0' ? 1 : 0;
    }
    const auto most = [pairs](size_t zeros) { return zeros > 0 && 2 * zeros >= pairs; };
    // "A\0B\0" gives zeroSecond 2 of 2 pairs and zeroFirst 0, so it reads as little endian. Zeros
    // on both sides, as in UTF-32, fail both tests.
    return (most(zeroSecond) && zeroFirst == 0) || (most(zeroFirst) && zeroSecond == 0);
}

bool looksLikeUtf32(std::string_view firstLine) {
    using namespace std::string_view_literals;
    // The little-endian UTF-32 mark also starts with the UTF-16 mark, so looksLikeUtf16 already
    // accepts that file.
    if (firstLine.starts_with("\xFF\xFE\0\0"sv) || firstLine.starts_with("\0\0\xFE\xFF"sv)) {
        return true;
    }
    constexpr size_t kCharactersLooked = 8;
    const size_t characters = std::min(firstLine.size() / 4, kCharactersLooked);
    size_t little = 0;
    size_t big = 0;
    for (size_t i = 0; i < characters; ++i) {
        const std::string_view c = firstLine.substr(4 * i, 4);
        // A character counts when its zeros sit on one side: "A\0\0\0" for little endian,
        // "\0\0\0A" for big endian.
        little += c[0] != '\0' && c.substr(1) == "\0\0\0"sv ? 1 : 0;
        big += c.substr(0, 3) == "\0\0\0"sv && c[3] != '\0' ? 1 : 0;
    }
    const auto most = [characters](size_t count) { return count > 0 && 2 * count >= characters; };
    return most(little) || most(big);
}

void dropByteOrderMark(std::string& line) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
        line.erase(0, 3);
    }
}

std::string utf8FromLatin1(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            // Each byte above 0x7F takes two bytes: 0xE9 gives 0xC3 0xA9.
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

namespace {

// 0x80 to 0x9F; the five bytes the code page leaves unassigned keep their C1 code points, as
// the system's own conversion does.
constexpr unsigned short kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string result;
    // This reserve is a first guess: table entries may take three bytes, and bytes from 0xA0 on
    // take two.
    result.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(result, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
    return result;
}

std::optional<unsigned char> windows1252Byte(std::uint32_t code) {
    // Bytes below 0x80 and from 0xA0 on are their own code point. Any other code maps to its table
    // index plus 0x80, or to none.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<unsigned char>(code);
    }
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        if (kWindows1252High[byte - 0x80] == code) {
            return static_cast<unsigned char>(byte);
        }
    }
    return std::nullopt;
}

}  // namespace dtmrepo
