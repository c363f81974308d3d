#include "converter/conversion/placeholder_calls.h"

#include <string>
#include <vector>

#include "converter/format/xef_line.h"
#include "toolshell/element_attributes.h"

namespace vornick {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The placeholder texts, each followed by "<rack>_s<slot>" of the module.
constexpr std::string_view placeholderKeys[] = {"IBYREADVARIPD", "IBYWRITEVARIPD", "IBYSENDREQIPD"};

// The generated blocks take the node on the pin that had the library block's ADR.
constexpr std::string_view nodePin = "TARGET";

// A Modbus unit of the module's network: one byte.
constexpr long highestDevice = 255;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameInAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end;
}

// The end of the placeholder whose key starts at `at` ("<key><rack>_s<slot>"), or npos.
std::size_t placeholderEnd(std::string_view text, std::size_t at, std::size_t keyLength) {
    const std::size_t rackEnd = digitsFrom(text, at + keyLength);
    if (rackEnd == at + keyLength || rackEnd + 2 > text.size() || text[rackEnd] != '_' ||
        (text[rackEnd + 1] | 0x20) != 's') {
        return npos;
    }
    const std::size_t slotEnd = digitsFrom(text, rackEnd + 2);
    return slotEnd == rackEnd + 2 ? npos : slotEnd;
}

// The text without structured-text comments.
std::string withoutComments(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find("(*", at);
        out.append(text.substr(at, open == npos ? npos : open - at));
        if (open == npos) {
            break;
        }
        const std::size_t close = text.find("*)", open + 2);
        at = close == npos ? text.size() : close + 2;
    }
    return out;
}

// A node argument as the conversion writes it: a device number.
bool isDeviceNumber(std::string_view argument) {
    const std::string plain = withoutComments(argument);
    const std::string_view number = trimmed(plain);
    if (number.empty() || number.size() > 3 || digitsFrom(number, 0) != number.size()) {
        return false;
    }
    return std::stol(std::string(number)) <= highestDevice;
}

// The whole value of an attribute: `= "'...'"`, as a block's pin carries the placeholder.
bool isWholeAttributeValue(std::string_view text, std::size_t first, std::size_t last) {
    std::size_t before = first;
    while (before > 0 && isBlank(text[before - 1])) {
        --before;
    }
    std::size_t after = last + 1;
    while (after < text.size() && isBlank(text[after])) {
        ++after;
    }
    if (before < 2 || after >= text.size() ||
        (text[before - 1] != '"' && text[before - 1] != '\'') || text[after] != text[before - 1]) {
        return false;
    }
    std::size_t equals = before - 1;
    while (equals > 0 && isBlank(text[equals - 1])) {
        --equals;
    }
    return equals > 0 && text[equals - 1] == '=';
}

using CallScan = OpenCall::Reading;

// Reads the structured text on from `from` up to `to`, with what `scan` holds of the text
// before: the brackets open there and whether a comment is. A string ends with its line.
void scanOn(std::string_view text, std::size_t from, std::size_t to, CallScan& scan) {
    std::size_t at = from;
    if (scan.inComment) {
        const std::size_t close = text.find("*)", at);
        if (close == npos || close + 2 > to) {
            return;
        }
        scan.inComment = false;
        at = close + 2;
    }
    for (; at < to; ++at) {
        const char c = text[at];
        if (c == '(' && at + 1 < text.size() && text[at + 1] == '*') {
            const std::size_t close = text.find("*)", at + 2);
            if (close == npos || close + 2 > to) {
                scan.inComment = true;
                return;
            }
            at = close + 1;
        } else if (c == '\'') {
            const std::size_t close = text.find_first_of("'\n", at + 1);
            at = close == npos ? text.size() : text[close] == '\n' ? close - 1 : close;
        } else if (c == '(') {
            scan.open.push_back(at);
        } else if (c == ')' && !scan.open.empty()) {
            scan.open.pop_back();
        }
    }
}

// The structured text read up to a place: the brackets open there, and whether the place lies
// in a comment.
CallScan scanTo(std::string_view text, std::size_t to) {
    CallScan scan;
    scanOn(text, 0, to, scan);
    return scan;
}

// The call's arguments from behind its "(" to its ")" or the line's end, split at the commas
// between them. A call that goes on on the next line ends in an argument yet to come: it is
// left out.
std::vector<std::string_view> callArguments(std::string_view text, std::size_t open) {
    std::vector<std::string_view> arguments;
    int depth = 0;
    std::size_t start = open + 1;
    std::size_t at = start;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '(' && at + 1 < text.size() && text[at + 1] == '*') {
            const std::size_t close = text.find("*)", at + 2);
            at = close == npos ? text.size() - 1 : close + 1;
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', at + 1);
            at = close == npos ? text.size() - 1 : close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            arguments.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    const std::string_view last = text.substr(start, at - start);
    if (at < text.size() || arguments.empty() || !trimmed(withoutComments(last)).empty()) {
        arguments.push_back(last);
    }
    return arguments;
}

// "Pin := value" (or "=>" for an output pin), comments left out: the pin's name and the value;
// false for a positional argument.
bool splitFormal(std::string_view argument, std::string& pin, std::string& value) {
    const std::string plain = withoutComments(argument);
    std::size_t assign = plain.find(":=");
    if (assign == std::string::npos) {
        assign = plain.find("=>");
    }
    if (assign == std::string::npos || plain.find('\'') < assign) {
        return false;
    }
    pin = std::string(trimmed(std::string_view(plain).substr(0, assign)));
    value = std::string(trimmed(std::string_view(plain).substr(assign + 2)));
    return true;
}

// Whether the placeholder text at [first, last] is the IP argument of a call on the line
// whose node argument is a device number.
bool isCallArgument(std::string_view text, std::size_t first, std::size_t last) {
    const CallScan scan = scanTo(text, first);
    if (scan.inComment) {
        return true;  // a comment's text is no call
    }
    if (scan.open.empty()) {
        return false;
    }
    const std::size_t open = scan.open.back();
    std::size_t nameEnd = open;
    while (nameEnd > 0 && isBlank(text[nameEnd - 1])) {
        --nameEnd;
    }
    if (nameEnd == 0 || !isNameChar(text[nameEnd - 1])) {
        return false;
    }
    const std::string_view literal = text.substr(first, last + 1 - first);
    const std::vector<std::string_view> arguments = callArguments(text, open);
    std::string pin;
    std::string value;
    if (splitFormal(arguments.front(), pin, value)) {
        bool carried = false;
        bool node = false;
        for (std::string_view argument : arguments) {
            if (!splitFormal(argument, pin, value)) {
                return false;
            }
            carried = carried || value == literal;
            node = node || (sameInAnyCase(pin, nodePin) && isDeviceNumber(value));
        }
        return carried && node;
    }
    return arguments.size() >= 2 && trimmed(withoutComments(arguments[1])) == literal &&
           isDeviceNumber(arguments[0]);
}

// Whether a line of code may open a generated call and leave it open: it holds more "(" than
// ")" and names IBY. Most lines of a project fail the first, cheapest test.
bool mayLeaveCallOpen(std::string_view code) {
    if (code.find('(') == npos) {
        return false;
    }
    std::ptrdiff_t depth = 0;
    for (const char c : code) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return depth > 0 && findInAnyCase(code, "IBY") != npos;
}

}  // namespace

bool holdsIpPlaceholder(std::string_view line) {
    // Every key starts with "IBY", which most lines lack.
    for (std::size_t at = findInAnyCase(line, "IBY"); at != npos;
         at = findInAnyCase(line, "IBY", at + 3)) {
        for (std::string_view key : placeholderKeys) {
            if (line.size() - at >= key.size() && sameInAnyCase(line.substr(at, key.size()), key)) {
                return true;
            }
        }
    }
    return false;
}

bool ipPlaceholdersStandWhole(const OpenCall& openCall, std::string_view line) {
    // The call is read as the programming tool reads it: with the references of the export
    // (&apos; around a pin's text, =&gt; before an output pin) read, and from its name on the
    // line that opened it.
    const std::string text = openCall.text + toolshell::decodeEntities(line);
    for (std::string_view key : placeholderKeys) {
        for (std::size_t at = findInAnyCase(text, key, openCall.text.size()); at != npos;
             at = findInAnyCase(text, key, at + key.size())) {
            const std::size_t end = placeholderEnd(text, at, key.size());
            if (end == npos || at == 0 || text[at - 1] != '\'' || end >= text.size() ||
                text[end] != '\'') {
                return false;
            }
            if (!isWholeAttributeValue(text, at - 1, end) && !isCallArgument(text, at - 1, end)) {
                return false;
            }
        }
    }
    return true;
}

void carryOpenCall(OpenCall& openCall, std::string_view line) {
    std::string_view code = line;
    if (line.find('<') != npos) {
        // A tag ends the code text before it; the text behind the line's last tag is code.
        openCall = OpenCall();
        const std::size_t tagEnd = line.rfind('>');
        code = tagEnd == npos ? std::string_view() : line.substr(tagEnd + 1);
    }
    if (openCall.text.empty() && !mayLeaveCallOpen(code)) {
        return;
    }
    // Only the new line is read: the reading of the lines before is kept with their text.
    const std::size_t from = openCall.text.size();
    openCall.text += toolshell::decodeEntities(code);
    scanOn(openCall.text, from, openCall.text.size(), openCall.scan);
    // A call's text is a few lines long: what grows past this is no call being read.
    if (openCall.scan.open.empty() || openCall.text.size() > OpenCall::longestText) {
        openCall = OpenCall();
        return;
    }
    // From the name of the outermost bracket left open, which the next line's reading needs.
    std::size_t start = openCall.scan.open.front();
    while (start > 0 && isBlank(openCall.text[start - 1])) {
        --start;
    }
    while (start > 0 && isNameChar(openCall.text[start - 1])) {
        --start;
    }
    openCall.text.erase(0, start);
    for (std::size_t& open : openCall.scan.open) {
        open -= start;
    }
    openCall.text += '\n';
}

}  // namespace vornick
