/*
 * Escapes "&", "<" and ">" in every mode and the quotes the XmlQuotes mode asks for; every other
 * byte, UTF-8 included, is copied unchanged.
 */
#include "parsers/xml_escape.h"

namespace parsers {

std::string XmlEscaped(std::string_view text, XmlQuotes quotes) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '"' && quotes != XmlQuotes::Kept) {
            escaped += "&quot;";
        } else if (c == '\'' && quotes == XmlQuotes::Both) {
            escaped += "&apos;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace parsers
