#pragma once

// Whether this system's code page passes a path to the programs; the refusal's words are in
// parsers/path_entry.h.

#include <string>
#include <string_view>

#include "parsers/path_entry.h"

namespace platform {

// True when UTF-8 `text` reaches the program exactly: the ANSI code page in force holds each of
// its characters (no best fit, no default character). Windows asks its own conversion. Elsewhere
// nothing converts, and every text passes, unless $CALVENTO_ANSI_CODE_PAGE stands for the
// conversion of a Windows system: "1252" (Western) passes the characters that page holds, any
// other value ASCII alone.
bool ReachesProgramExactly(std::string_view text);

// The same, asked of this system's conversion (ReachesProgramExactly).
std::string PathEntryRefusal(std::string_view path);

}  // namespace platform
