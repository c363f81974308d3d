/*
 * Turns the index file's bytes into UTF-8 lines and back, remembering the file's form. decodeIndex
 * picks UTF-16 from a byte order mark or a UTF-16 "<?" start. Otherwise it takes the encoding the
 * XML declaration names and converts Latin-1 or windows-1252 to UTF-8. An unknown encoding or
 * broken UTF-16 yields a reading with no index, only the encoding text for indexEncodingRefusal.
 * encodeIndex reverses this from the IndexForm: UTF-8 lines go out as they are, UTF-16 gets its
 * mark back when it had one, and 8-bit forms write characters they lack as numeric references.
 */
#include "dtmrepo/repository/index_encoding.h"

#include <cstdint>
#include <sstream>

#include "dtmrepo/intake/text_encoding.h"
#include "dtmrepo/parser/vocabulary.h"
#include "dtmrepo/text_files.h"
#include "toolshell/text_lines.h"

namespace dtmrepo {

namespace {

using Encoding = IndexForm::Encoding;

// The next code point of UTF-8 text from `at`, which moves behind it; a byte that starts no
// valid sequence stands for itself (as Latin-1), so nothing is lost.
std::uint32_t nextCode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte fixes the length; bytes 0x80 to 0xC1 start no sequence and get length 0, so
    // they stand for themselves.
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                       : lead >= 0xE0                ? 3
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                                                     : 0;
    if (length <= 1 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return lead;
    }
    // The lead keeps its low 7 - length bits: for E2 82 AC, 0xE2 & 0x0F = 2, then ((2 << 6) |
    // 0x02) << 6 | 0x2C = 0x20AC.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // A bad continuation byte makes only the lead stand for itself; the next call starts at
        // the byte after it.
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (toolshell::readTextLine(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The encoding named in the XML declaration at the start of the text; empty when there is
// none.
std::string declaredEncoding(std::string_view text) {
    // A UTF-8 byte order mark is passed over before "<?xml" is looked for.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (text.substr(0, 5) != "<?xml") {
        return {};
    }
    // Only the declaration up to "?>" is searched, so an "encoding" later in the document is not
    // taken.
    const std::string_view declaration = text.substr(0, text.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) {
        return {};
    }
    at += 8;
    const auto skipBlanks = [&] {
        while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '\t' ||
                                           declaration[at] == '\r' || declaration[at] == '\n')) {
            ++at;
        }
    };
    skipBlanks();
    if (at >= declaration.size() || declaration[at] != '=') {
        return {};
    }
    ++at;
    skipBlanks();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
        return {};
    }
    // The value ends at the same kind of quote it opened with.
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(declaration.substr(at + 1, close - at - 1));
}

std::optional<Encoding> eightBitEncoding(const std::string& declared) {
    const std::string name = upperCase(declared);
    // No declaration, or none that names an encoding, means UTF-8, the XML default.
    if (name.empty() || name == "UTF-8" || name == "UTF8") {
        return Encoding::Utf8;
    }
    if (name == "US-ASCII" || name == "ASCII") {
        return Encoding::Ascii;
    }
    for (const char* latin1 :
         {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1", "LATIN-1", "L1"}) {
        if (name == latin1) {
            return Encoding::Latin1;
        }
    }
    for (const char* windows : {"WINDOWS-1252", "CP1252", "X-CP1252"}) {
        if (name == windows) {
            return Encoding::Windows1252;
        }
    }
    return std::nullopt;
}

// UTF-16 text as UTF-8; nothing when it holds a broken surrogate pair or half a character.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian) {
    // An odd byte count means a character is cut off.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // A low surrogate with no high one before it is broken.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate needs a low one after it; the text ending first is broken.
            if (i + 4 > bytes.size()) {
                return std::nullopt;
            }
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, code);
    }
    return out;
}

// The byte of a character in an 8-bit encoding; none when it lacks it.
std::optional<unsigned char> eightBitByte(std::uint32_t code, Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1252:
            return windows1252Byte(code);
        case Encoding::Latin1:
            return code <= 0xFF ? std::optional<unsigned char>(code) : std::nullopt;
        default:
            // ASCII, and any form not named above, keeps only code points below 0x80.
            return code < 0x80 ? std::optional<unsigned char>(code) : std::nullopt;
    }
}

void appendUtf16(std::string& out, std::uint32_t code, bool bigEndian) {
    const auto put = [&](std::uint32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    if (code >= 0x10000) {
        // 0x1F600 becomes D83D DE00: 0xF600 >> 10 = 0x3D and 0xF600 & 0x3FF = 0x200.
        put(0xD800 + ((code - 0x10000) >> 10));
        put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        put(code);
    }
}

}  // namespace

IndexReading decodeIndex(std::string_view bytes) {
    IndexReading reading;
    IndexForm form;
    std::optional<std::string> text;
    const auto starts = [&](std::string_view prefix) {
        return bytes.substr(0, prefix.size()) == prefix;
    };
    // Without a mark, UTF-16 is known by "<?" with a zero byte after or before each character; the
    // side of the zero byte gives the byte order.
    if (starts("\xFF\xFE") || starts(std::string_view("<\0?\0", 4))) {
        form.encoding = Encoding::Utf16LittleEndian;
        form.byteOrderMark = starts("\xFF\xFE");
    } else if (starts("\xFE\xFF") || starts(std::string_view("\0<\0?", 4))) {
        form.encoding = Encoding::Utf16BigEndian;
        form.byteOrderMark = starts("\xFE\xFF");
    } else {
        const std::string declared = declaredEncoding(bytes);
        const auto encoding = eightBitEncoding(declared);
        if (!encoding) {
            // The declared name is kept for the refusal text, and no index is set.
            reading.encoding = declared;
            return reading;
        }
        form.encoding = *encoding;
        // UTF-8 and ASCII are read as they stand, as before any other encoding was read.
        text = *encoding == Encoding::Latin1        ? utf8FromLatin1(bytes)
               : *encoding == Encoding::Windows1252 ? utf8FromWindows1252(bytes)
                                                    : std::string(bytes);
    }
    if (!text) {
        const bool big = form.encoding == Encoding::Utf16BigEndian;
        // The mark, when present, takes two bytes and is not decoded as text.
        text = fromUtf16(bytes.substr(form.byteOrderMark ? 2 : 0), big);
        if (!text) {
            reading.encoding = std::string(big ? "UTF-16 (big-endian)" : "UTF-16") +
                               ", cut inside a character or holding half of one";
            return reading;
        }
    }
    // Line ends are split off here; encodeIndex puts them back with textWithLineEnds.
    reading.index = DecodedIndex{splitLines(*text), form};
    return reading;
}

std::string encodeIndex(const std::vector<std::string>& lines, const IndexForm& form) {
    const std::string text = textWithLineEnds(lines);
    // UTF-8 lines are already in the file's form.
    if (form.encoding == Encoding::Utf8) {
        return text;
    }
    std::string out;
    const bool utf16 =
        form.encoding == Encoding::Utf16LittleEndian || form.encoding == Encoding::Utf16BigEndian;
    const bool big = form.encoding == Encoding::Utf16BigEndian;
    if (utf16 && form.byteOrderMark) {
        appendUtf16(out, 0xFEFF, big);
    }
    // Code points are read back from the UTF-8 text one at a time, and a stray byte comes out as
    // the code point of its value. For U+20AC in ISO-8859-1 the reference "&#8364;" is written.
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t code = nextCode(text, at);
        if (utf16) {
            appendUtf16(out, code, big);
        } else if (const auto byte = eightBitByte(code, form.encoding)) {
            out.push_back(static_cast<char>(*byte));
        } else {
            // Only attribute values carry such characters: a reference stands for them there.
            out += "&#" + std::to_string(code) + ";";
        }
    }
    return out;
}

std::optional<IndexReading> readIndexFile(const std::filesystem::path& path) {
    const auto bytes = readFileBytes(path);
    // An unreadable file gives nothing, unlike a file in an unread encoding, which gives a reading
    // without an index.
    if (!bytes) {
        return std::nullopt;
    }
    return decodeIndex(*bytes);
}

std::string indexEncodingRefusal(const std::string& shownPath, const std::string& encoding) {
    return "The repository index '" + shownPath + "' is written in " + encoding +
           ". This program reads and writes the index only in UTF-8, UTF-16, ISO-8859-1 or "
           "windows-1252, so it was left as it is; save it in one of these (the DAV writes "
           "UTF-8).";
}

}  // namespace dtmrepo
