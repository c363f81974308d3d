#pragma once

// What this system's file calls make of a name; the look-alikes themselves are in
// parsers/path_lookalike.h.

#include <string_view>

#include "parsers/path_lookalike.h"

namespace platform {

// True when the file calls receive UTF-8 `name` character for character. On Windows the
// program converts the name to the ANSI code page in force before it opens a file: the
// conversion must be exact (no best-fit character, no default character for one the page
// lacks), and, in a double-byte code page, the second byte of no letter may be the byte of "\"
// or "/", as the programs cut names at such bytes (a Windows that grants the programs UTF-8, as
// they ask, has no such page). Elsewhere no such conversion happens; the name
// must then hold no look-alike (HoldsPathLookAlike), so that a test on Linux refuses what any
// Windows system could change.
bool ReachesFileCallsUnchanged(std::string_view name);

}  // namespace platform
