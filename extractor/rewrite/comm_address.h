#pragma once

// The static address of a communication call: ADDR('rack.slot.channel.node'). A call is
// converted only when its address argument is this and nothing else, a single string literal
// whose four parts are numbers (blanks around them allowed; node "SYS" is 254); an address built
// when the program runs (ADDR(CONCAT(...)), ADDR of a variable) or written otherwise (three
// parts, a name part) cannot be turned into a node number and leaves the call as it is.

#include <cstddef>
#include <optional>
#include <string_view>

namespace extractor {

// The four fields of an ADDR('rack.slot.channel.node') text; node "SYS" is 254.
struct CommAddress {
    int rack = 999, slot = 999, channel = 999, node = 999;
};
CommAddress parseCommAddress(std::string_view text);

// An ADDR expression that stands alone as an argument.
struct AddressArgument {
    std::size_t at = 0;   // where "ADDR" starts in the argument text
    std::size_t end = 0;  // just behind its ")"
    CommAddress address;
};

// The argument text (between the commas around it, or a formal parameter's value) read as one
// ADDR of a string literal with blanks and comments around it; none when it is anything else.
std::optional<AddressArgument> readAddressArgument(std::string_view argument);

// The literal's text (between its apostrophes) read as four numbers, "SYS" for the node; none
// when it is written otherwise.
std::optional<CommAddress> readAddressLiteral(std::string_view literal);

}  // namespace extractor
