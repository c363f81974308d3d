/*
 * Holds a fixed table that maps each communication block's library pins to the generated block's
 * pins and element kinds, and reads pin elements out of one line of exported block text.
 * generatedPinFor looks a pin up in that table. pinsOnLine finds each inputVariable, inOutVariable
 * or outputVariable start tag, with its formal and effective parameters and the position where the
 * tag ends, so a caller can rewrite the tag in place.
 */
#include "extractor/rewrite/comm_block_pins.h"

#include "extractor/project/line_text.h"
#include "toolshell/element_attributes.h"

namespace extractor {

namespace {

struct PinMap {
    CommBlock block;
    std::string_view libraryPin;
    PinPlace place;
};

// Library pin names are stored in upper case to match generatedPinFor's lookup. One library pin
// can land differently per block: EMIS goes to SendData on SEND_REQ but to EMIS on WRITE_VAR, and
// RECP is in-out on SEND_REQ but an output on READ_VAR.
constexpr PinMap pinMaps[] = {
    {CommBlock::SendReq, "ADR", {"Target", PinElement::Input}},
    {CommBlock::SendReq, "CODE", {"Request_Code", PinElement::Input}},
    {CommBlock::SendReq, "EMIS", {"SendData", PinElement::Input}},
    {CommBlock::SendReq, "GEST", {"GEST", PinElement::InOut}},
    {CommBlock::SendReq, "RECP", {"RECP", PinElement::InOut}},
    {CommBlock::ReadVar, "ADR", {"Target", PinElement::Input}},
    {CommBlock::ReadVar, "OBJ", {"IBSIP", PinElement::Input}},
    {CommBlock::ReadVar, "NUM", {"Index", PinElement::Input}},
    {CommBlock::ReadVar, "NB", {"SubIndex", PinElement::Input}},
    {CommBlock::ReadVar, "GEST", {"GEST", PinElement::InOut}},
    {CommBlock::ReadVar, "RECP", {"RECP", PinElement::Output}},
    {CommBlock::WriteVar, "ADR", {"Target", PinElement::Input}},
    {CommBlock::WriteVar, "OBJ", {"IBSIP", PinElement::Input}},
    {CommBlock::WriteVar, "NUM", {"Index", PinElement::Input}},
    {CommBlock::WriteVar, "NB", {"SubIndex", PinElement::Input}},
    {CommBlock::WriteVar, "EMIS", {"EMIS", PinElement::Input}},
    {CommBlock::WriteVar, "GEST", {"GEST", PinElement::InOut}},
};

constexpr std::pair<PinElement, std::string_view> elementTags[] = {
    {PinElement::Input, "<inputVariable"},
    {PinElement::InOut, "<inOutVariable"},
    {PinElement::Output, "<outputVariable"},
};

}  // namespace

std::string_view pinElementName(PinElement element) {
    for (const auto& [kind, tag] : elementTags) {
        if (kind == element) {
            // The table keeps the "<" for matching start tags; the element name is the tag without
            // it.
            return tag.substr(1);
        }
    }
    return {};
}

std::optional<PinPlace> generatedPinFor(CommBlock block, std::string_view libraryPin) {
    // Upper-casing lets "adr" match "ADR"; a pin with no row for the block, such as NB on
    // SEND_REQ, gives none.
    const std::string upper = upperCase(libraryPin);
    for (const PinMap& map : pinMaps) {
        if (map.block == block && map.libraryPin == upper) {
            return map.place;
        }
    }
    return std::nullopt;
}

std::vector<PinOnLine> pinsOnLine(std::string_view line) {
    std::vector<PinOnLine> pins;
    for (std::size_t at = line.find('<'); at != std::string_view::npos;
         at = line.find('<', at + 1)) {
        for (const auto& [kind, tag] : elementTags) {
            // The tag must be followed by a blank, ">" or "/", so "<inputVariables" is not taken;
            // a tag that ends the line is skipped as well.
            if (line.compare(at, tag.size(), tag) != 0 || at + tag.size() >= line.size() ||
                (line[at + tag.size()] != ' ' && line[at + tag.size()] != '\t' &&
                 line[at + tag.size()] != '>' && line[at + tag.size()] != '/')) {
                continue;
            }
            const std::size_t close = line.find('>', at);
            // Attributes are read only from the start tag up to the first ">", or from the rest of
            // the line when the tag does not close on it.
            const std::string_view start =
                line.substr(at, close == std::string_view::npos ? line.size() - at : close - at);
            PinOnLine pin;
            pin.start = at;
            pin.element = kind;
            pin.formal = std::string(namedAttribute(start, "formalParameter"));
            if (attributeSpan(start, "effectiveParameter")) {
                pin.actual = std::string(namedAttribute(start, "effectiveParameter"));
            }
            pin.tagEnd = close == std::string_view::npos ? line.size() : close + 1;
            pins.push_back(std::move(pin));
        }
    }
    return pins;
}

std::string plainAttributeText(std::string_view value) {
    return toolshell::decodeEntities(value);
}

}  // namespace extractor
