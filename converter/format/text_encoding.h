#pragma once

// The encoding a project file is written in, from its first bytes. Control Expert exports its
// project file in an 8-bit code page or UTF-8 (with or without a byte order mark); a file saved
// again in UTF-16 by an editor has a zero byte in every other place, which no line rule of the
// conversion reads.

#include <string_view>

namespace vornick {

// Whether the text starting with `head` (its first bytes, up to four) is UTF-16: a byte order
// mark of either order, or the first character an ASCII one followed or preceded by a zero byte.
bool isUtf16Text(std::string_view head);

}  // namespace vornick
