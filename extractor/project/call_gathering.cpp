#include "extractor/project/call_gathering.h"

#include <string_view>

#include "extractor/project/code_literals.h"
#include "extractor/project/comm_calls.h"
#include "extractor/project/comm_instances.h"
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

// The lines one call may take.
constexpr std::size_t callLines = 64;

bool identifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

enum class CallState { None, Open, Closed, Broken };

// Whether the text holds a call of SEND_REQ, READ_VAR or WRITE_VAR whose bracket is still open
// at its end (Open), closed (Closed), or cut by a ";" (Broken); None without a call.
CallState callState(std::string_view text, CodeReferences& references) {
    // Read as the rewrite reads it: "=&gt;" holds no ";" that ends a statement.
    if (text.find('&') != std::string_view::npos && references.read(text)) {
        text = references.text();
    }
    const std::string upper = upperCase(text);
    std::size_t first = std::string::npos;
    for (const CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        const std::string_view name = commBlockName(block);
        // A name in a comment or a string calls nothing: the text is walked as code up to it.
        std::size_t code = 0;
        for (std::size_t at = upper.find(name); at != std::string::npos;
             at = upper.find(name, at + 1)) {
            while (code < at) {
                const std::size_t behind =
                    upper[code] == '"' ? code : skipLiteralOrComment(upper, code);
                code = behind != code ? behind : code + 1;
            }
            if (code > at || (at > 0 && identifierChar(upper[at - 1]))) {
                continue;
            }
            std::size_t open = at + name.size();
            while (open < upper.size() && (upper[open] == ' ' || upper[open] == '\t')) {
                ++open;
            }
            if (open < upper.size() && upper[open] == '(' && open < first) {
                first = open;
            }
        }
    }
    if (first == std::string::npos) {
        return CallState::None;
    }
    int depth = 1;
    for (std::size_t i = nextCodeCharacter(upper, first + 1); i < upper.size();
         i = nextCodeCharacter(upper, i + 1)) {
        const char c = upper[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return CallState::Closed;
        } else if (c == ';') {
            return CallState::Broken;
        }
    }
    return CallState::Open;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) {
            text += "\r\n";
        }
        text += line;
    }
    return text;
}

}  // namespace

std::vector<std::string> CallGathering::feed(std::string line) {
    const bool markup = line.find('<') != std::string::npos;
    if (held_.empty()) {
        // Few lines hold a bracket; fewer still open a call they do not close.
        if (markup || line.find('(') == std::string::npos || !mayNameCommBlock(line) ||
            callState(line, references_) != CallState::Open) {
            return {std::move(line)};
        }
        held_.push_back(std::move(line));
        return {};
    }
    if (!markup && held_.size() < callLines) {
        held_.push_back(line);
        const CallState state = callState(joined(held_), references_);
        if (state == CallState::Closed) {
            std::vector<std::string> call{joined(held_)};
            held_.clear();
            return call;
        }
        if (state == CallState::Open) {
            return {};
        }
        held_.pop_back();
    }
    std::vector<std::string> lines = flush();
    lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> CallGathering::flush() {
    std::vector<std::string> lines;
    lines.swap(held_);
    return lines;
}

}  // namespace extractor
