#include "extractor/project/comm_calls.h"

#include <string>

#include "extractor/project/code_literals.h"
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

bool identifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Just after the ")" that closes the "(" at `open`; brackets in strings and comments do not
// count.
std::size_t closingBracket(std::string_view line, std::size_t open) {
    int depth = 1;
    for (std::size_t i = nextCodeCharacter(line, open + 1); i < line.size();
         i = nextCodeCharacter(line, i + 1)) {
        if (line[i] == '(') {
            ++depth;
        } else if (line[i] == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return line.size();
}

}  // namespace

bool mayNameCommBlock(std::string_view line) {
    for (std::size_t at = line.find('_'); at != std::string_view::npos && at + 3 < line.size();
         at = line.find('_', at + 1)) {
        // Letters in upper case: their bit 0x20 cleared.
        const char a = static_cast<char>(line[at + 1] & ~0x20);
        const char b = static_cast<char>(line[at + 2] & ~0x20);
        const char c = static_cast<char>(line[at + 3] & ~0x20);
        if ((a == 'R' && b == 'E' && c == 'Q') || (a == 'V' && b == 'A' && c == 'R')) {
            return true;
        }
    }
    return false;
}

std::optional<CommCall> findCommCall(std::string_view upperLine, CommBlock block,
                                     std::size_t from) {
    const std::string_view name = commBlockName(block);
    // The line is walked as code up to each name found: a name in a comment or in a string
    // ("(* was: SEND_REQ(...) *)", Msg := 'READ_VAR(...)') is no call. A double quote is left
    // alone here, as it also delimits the attributes of the markup lines read.
    std::size_t code = from;
    for (std::size_t at = upperLine.find(name, from); at != std::string_view::npos;
         at = upperLine.find(name, at + 1)) {
        while (code < at) {
            const std::size_t behind =
                upperLine[code] == '"' ? code : skipLiteralOrComment(upperLine, code);
            code = behind != code ? behind : code + 1;
        }
        if (code > at || (at > 0 && identifierChar(upperLine[at - 1]))) {
            continue;
        }
        // The FFB input assistant writes a blank before the bracket.
        std::size_t open = at + name.size();
        while (open < upperLine.size() && (upperLine[open] == ' ' || upperLine[open] == '\t')) {
            ++open;
        }
        if (open >= upperLine.size() || upperLine[open] != '(') {
            continue;
        }
        CommCall call;
        call.at = at;
        call.open = open;
        call.end = closingBracket(upperLine, call.open);
        const std::string_view args = upperLine.substr(call.open, call.end - call.open);
        if (block != CommBlock::SendReq && args.find("'PMS'") == std::string_view::npos) {
            continue;
        }
        call.dynamic = args.find("ADDR") == std::string_view::npos;
        return call;
    }
    return std::nullopt;
}

std::optional<TypedCommBlock> findTypedCommBlock(std::string_view line) {
    if (!holds(line, "<FFBBlock")) {
        return std::nullopt;
    }
    const std::string_view type = namedAttribute(line, "typeName");
    const std::string upper = upperCase(type);
    for (CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        const std::string_view name = commBlockName(block);
        if (type == name ||
            (upper.size() > name.size() && upper.compare(0, name.size(), name) == 0 &&
             upper[name.size()] == '(')) {
            return TypedCommBlock{block, static_cast<std::size_t>(type.data() - line.data())};
        }
    }
    return std::nullopt;
}

}  // namespace extractor
