/*
 * Reads the project one line at a time and fills the Inventory for the first pass: the root
 * element and whether it closes, the initial values of IBY_Rack_k and IBY_Slot_k, the PMEDWL
 * module lines with the address on the line after each, the IBY input block declarations with
 * their rack and slot suffix, the first IBS input block declaration, and the DTM entries. Counts
 * go on past maxModules, but only places 1 and 2 of the tables are filled, and each module,
 * declaration and DTM found is told to the log. The state carried from one line to the next lives
 * in the Inventory itself, so lines must arrive in file order.
 */
#include "converter/conversion/inventory_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "converter/format/xef_line.h"
#include "toolshell/element_attributes.h"

namespace vornick {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string number(int value) {
    return std::to_string(value);
}

// The text from `from` up to, not including, `to`.
std::string_view between(std::string_view line, std::size_t from, std::size_t to) {
    return line.substr(from, to - from);
}

// "Found PMEDWL(1)  at rack = 0   slot = 3", on the console and in the report.
void tellFound(ConversionLog& log, std::string_view kind, int k, const RackSlot& place) {
    const std::string found = "Found " + std::string(kind) + "(" + number(k) +
                              ")  at rack = " + number(place.rack) +
                              "   slot = " + number(place.slot);
    log.say(" --------------- " + found);
    log.report("\r\n " + found);
}

void takeModuleAddress(Inventory& inventory, std::string_view line, ConversionLog& log) {
    // The count was already raised when the module line was seen, so the address goes to the
    // module it follows; modules past the second are only told.
    const int k = inventory.moduleCount;
    const RackSlot place = moduleAddress(line);
    if (k <= maxModules) {
        inventory.IBSrack[k] = place.rack;
        inventory.IBSslot[k] = place.slot;
        inventory.moduleAddressRead[k] = place.read;
    }
    tellFound(log, "PMEDWL", k, place);
}

void takeIbyDeclaration(Inventory& inventory, std::string_view line, ConversionLog& log) {
    // Each declaration takes the next place; rack 0 and slot 3 give the suffix "_d0_s3", which the
    // renames append to the module's stems.
    const int k = ++inventory.ibyCount;
    const RackSlot place = ibyDeclarationSuffix(line);
    if (k <= maxModules) {
        inventory.IBYrack[k] = place.rack;
        inventory.IBYslot[k] = place.slot;
        inventory.ibySuffixRead[k] = place.read;
        inventory.ibySuffix[k] = "_d" + number(place.rack) + "_s" + number(place.slot);
    }
    tellFound(log, "IBY_DIO", k, place);
}

void takeDtmEntry(Inventory& inventory, std::string_view line, ConversionLog& log) {
    // The DTM's place comes from its identifier attribute; whether the slot was read is not kept,
    // and entries past the second are only told.
    const int k = ++inventory.dtmCount;
    const std::string name = attributeValue(line, "name");
    const std::string id = attributeValue(line, "id");
    const std::string ipAddress = attributeValue(line, "ipAddress");
    const std::string identifier = attributeValue(line, "identifier");
    const RackSlot place = dtmIdentifierPlace(identifier);
    if (k <= maxModules) {
        inventory.dtmEntryName[k] = name;
        inventory.dtmId[k] = id;
        inventory.dtmIpAddress[k] = ipAddress;
        inventory.dtmIdentifier[k] = identifier;
        inventory.IBSDTMrack[k] = place.rack;
        inventory.IBSDTMslot[k] = place.slot;
    }
    log.say(" -------------- Found PMEDWL DTM(" + number(k) + ") '" + name + "'   '" + identifier +
            "' at rack = " + number(place.rack) + "  slot = " + number(place.slot));
    log.report("\r\n Found PMEDWL DTM(" + number(k) + ") Name='" + name + "'   '" + identifier +
               "' at Rack='" + number(place.rack) + "'  Slot='" + number(place.slot) +
               "'  IPaddress='" + ipAddress + "'   DeviceID='" + id + "'");
}

// Whether `line` declares IBY_Rack_k or IBY_Slot_k; its initial value is then due.
bool declaresPlaceholderPlace(Inventory& inventory, std::string_view line) {
    // The cheap text tests come first, so most lines never have their name attribute read.
    if (!holds(line, "<variables") || !holds(line, "IBY_")) {
        return false;
    }
    const std::string name = attributeValue(line, "name");
    for (int k = 1; k <= maxModules; ++k) {
        const std::string n = number(k);
        if (name == "IBY_Rack_" + n || name == "IBY_Slot_" + n) {
            inventory.pendingPlaceModule = k;
            // name[4] is the letter after "IBY_": 'S' for IBY_Slot_k, 'R' for IBY_Rack_k.
            inventory.pendingPlaceIsSlot = name[4] == 'S';
            return true;
        }
    }
    return false;
}

// "<variables name="IBY_Rack_1" ...>" and the "<variableInit value="0">" inside its element,
// on its own line or on the declaration's.
void takePlaceholderPlace(Inventory& inventory, std::string_view line) {
    // The declaration is tested first so that an init on the same line is taken for it at once.
    const bool declares = declaresPlaceholderPlace(inventory, line);
    const int k = inventory.pendingPlaceModule;
    if (k == 0) {
        return;
    }
    if (holds(line, "<variableInit")) {
        const std::vector<toolshell::StartTag> inits = toolshell::startTags(line, "variableInit");
        const std::string value =
            inits.empty() ? std::string() : attributeValue(inits.front().text, "value");
        bool& read = inventory.pendingPlaceIsSlot ? inventory.placeholderSlotRead[k]
                                                  : inventory.placeholderRackRead[k];
        int& place = inventory.pendingPlaceIsSlot ? inventory.placeholderSlot[k]
                                                  : inventory.placeholderRack[k];
        // Only the first numeric value counts; a value that is not a number leaves the place
        // unread but still ends the wait.
        if (!read && startsWithNumber(value)) {
            place = readNumber(value);
            read = true;
        }
        inventory.pendingPlaceModule = 0;
    } else if (holds(line, "</variables>") || (!declares && holds(line, "<variables"))) {
        inventory.pendingPlaceModule = 0;
    }
}

// Whether the line declares a module's input block instance: a "<variables" element of that
// name with its type. The instance placed in a block diagram ("<FFBBlock instanceName=...
// typeName=...>") declares nothing.
bool declaresIbyInstance(std::string_view line) {
    // Only the line's first variables start tag is read.
    const std::vector<toolshell::StartTag> tags = toolshell::startTags(line, "variables");
    return !tags.empty() && holds(attributeValue(tags.front().text, "name"), "IBY_IODDT_IN_d") &&
           toolshell::findAttribute(tags.front().text, "typeName");
}

// The root element's name from its start tag, the first element of the file; then whether a
// line ends it.
void noteRoot(Inventory& inventory, std::string_view line) {
    std::string& root = inventory.rootElement;
    if (root.empty()) {
        // Each '<' is tried in turn; a name ends at whitespace, '/', '>', '?', '!' or '<', so
        // "<?xml ...?>", comments and end tags give an empty name and are passed over, while
        // "<FEFExchangeFile>" gives FEFExchangeFile.
        for (std::size_t at = line.find('<'); at != std::string_view::npos;
             at = line.find('<', at + 1)) {
            const std::size_t start = at + 1;
            const std::size_t end =
                std::min(line.find_first_of(" \t\r\n/>?!<", start), line.size());
            if (end > start) {
                root = std::string(line.substr(start, end - start));
                // The line that gives the root is not searched for its end tag.
                return;
            }
        }
        return;
    }
    // Whitespace may stand before the '>': "</FEFExchangeFile >" closes the root, but
    // "</FEFExchangeFileX>" does not, since the character behind the name must be '>'.
    for (std::size_t at = line.find("</"); at != std::string_view::npos;
         at = line.find("</", at + 2)) {
        if (line.substr(at + 2, root.size()) != root) {
            continue;
        }
        const std::size_t behind = line.find_first_not_of(" \t\r\n", at + 2 + root.size());
        if (behind != std::string_view::npos && line[behind] == '>') {
            inventory.rootClosed = true;
        }
    }
}

}  // namespace

// The rack lies between the second backslash and the next '.', the slot from there to the first
// quote; in `\a\0.3"` that is rack "0" and slot "3". Fewer than two backslashes, no dot or a quote
// before the dot give the default RackSlot.
RackSlot moduleAddress(std::string_view line) {
    const std::size_t b1 = line.find('\\');
    const std::size_t b2 = b1 == npos ? npos : line.find('\\', b1 + 1);
    if (b2 == npos) {
        return {};
    }
    const std::size_t p = line.find('.', b2);
    const std::size_t q = line.find_first_of("\"'", b2);
    if (p == npos || q == npos || q < p) {
        return {};
    }
    const std::string_view rack = between(line, b2 + 1, p);
    const std::string_view slot = between(line, p + 1, q);
    // read is true only when both parts start with a number.
    return {readNumber(rack), readNumber(slot), startsWithNumber(rack) && startsWithNumber(slot)};
}

// In name="IBY_IODDT_IN_d0_s3" the rack is the text after "_d" up to "_s", "0", and the slot the
// text after "_s" up to the quote, "3"; no "_s" or no quote after it gives the default RackSlot.
RackSlot ibyDeclarationSuffix(std::string_view line) {
    constexpr std::string_view key = "IBY_IODDT_IN_d";
    const std::size_t found = line.find(key);
    if (found == npos) {
        return {};
    }
    const std::size_t d = found + key.size() - 2;  // the "_d" that ends the key
    const std::size_t s = line.find("_s", d + 2);
    const std::size_t q = s == npos ? npos : line.find_first_of("\"'", s);
    if (q == npos) {
        return {};
    }
    const std::string_view rack = between(line, d + 2, s);
    const std::string_view slot = between(line, s + 2, q);
    return {readNumber(rack), readNumber(slot), startsWithNumber(rack) && startsWithNumber(slot)};
}

// An identifier such as "C001_4_x" gives the rack from the up to three characters after the
// leading 'C' ("001") and the slot from between the first two underscores ("4"); read tells only
// of the slot, and without a leading 'C' the rack keeps its default.
RackSlot dtmIdentifierPlace(std::string_view identifier) {
    const std::size_t u1 = identifier.find('_');
    const std::string_view rackPart = identifier.substr(0, u1);
    RackSlot place;
    if (!rackPart.empty() && rackPart.front() == 'C') {
        place.rack = readNumber(rackPart.substr(1, 3));
    }
    if (u1 != npos) {
        const std::size_t u2 = identifier.find('_', u1 + 1);
        const std::string_view slot =
            u2 == npos ? identifier.substr(u1 + 1) : between(identifier, u1 + 1, u2);
        place.slot = readNumber(slot);
        place.read = startsWithNumber(slot);
    }
    return place;
}

void takeInventoryLine(Inventory& inventory, std::string_view line, ConversionLog& log) {
    noteRoot(inventory, line);
    // Both run on every line before the module test, since a module line returns early and the
    // root's end tag or a placeholder init may fall on any line.
    takePlaceholderPlace(inventory, line);
    if (inventory.awaitingModuleAddress) {
        // The line after a module line is its address line; it is still tested for the other
        // two kinds, but never as a module line itself.
        inventory.awaitingModuleAddress = false;
        takeModuleAddress(inventory, line, log);
    } else if (holds(line, "PMEDWL0111") && holds(line, "<partItem")) {
        ++inventory.moduleCount;
        inventory.awaitingModuleAddress = true;
        return;
    }
    // The cheap substring test comes before the start tag is parsed.
    if (holds(line, "IBY_IODDT_IN_d") && declaresIbyInstance(line)) {
        takeIbyDeclaration(inventory, line, log);
    }
    // Only the first IBS input block declaration with a typeName is kept, and only when its name
    // begins with "IBS_IODDT_IN_"; rfind at 0 tests that prefix.
    if (inventory.ibsDeclarationName.empty() && holds(line, "IBS_IODDT_IN_") &&
        toolshell::findAttribute(line, "typeName")) {
        const std::string name = attributeValue(line, "name");
        if (name.rfind("IBS_IODDT_IN_", 0) == 0) {
            inventory.ibsDeclarationName = name;
        }
    }
    // Each line holding "M58B_XX_PMEDWL01" is taken as the next DTM entry, in file order.
    if (holds(line, "M58B_XX_PMEDWL01")) {
        takeDtmEntry(inventory, line, log);
    }
}

}  // namespace vornick
