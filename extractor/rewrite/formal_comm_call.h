#pragma once

// A structured-text call of SEND_REQ, READ_VAR or WRITE_VAR written with formal parameters, as
// the FFB input assistant writes it (READ_VAR (ADR := ADDR('0.3.0.7') (*ANY_ARRAY_INT*), OBJ :=
// 'PMS', ...)): its parameters are mapped onto the generated block's pins by name, in the order
// written, as the block-diagram rewrite maps a drawn block's pins. The static blocks take the
// node on Target and the IP placeholder on IBSIP; the "_DYNAMIC" blocks take the address on
// Route and have no OBJ.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extractor/project/comm_instances.h"
#include "extractor/rewrite/comm_address.h"

namespace extractor {

// The argument text (between the call's brackets) split at the commas that separate the
// arguments: not inside strings, comments or brackets.
std::vector<std::string_view> callArguments(std::string_view arguments);

// The address of the ADR parameter, when its value is an ADDR of a string literal read as four
// numbers; none when the call names no ADR or gives it anything else.
std::optional<CommAddress> formalAddress(std::string_view arguments);

// True when the argument text (between the call's brackets) names its parameters.
bool hasFormalParameters(std::string_view arguments);

// The argument text with every parameter on the generated block's pin: for a static call
// `node` replaces ADR's ADDR(...) (which must be one as formalAddress reads it) and `placeholder`
// goes on IBSIP (in place of OBJ, or after Target for SEND_REQ); for a dynamic call ADR goes to
// Route and OBJ is dropped. None when a parameter has no pin on the generated block or the text
// cannot be read: the call is left as it is (and named among the references left).
std::optional<std::string> mapFormalParameters(std::string_view arguments, CommBlock block,
                                               bool dynamic, std::string_view node,
                                               std::string_view placeholder);

}  // namespace extractor
