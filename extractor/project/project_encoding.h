#pragma once

// The one text encoding of a project file the conversion cannot read.

#include <filesystem>

namespace extractor {

// A project file in UTF-16: its byte-order mark, or, without one, a zero byte in its first line
// (every character of the XML declaration is ASCII, which UTF-16 writes with a zero byte).
// Read as lines of bytes, it would hold no element the conversion knows.
bool writtenInUtf16(const std::filesystem::path& file);

}  // namespace extractor
