#pragma once

// Where the Premium conversion read a call's ADDR('rack.slot.channel.node') it left the node
// number and an IP placeholder naming the module ('IBYREADVARIPd0_s3'); the rewrite fills in
// the module's IP address there. An address that was not one whole string of four numbers (a
// CONCAT of texts, three parts, a name part) gave a call whose node is no device number or
// whose brackets no longer hold the placeholder: filled in, it would address a wrong device
// under the new module. So a placeholder is filled only where it stands as it was generated.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vornick {

// A call that lines before opened and left open: its text from the call's name on, with the
// references read, and the reading at its end.
struct OpenCall {
    // A call's text is a few lines long: what grows past this is no call being read.
    static constexpr std::size_t longestText = 4 * 1024;
    struct Reading {
        std::vector<std::size_t> open;  // the brackets open
        bool inComment = false;
    };
    std::string text;
    Reading scan;
};

// Whether `line` holds an IP placeholder text of a communication call, in any letter case.
bool holdsIpPlaceholder(std::string_view line);

// Whether every IP placeholder of `line`, the line read as the project stores it (XML
// character references undecoded), stands as a generated call carries it: a whole quoted text
// that is the IP argument of a call whose node argument is a device number, or the whole value
// of a block pin. `openCall` is the text of a call that lines before opened and left open (as
// `carryOpenCall` keeps it), which the line goes on with; its text is empty when there is none.
bool ipPlaceholdersStandWhole(const OpenCall& openCall, std::string_view line);

// The call text to carry to the next line: what of `openCall` and `line` a call opened and did
// not close, its references read; emptied when every call is closed. The Premium conversion
// writes a call over the lines the user wrote it on (the FFB input assistant's one pin a line),
// so a placeholder may stand lines below the call's name and node. Only calls on lines that
// name IBY are carried, and not past the end of the code's element text.
void carryOpenCall(OpenCall& openCall, std::string_view line);

}  // namespace vornick
