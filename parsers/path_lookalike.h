#pragma once

// Windows hands a name to its file calls in the ANSI code page, and the conversion to that code
// page "best-fits" characters the page lacks: a fullwidth full stop becomes ".", a yen sign "\"
// on a Japanese system, a Greek tonos "/" on a Greek one. A name read from a file that looks
// harmless as Unicode ("..¥..¥evil") can then climb out of its folder. Every check of such a
// name asks this too.

#include <string_view>

namespace parsers {

// True when UTF-8 `name` holds a character that the best-fit conversion of some Windows ANSI
// code page turns into one of \ / : * ? " < > | or ".", or that reads as one of them. The same
// answer on every system: it does not depend on the code page of the machine it runs on.
bool HoldsPathLookAlike(std::string_view name);

}  // namespace parsers
