/*
 * Rewrites the arguments of a textual call to a communication block, written in formal "name :=
 * value" form, into the pins of the generated or "_DYNAMIC" block. callArguments splits the text
 * at top-level commas, readParameter splits each piece into lead, name, assignment and value, and
 * mapFormalParameters renames each pin, putting the node in place of the ADDR in the address and
 * the placeholder in place of 'PMS', then joins the pieces again with commas. formalAddress and
 * hasFormalParameters use the same split to read a call without changing it. A piece that is not
 * formal, or a pin with no place, makes the whole mapping give none.
 */
#include "extractor/rewrite/formal_comm_call.h"

#include <vector>

#include "extractor/project/code_literals.h"
#include "extractor/project/line_text.h"
#include "extractor/rewrite/comm_block_pins.h"
#include "toolshell/replace_all.h"

namespace extractor {

namespace {

// One row maps a library pin, written in upper case, of one block to its pin on the dynamic block;
// a row matches only when both block and library pin agree.
struct DynamicPin {
    CommBlock block;
    std::string_view libraryPin;
    std::string_view pin;  // empty: the parameter is dropped
};

// The "_DYNAMIC" blocks' pins (their inputs: Route, the request's own, then the buffers).
constexpr DynamicPin dynamicPins[] = {
    {CommBlock::SendReq, "ADR", "Route"},     {CommBlock::SendReq, "CODE", "Request_Code"},
    {CommBlock::SendReq, "EMIS", "SendData"}, {CommBlock::SendReq, "GEST", "GEST"},
    {CommBlock::SendReq, "RECP", "RECP"},     {CommBlock::ReadVar, "ADR", "Route"},
    {CommBlock::ReadVar, "OBJ", ""},          {CommBlock::ReadVar, "NUM", "Index"},
    {CommBlock::ReadVar, "NB", "SubIndex"},   {CommBlock::ReadVar, "GEST", "GEST"},
    {CommBlock::ReadVar, "RECP", "RECP"},     {CommBlock::WriteVar, "ADR", "Route"},
    {CommBlock::WriteVar, "OBJ", ""},         {CommBlock::WriteVar, "NUM", "Index"},
    {CommBlock::WriteVar, "NB", "SubIndex"},  {CommBlock::WriteVar, "EMIS", "EMIS"},
    {CommBlock::WriteVar, "GEST", "GEST"},    {CommBlock::WriteVar, "RECP", "RECP"},
};

bool identifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Parameter {
    std::string_view lead;    // blanks before the name
    std::string_view name;    // the formal name
    std::string_view assign;  // the blanks and ":=" or "=>" and the blanks after
    std::string_view value;   // the rest, comments included
};

// Gives none when no identifier follows the leading blanks or when neither ":=" nor "=>" follows
// the name. The four parts cover the piece end to end, so " NUM := 5 (*n*)" gives lead " ", name
// "NUM", assign " := " and value "5 (*n*)", and joining them gives back the text.
std::optional<Parameter> readParameter(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    const std::size_t nameStart = at;
    while (at < text.size() && identifierChar(text[at])) {
        ++at;
    }
    if (at == nameStart) {
        return std::nullopt;
    }
    const std::size_t nameEnd = at;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    if (text.substr(at, 2) != ":=" && text.substr(at, 2) != "=>") {
        return std::nullopt;
    }
    at += 2;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return Parameter{text.substr(0, nameStart), text.substr(nameStart, nameEnd - nameStart),
                     text.substr(nameEnd, at - nameEnd), text.substr(at)};
}

// The value, an ADDR of a string literal (blanks and comments around it), with the ADDR(...)
// replaced by the node; none when the value is anything else.
std::optional<std::string> withNode(std::string_view value, std::string_view node) {
    const std::optional<AddressArgument> address = readAddressArgument(value);
    if (!address) {
        return std::nullopt;
    }
    // Only the span from address->at to address->end is replaced, so the blanks and comments
    // around the ADDR stay in the value.
    return std::string(value.substr(0, address->at)) + std::string(node) +
           std::string(value.substr(address->end));
}

}  // namespace

std::vector<std::string_view> callArguments(std::string_view text) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    // Only the characters nextCodeCharacter returns are looked at, and depth counts parentheses,
    // so a comma inside ADDR(...) or a nested call stays within its piece.
    for (std::size_t i = nextCodeCharacter(text, 0); i < text.size();
         i = nextCodeCharacter(text, i + 1)) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always pushed, so an empty text gives one empty piece and a trailing comma
    // gives an empty last piece.
    parts.push_back(text.substr(start));
    return parts;
}

// The first formal ADR decides: when its value is not an ADDR that readAddressArgument reads, the
// result is none, even if a later piece is also ADR.
std::optional<CommAddress> formalAddress(std::string_view arguments) {
    for (const std::string_view part : callArguments(arguments)) {
        const std::optional<Parameter> parameter = readParameter(part);
        if (parameter && upperCase(parameter->name) == "ADR") {
            const std::optional<AddressArgument> address = readAddressArgument(parameter->value);
            if (!address) {
                return std::nullopt;
            }
            return address->address;
        }
    }
    return std::nullopt;
}

// True as soon as one piece is formal; a call of positional arguments only, or an empty call,
// gives false.
bool hasFormalParameters(std::string_view arguments) {
    for (const std::string_view part : callArguments(arguments)) {
        if (readParameter(part)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> mapFormalParameters(std::string_view arguments, CommBlock block,
                                               bool dynamic, std::string_view node,
                                               std::string_view placeholder) {
    std::vector<std::string> mapped;
    bool addressSeen = false;
    for (const std::string_view part : callArguments(arguments)) {
        const std::optional<Parameter> parameter = readParameter(part);
        if (!parameter) {
            return std::nullopt;  // positional and formal mixed: not a call the block takes
        }
        const std::string name = upperCase(parameter->name);
        std::string value(parameter->value);
        std::string_view pin;
        // EN and ENO keep their name as written, for both kinds of block.
        if (name == "EN" || name == "ENO") {
            pin = parameter->name;
        } else if (dynamic) {
            bool known = false;
            for (const DynamicPin& map : dynamicPins) {
                if (map.block == block && map.libraryPin == name) {
                    pin = map.pin;
                    known = true;
                }
            }
            if (!known) {
                return std::nullopt;
            }
            // OBJ maps to an empty pin on ReadVar and WriteVar, so the whole parameter is left
            // out.
            if (pin.empty()) {
                continue;  // the dynamic block takes no OBJ
            }
        } else {
            const std::optional<PinPlace> place = generatedPinFor(block, name);
            if (!place) {
                return std::nullopt;
            }
            pin = place->pin;
            if (name == "ADR") {
                const std::optional<std::string> replaced = withNode(value, node);
                if (!replaced) {
                    return std::nullopt;
                }
                value = *replaced;
                addressSeen = true;
            } else if (name == "OBJ") {
                // Every 'PMS' in the value is replaced, whatever its letter case.
                toolshell::replaceEvery(value, "'PMS'", placeholder, toolshell::LetterCase::Ignore);
            }
        }
        std::string text(parameter->lead);
        text += pin;
        text += parameter->assign;
        text += value;
        mapped.push_back(std::move(text));
        // The generated SendReq gets the IP pin, set to the placeholder, directly after its
        // address pin.
        if (!dynamic && name == "ADR" && block == CommBlock::SendReq) {
            mapped.push_back(" " + std::string(ipPinName) + " := " + std::string(placeholder));
        }
    }
    // A non-dynamic call with no ADR has no node to put in, so it gives none; the dynamic form
    // carries the address unchanged in Route.
    if (!dynamic && !addressSeen) {
        return std::nullopt;
    }
    // Pieces are joined with bare commas, since each keeps its own leading blanks from
    // readParameter.
    std::string joined;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        joined += mapped[i];
    }
    return joined;
}

}  // namespace extractor
