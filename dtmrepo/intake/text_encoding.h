#pragma once

// Description files are UTF-8 text, the encoding the profiles declare. Files saved in the
// Windows code page still exist: a line that is not UTF-8 is read as Windows-1252, so no stray
// byte reaches a profile and no line is lost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dtmrepo {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// True when `text` starts with the byte order mark of UTF-16, little or big endian: what
// Notepad saves as "Unicode" and PowerShell 5 redirects into. Such a file is not read as text
// here; the user is told to save it as UTF-8 or ANSI.
inline bool startsWithUtf16ByteOrderMark(std::string_view text) {
    return text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0;
}

// True when `firstLine`, a file's first line read as bytes, is UTF-16 text, little or big
// endian: it starts with a byte order mark, or, saved without one, it carries the zero byte
// of every character below U+0100 in every second byte (the second of each pair, or the
// first), as no UTF-8 or ANSI text does. A stray zero byte in a text line is not enough.
bool looksLikeUtf16(std::string_view firstLine);

// True when `firstLine` is UTF-32 text, little or big endian: it starts with a byte order mark
// of UTF-32, or it carries the three zero bytes of a character below U+0100 in most of its
// first eight characters. The UTF-16 test misses it (its pairs hold zeros on both sides), and
// the parser, which drops zero bytes, would read another description out of it.
bool looksLikeUtf32(std::string_view firstLine);

// Saved as UTF-16 or UTF-32, the "Unicode" of editors: not read here as text.
inline bool savedInWideCharacters(std::string_view firstLine) {
    return looksLikeUtf16(firstLine) || looksLikeUtf32(firstLine);
}

// Removes a UTF-8 byte order mark at the start of `line`.
void dropByteOrderMark(std::string& line);

// ISO 8859-1 text (every byte one character) as UTF-8.
std::string utf8FromLatin1(std::string_view text);

// Windows-1252 text as UTF-8.
std::string utf8FromWindows1252(std::string_view text);

// The character's Windows-1252 byte; none when the code page lacks it.
std::optional<unsigned char> windows1252Byte(std::uint32_t code);

// Appends the code point as UTF-8.
void appendUtf8(std::string& out, std::uint32_t code);

// `line` as it stands when it is UTF-8, else read as Windows-1252.
inline std::string utf8Line(std::string_view line) {
    return isValidUtf8(line) ? std::string(line) : utf8FromWindows1252(line);
}

}  // namespace dtmrepo
