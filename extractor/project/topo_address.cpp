/*
 * Finds equipInfo start tags that carry a topoAddress attribute and reads the rack and slot from
 * that attribute's value. Each value is taken apart by position: everything up to the second
 * backslash is skipped, and the rest is split at its first full stop.
 */
#include "extractor/project/topo_address.h"

#include "extractor/project/line_text.h"

namespace extractor {

bool holdsTopoAddress(std::string_view line) {
    return holds(line, "<equipInfo") && opensTag(line, "equipInfo") &&
           attributeSpan(line, "topoAddress").has_value();
}

std::optional<ModuleAddress> parseTopoAddress(std::string_view line) {
    const std::string_view value = namedAttribute(line, "topoAddress");
    const std::size_t first = value.find('\\');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t second = value.find('\\', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    // For example, the value "\1\0.3" gives the address "0.3", so rack is 0, slot is 3 and
    // rackSlotText is "0.3".
    const std::string_view address = value.substr(second + 1);
    const std::size_t dot = address.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rack = address.substr(0, dot);
    const std::string_view slot = address.substr(dot + 1);
    // Both parts must begin with a digit, or the line gives no address. Text after those digits is
    // kept only in rackSlotText.
    if (!startsWithDigit(rack) || !startsWithDigit(slot)) {
        return std::nullopt;
    }
    ModuleAddress module;
    module.rack = static_cast<int>(leadingNumber(rack));
    module.slot = static_cast<int>(leadingNumber(slot));
    module.rackSlotText = std::string(address);
    return module;
}

}  // namespace extractor
