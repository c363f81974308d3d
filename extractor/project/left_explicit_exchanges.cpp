/*
 * Finds calls of the explicit exchange functions in the table whose arguments name one of the
 * given variables, whether written in code or as a drawn block's pin. Each report gives the call's
 * line, the function, the variable as spelled in the given list, and the section or DFB read last.
 * A call whose arguments go past its line waits in open_ and reads the following lines until its
 * ")" or ";", or until argumentLines lines have been read. A drawn block is followed from its
 * <FFBBlock tag to its end tag.
 */
#include "extractor/project/left_explicit_exchanges.h"

#include "extractor/project/line_text.h"

namespace extractor {

namespace {

constexpr std::string_view explicitFunctions[] = {"READ_STS",    "WRITE_CMD",  "READ_PARAM",
                                                  "WRITE_PARAM", "SAVE_PARAM", "RESTORE_PARAM"};

// A call's arguments are looked for no further than this many lines after its name.
constexpr int argumentLines = 64;

bool identifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the arguments read from `from` end: the ")" or ";" after them, comments passed over;
// npos when the text ends first.
std::size_t argumentsEnd(std::string_view upper, std::size_t from) {
    for (std::size_t i = from; i < upper.size(); ++i) {
        // A "(*" comment is skipped whole, so a ")" or ";" inside it ends nothing, and one not
        // closed on this text leaves the arguments open.
        if (upper.compare(i, 2, "(*") == 0) {
            const std::size_t comment = upper.find("*)", i + 2);
            if (comment == std::string_view::npos) {
                return std::string_view::npos;
            }
            i = comment + 1;
        } else if (upper[i] == ')' || upper[i] == ';') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// The names are kept as given for the reports, and in upper case for the lookup.
ExplicitExchangeScan::ExplicitExchangeScan(const std::vector<std::string>& variables)
    : names_(variables) {
    for (const std::string& name : variables) {
        upperNames_.insert(upperCase(name));
    }
}

std::string ExplicitExchangeScan::variableIn(std::string_view upper) const {
    for (std::size_t at = 0; at < upper.size();) {
        // Only the start of a whole identifier is tried, so "XPUMP" never matches "PUMP". The
        // first listed word found is mapped back to the first given spelling with that upper-case
        // form, and an empty result means none.
        if (!identifierChar(upper[at]) || (at > 0 && identifierChar(upper[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < upper.size() && identifierChar(upper[end])) {
            ++end;
        }
        const std::string word(upper.substr(at, end - at));
        if (upperNames_.count(word) > 0) {
            for (const std::string& name : names_) {
                if (upperCase(name) == word) {
                    return name;
                }
            }
        }
        at = end;
    }
    return {};
}

std::vector<LeftExplicitExchange> ExplicitExchangeScan::line(std::string_view text,
                                                             long lineNumber) {
    std::vector<LeftExplicitExchange> found;
    if (holds(text, "<identProgram") && opensTag(text, "identProgram")) {
        where_ = std::string(namedAttribute(text, "name"));
    } else if (holds(text, "<FBSource") && attributeSpan(text, "nameOfFBType")) {
        where_ = std::string(namedAttribute(text, "nameOfFBType"));
    }
    // Every function name holds "_", so a line without one and with no call open can hold nothing
    // to find.
    if (upperNames_.empty() || (open_.empty() && text.find('_') == std::string_view::npos)) {
        return found;
    }
    const std::string upper = upperCase(text);
    // A call opened on an earlier line reads this one as its arguments go on.
    for (auto call = open_.begin(); call != open_.end();) {
        // An open call reads the whole line from its start. It is dropped once its arguments end
        // or name a variable, or once argumentLines further lines have passed.
        const bool ended =
            readArguments(upper, 0, OpenCall{call->function, call->lineNumber, call->where}, found);
        call = ended || ++call->linesRead >= argumentLines ? open_.erase(call) : std::next(call);
    }
    // A block drawn by its type: its pins on the lines that follow name the variable.
    if (holds(text, "<FFBBlock")) {
        // A new <FFBBlock ends any block being followed, and a type not in the table leaves drawn_
        // empty.
        drawn_.clear();
        const std::string type = upperCase(namedAttribute(text, "typeName"));
        for (const std::string_view function : explicitFunctions) {
            if (type == function) {
                drawn_ = std::string(function);
                drawnLine_ = lineNumber;
                drawnNamed_ = false;
            }
        }
    }
    // While a block is followed, the line is not searched for calls written in code. Only the
    // first pin that names a variable is reported, once for each block.
    if (!drawn_.empty()) {
        if (!drawnNamed_ && holds(text, "effectiveParameter")) {
            const std::string variable =
                variableIn(upperCase(namedAttribute(text, "effectiveParameter")));
            if (!variable.empty()) {
                found.push_back(LeftExplicitExchange{drawnLine_, drawn_, variable, where_});
                drawnNamed_ = true;
            }
        }
        if (holds(text, "</FFBBlock")) {
            drawn_.clear();
        }
        return found;
    }
    for (const std::string_view function : explicitFunctions) {
        for (std::size_t at = upper.find(function); at != std::string::npos;
             at = upper.find(function, at + 1)) {
            // A name preceded by an identifier character is part of a longer word, such as
            // "XREAD_STS".
            if (at > 0 && identifierChar(upper[at - 1])) {
                continue;
            }
            std::size_t open = at + function.size();
            while (open < upper.size() && (upper[open] == ' ' || upper[open] == '\t')) {
                ++open;
            }
            if (open >= upper.size() || upper[open] != '(') {
                continue;
            }
            const std::string name(function);
            const OpenCall call{name, lineNumber, where_};
            // A call not settled on this line is kept, so its later lines are read as its
            // arguments.
            if (!readArguments(upper, open + 1, call, found)) {
                open_.push_back(call);
            }
        }
    }
    return found;
}

bool ExplicitExchangeScan::readArguments(std::string_view upper, std::size_t from,
                                         const OpenCall& call,
                                         std::vector<LeftExplicitExchange>& found) {
    // Returns true once the call is settled, either because its arguments ended here or because a
    // variable was already reported, so each call is reported at most once.
    const std::size_t close = argumentsEnd(upper, from);
    const std::string variable = variableIn(upper.substr(
        from, close == std::string_view::npos ? std::string_view::npos : close - from));
    if (!variable.empty()) {
        found.push_back(LeftExplicitExchange{call.lineNumber, call.function, variable, call.where});
    }
    // Named once: the rest of its arguments need no reading.
    return close != std::string_view::npos || !variable.empty();
}

}  // namespace extractor
