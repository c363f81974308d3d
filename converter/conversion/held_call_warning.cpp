/*
 * Builds the single warning that counts the communication calls whose IP placeholder was left as
 * it was and lists each by its unitpro.xef line and, where known, its section.
 */
#include "converter/conversion/held_call_warning.h"

namespace vornick {

std::string heldCallWarning(const std::vector<HeldCall>& heldCalls) {
    if (heldCalls.empty()) {
        return {};
    }
    std::string text = "WARNING: " + std::to_string(heldCalls.size()) +
                       (heldCalls.size() == 1 ? " line holds a communication call"
                                              : " lines hold communication calls") +
                       " whose IP placeholder was left as it was, since the address it was "
                       "made from was not one whole 'rack.slot.channel.node' text of numbers; "
                       "give them the module's address by hand: ";
    for (std::size_t i = 0; i < heldCalls.size(); ++i) {
        const HeldCall& call = heldCalls[i];
        text += (i > 0 ? ", line " : "unitpro.xef line ") + std::to_string(call.line);
        if (!call.section.empty()) {
            text += " (" + call.section + ")";
        }
    }
    return text + ".";
}

}  // namespace vornick
