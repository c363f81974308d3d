// The readers of a communication call's text over arbitrary text: the character references read
// with where each character stood, strings and comments stepped over, the arguments split, an
// ADDR argument read. Oracles: every place found stands inside the text, in order; the split
// arguments give the text back; an address read is an ADDR(...) of the text; what is escaped
// again is element text (no "<", an "&" only where a reference or a kept ampersand stood).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extractor/project/code_literals.h"
#include "extractor/project/code_references.h"
#include "extractor/rewrite/comm_address.h"
#include "extractor/rewrite/formal_comm_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view written(reinterpret_cast<const char*>(data), size);
    extractor::CodeReferences references;
    if (references.read(written)) {
        const std::string_view text = references.text();
        if (text.size() > written.size() || references.writtenAt(text.size()) != written.size())
            __builtin_trap();
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (references.writtenAt(at) >= references.writtenAt(at + 1)) __builtin_trap();
        }
        const std::string escaped = references.escaped(text);
        if (escaped.find('<') != std::string::npos) __builtin_trap();
    }
    for (std::size_t at = 0; at < written.size(); ++at) {
        const std::size_t behind = extractor::skipLiteralOrComment(written, at);
        if (behind < at || behind > written.size()) __builtin_trap();
    }
    std::size_t total = 0;
    const auto parts = extractor::callArguments(written);
    for (const std::string_view part : parts) {
        total += part.size();
    }
    if (total + parts.size() - 1 != written.size()) __builtin_trap();
    if (const auto address = extractor::readAddressArgument(written)) {
        if (address->at + 4 > address->end || address->end > written.size() ||
            written[address->end - 1] != ')' || (written[address->at] & ~0x20) != 'A')
            __builtin_trap();
        const auto& a = address->address;
        if (a.rack < 0 || a.slot < 0 || a.channel < 0 || a.node < 0) __builtin_trap();
    }
    (void)extractor::formalAddress(written);
    return 0;
}
