/*
 * Reads each complete "<attribute" start tag of a line, through the shared toolshell reader, into
 * its name and value, in line order.
 */
#include "converter/format/attribute_elements.h"

#include <optional>

#include "toolshell/element_attributes.h"

namespace vornick {

std::vector<AttributeElement> attributeElements(std::string_view line) {
    std::vector<AttributeElement> elements;
    for (const toolshell::StartTag& tag : toolshell::startTags(line, "attribute")) {
        AttributeElement element;
        element.name = toolshell::attributeValue(tag.text, "name").value_or("");
        // A tag without "name" gives an empty name, and hasValue tells a missing value from an
        // empty one.
        if (std::optional<std::string> value = toolshell::attributeValue(tag.text, "value")) {
            element.value = std::move(*value);
            element.hasValue = true;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

}  // namespace vornick
