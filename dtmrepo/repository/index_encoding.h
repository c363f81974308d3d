#pragma once

// The repository index in the encoding it declares. The DAV writes it in UTF-8, but an index
// written by another tool or an older DAV may say encoding="ISO-8859-1" or "windows-1252", or be
// saved as UTF-16: the program works on its text in UTF-8 and writes it back in the form it was
// read in, so that an XML parser reads every name as the file it names. Characters the declared
// encoding lacks are written as character references (&#8364;), as XML allows in the attribute
// values an install writes. An index in any other encoding is refused, never guessed at.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dtmrepo {

struct IndexForm {
    enum class Encoding { Utf8, Ascii, Latin1, Windows1252, Utf16LittleEndian, Utf16BigEndian };
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;  // UTF-16's; a UTF-8 one stays at the start of the first line
};

struct DecodedIndex {
    std::vector<std::string> lines;  // UTF-8, without their line ends
    IndexForm form;
};

struct IndexReading {
    std::optional<DecodedIndex> index;
    std::string encoding;  // when refused: the encoding it declares or is written in
};

// The index's lines from its bytes. An index without a declaration, or declaring UTF-8, is
// read exactly as its bytes stand.
IndexReading decodeIndex(std::string_view bytes);

// The lines joined with CR LF after each, in the form's encoding.
std::string encodeIndex(const std::vector<std::string>& lines, const IndexForm& form);

// The index file (or a copy of it) read and decoded; nothing when it cannot be read.
std::optional<IndexReading> readIndexFile(const std::filesystem::path& path);

// What the user reads when an index is refused for its encoding (`shownPath`: the index).
std::string indexEncodingRefusal(const std::string& shownPath, const std::string& encoding);

}  // namespace dtmrepo
