#pragma once

// One XML escape for every file the tools write: "&", "<" and ">" always, a quote where the
// place the text stands in needs it, so that a parser reads back exactly what went in.

#include <string>
#include <string_view>

namespace parsers {

enum class XmlQuotes {
    Kept,    // element text: the quotes stand as they are
    Double,  // a value between double quotes, and text: '"' as "&quot;"
    Both,    // a value between either quotes: '"' as "&quot;", "'" as "&apos;"
};

std::string XmlEscaped(std::string_view text, XmlQuotes quotes);

}  // namespace parsers
