#include "extractor/project/left_explicit_exchanges.h"

#include "extractor/project/line_text.h"

namespace extractor {

namespace {

constexpr std::string_view explicitFunctions[] = {"READ_STS",    "WRITE_CMD",  "READ_PARAM",
                                                  "WRITE_PARAM", "SAVE_PARAM", "RESTORE_PARAM"};

bool identifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

ExplicitExchangeScan::ExplicitExchangeScan(const std::vector<std::string>& variables)
    : names_(variables) {
    for (const std::string& name : variables) {
        upperNames_.insert(upperCase(name));
    }
}

std::string ExplicitExchangeScan::variableIn(std::string_view upper) const {
    for (std::size_t at = 0; at < upper.size();) {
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
    if (upperNames_.empty() || text.find('_') == std::string_view::npos) {
        return found;
    }
    const std::string upper = upperCase(text);
    // A block drawn by its type: its pins on the lines that follow name the variable.
    if (holds(text, "<FFBBlock")) {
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
            const std::size_t close = upper.find_first_of(");", open);
            const std::string variable = variableIn(std::string_view(upper).substr(
                open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
            if (!variable.empty()) {
                found.push_back(
                    LeftExplicitExchange{lineNumber, std::string(function), variable, where_});
            }
        }
    }
    return found;
}

}  // namespace extractor
