/*
 * Converts text to and from XML entity form: escaping is left to parsers::XmlEscaped with double
 * quotes, and unescaping is one left-to-right scan.
 */
#include "dtmrepo/xml_entities.h"

#include <utility>

#include "parsers/xml_escape.h"

namespace dtmrepo {

std::string xmlEscaped(std::string_view text) {
    return parsers::XmlEscaped(text, parsers::XmlQuotes::Double);
}

// Only the five predefined entities are replaced and any other '&' is copied as it stands; each
// position is read once, so "&amp;lt;" gives "&lt;".
std::string xmlUnescaped(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    plain += c;
                    // One short, as the loop's ++i passes the entity's last character.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace dtmrepo
