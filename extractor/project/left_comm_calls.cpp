#include "extractor/project/left_comm_calls.h"

#include "extractor/project/comm_calls.h"
#include "extractor/project/comm_instances.h"
#include "extractor/project/line_text.h"

namespace extractor {

namespace {

// A call's arguments are looked for no further than this many lines after its name.
constexpr int argumentLines = 64;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool identifierChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
        ++at;
    }
    return at;
}

// The length of the quote at `at` that opens or closes a string constant: an apostrophe, or a
// double quote (which the editor accepts around an address too), as written or as an XML
// entity; 0 when there is none.
std::size_t quoteAt(std::string_view upper, std::size_t at) {
    for (const std::string_view form :
         {"'", "&APOS;", "&#39;", "&#X27;", "\"", "&QUOT;", "&#34;", "&#X22;"}) {
        if (upper.substr(at, form.size()) == form) {
            return form.size();
        }
    }
    return 0;
}

// Whether the text holds an ADDR whose argument is a string constant: an address fixed when
// the project is written, which findAddresses reads. Any other ADDR (of a variable or a named
// constant) is built when the program runs.
bool holdsConstantAddress(std::string_view upper) {
    for (std::size_t at = upper.find("ADDR"); at != std::string_view::npos;
         at = upper.find("ADDR", at + 1)) {
        std::size_t i = skipBlanks(upper, at + 4);
        if (i < upper.size() && upper[i] == '(' && quoteAt(upper, skipBlanks(upper, i + 1)) > 0) {
            return true;
        }
    }
    return false;
}

// The number written at `at` (leading zeros allowed) and where it ends; false without digits.
bool readNumber(std::string_view text, std::size_t& at, long& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (at - start < 9) {
            value = value * 10 + (text[at] - '0');
        }
        ++at;
    }
    return at > start;
}

// The length of the XML entity at `at` ("&apos;", "&#39;"), 0 when there is none: its ";"
// ends no statement.
std::size_t entityAt(std::string_view upper, std::size_t at) {
    constexpr std::size_t longest = 8;
    if (upper[at] != '&') {
        return 0;
    }
    for (std::size_t i = at + 1; i < upper.size() && i - at <= longest; ++i) {
        if (upper[i] == ';') {
            return i > at + 1 ? i + 1 - at : 0;
        }
        if (!identifierChar(upper[i]) && upper[i] != '#') {
            return 0;
        }
    }
    return 0;
}

// Where the argument text that starts behind a call's "(" ends: its closing bracket, or ";"
// (neither inside a string or a comment). Npos when the text ends first.
std::size_t argumentsEnd(std::string_view arguments) {
    int depth = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        const std::size_t entity = entityAt(arguments, i);
        if (entity > 0) {
            const std::string_view apostrophes[] = {"&APOS;", "&#39;", "&#X27;"};
            for (const std::string_view apostrophe : apostrophes) {
                if (arguments.substr(i, entity) == apostrophe) {
                    quoted = !quoted;
                }
            }
            i += entity - 1;
        } else if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '(' && i + 1 < arguments.size() && arguments[i + 1] == '*') {
            // A comment is skipped whatever it holds; one not ended yet goes on on a later line.
            const std::size_t close = arguments.find("*)", i + 2);
            if (close == std::string_view::npos) {
                return std::string_view::npos;
            }
            i = close + 1;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && c == ')' && --depth == 0) {
            return i;
        } else if (!quoted && c == ';') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

void LeftCommCallScan::findAddresses(std::string_view text, long lineNumber,
                                     std::vector<LeftCommCall>& found) {
    const std::string upper = upperCase(text);
    for (std::size_t at = upper.find("ADDR"); at != std::string::npos;
         at = upper.find("ADDR", at + 1)) {
        if (at > 0 && identifierChar(upper[at - 1])) {
            continue;
        }
        std::size_t i = skipBlanks(upper, at + 4);
        if (i >= upper.size() || upper[i] != '(') {
            continue;
        }
        i = skipBlanks(upper, i + 1);
        const std::size_t quote = quoteAt(upper, i);
        if (quote == 0) {
            continue;
        }
        i = skipBlanks(upper, i + quote);
        long rack = 0;
        long slot = 0;
        if (!readNumber(upper, i, rack) || rack != rack_ || i >= upper.size() || upper[i] != '.') {
            continue;
        }
        ++i;
        if (!readNumber(upper, i, slot) || slot != slot_) {
            continue;
        }
        if (i < upper.size() && upper[i] != '.' && quoteAt(upper, i) == 0 && upper[i] != ' ') {
            continue;  // "0.30" is another slot
        }
        const std::size_t close = upper.find(')', i);
        const std::size_t end = close == std::string::npos ? upper.size() : close + 1;
        found.push_back(
            LeftCommCall{lineNumber, std::string(text.substr(at, end - at)), false, where_});
    }
}

void LeftCommCallScan::findCalls(std::string_view upper, long lineNumber) {
    for (const CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        const std::string_view name = commBlockName(block);
        for (std::size_t at = upper.find(name); at != std::string_view::npos;
             at = upper.find(name, at + 1)) {
            // A block drawn by its type (typeName="READ_VAR(...") is the diagram rewrite's,
            // which names what it leaves.
            if (at > 0 && (identifierChar(upper[at - 1]) || upper[at - 1] == '"')) {
                continue;
            }
            const std::size_t open = skipBlanks(upper, at + name.size());
            if (open >= upper.size() || upper[open] != '(') {
                continue;
            }
            open_.push_back(OpenCall{std::string(name), lineNumber, where_,
                                     std::string(upper.substr(open + 1)), 1});
        }
    }
}

std::vector<LeftCommCall> LeftCommCallScan::line(std::string_view text, long lineNumber) {
    std::vector<LeftCommCall> found;
    if (holds(text, "<identProgram") && opensTag(text, "identProgram")) {
        where_ = std::string(namedAttribute(text, "name"));
    } else if (holds(text, "<FBSource") && attributeSpan(text, "nameOfFBType")) {
        where_ = std::string(namedAttribute(text, "nameOfFBType"));
    }
    // Most lines of a project name neither a block (every name holds "_REQ" or "_VAR") nor
    // ADDR; those pass without an upper-case copy.
    const bool mayCall = mayNameCommBlock(text);
    const bool mayAddress = toolshell::findFolded(text, "ADDR") != std::string_view::npos;
    if (open_.empty() && !mayCall && !mayAddress) {
        return found;
    }
    const std::string upper = open_.empty() && !mayCall ? std::string() : upperCase(text);
    // A call opened on an earlier line reads this one as its arguments go on.
    for (OpenCall& call : open_) {
        call.arguments += '\n';
        call.arguments += upper;
        ++call.linesRead;
    }
    if (mayCall) {
        findCalls(upper, lineNumber);
    }
    if (mayAddress) {
        findAddresses(text, lineNumber, found);
    }
    settle(found, false);
    return found;
}

void LeftCommCallScan::settle(std::vector<LeftCommCall>& found, bool atEnd) {
    for (auto call = open_.begin(); call != open_.end();) {
        const std::size_t end = argumentsEnd(call->arguments);
        if (end == std::string::npos && !atEnd && call->linesRead < argumentLines) {
            ++call;
            continue;
        }
        // An ADDR of a string constant anywhere among the arguments (the first, or the formal
        // ADR's) is a static address: whether it names the module is findAddresses' to tell.
        // An address made when the program runs may name the module.
        const std::string_view arguments = std::string_view(call->arguments).substr(0, end);
        if (!holdsConstantAddress(arguments)) {
            found.push_back(LeftCommCall{call->lineNumber, call->name, true, call->where});
        }
        call = open_.erase(call);
    }
}

std::vector<LeftCommCall> LeftCommCallScan::finish() {
    std::vector<LeftCommCall> found;
    settle(found, true);
    return found;
}

}  // namespace extractor
