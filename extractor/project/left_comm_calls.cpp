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

bool insideAt(std::string_view text, std::size_t at, std::string_view open, std::string_view close,
              bool before);

}  // namespace

void LeftCommCallScan::findAddresses(std::string_view text, long lineNumber,
                                     std::vector<LeftCommCall>& found) {
    const std::string upper = upperCase(text);
    for (std::size_t at = upper.find("ADDR"); at != std::string::npos;
         at = upper.find("ADDR", at + 1)) {
        if (at > 0 && identifierChar(upper[at - 1])) {
            continue;
        }
        // An address in a comment ("(* was: SEND_REQ(ADDR('0.3.0.5'), ...) *)") talks to
        // nothing; one anywhere else, a drawn block's pin among them, may.
        if (insideAt(text, at, "(*", "*)", inComment_) ||
            insideAt(text, at, "<comment>", "</comment>", inCommentElement_)) {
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

namespace {

// Where the last of `open` and `close` before `at` stands: whether the text at `at` is inside
// what `open` starts, or, with neither there, `before` (the state the line began in).
bool insideAt(std::string_view text, std::size_t at, std::string_view open, std::string_view close,
              bool before) {
    const std::string_view head = text.substr(0, at);
    const std::size_t opened = head.rfind(open);
    const std::size_t closed = head.rfind(close);
    if (opened == std::string_view::npos && closed == std::string_view::npos) {
        return before;
    }
    return opened != std::string_view::npos &&
           (closed == std::string_view::npos || closed < opened);
}

// The apostrophes (as written or as entities) in the text: an odd count leaves a string open.
int apostrophes(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\'') {
            ++count;
        } else if (text[at] == '&') {
            for (const std::string_view form : {"&apos;", "&#39;", "&#x27;", "&#X27;"}) {
                if (text.substr(at, form.size()) == form) {
                    ++count;
                }
            }
        }
    }
    return count;
}

}  // namespace

bool LeftCommCallScan::codeAt(std::string_view text, std::size_t at) const {
    // Inside a tag: its attributes (an initial value) hold text. A tag begun on an earlier line
    // ends on this one before any other starts.
    const std::size_t tagOpen = text.rfind('<', at);
    const std::size_t tagClose = at == 0 ? std::string_view::npos : text.rfind('>', at - 1);
    if (tagOpen != std::string_view::npos &&
        (tagClose == std::string_view::npos || tagClose < tagOpen)) {
        return false;
    }
    // A tag begun on an earlier line and not ended before `at` (a ">" later on the line says
    // nothing: element text may hold one as it is, as in "RECP => Tab").
    if (tagOpen == std::string_view::npos && tagClose == std::string_view::npos && inTag_) {
        return false;
    }
    if (insideAt(text, at, "<comment>", "</comment>", inCommentElement_) ||
        insideAt(text, at, "(*", "*)", inComment_)) {
        return false;
    }
    const std::size_t codeFrom = tagClose == std::string_view::npos ? 0 : tagClose + 1;
    return apostrophes(text.substr(codeFrom, at - codeFrom)) % 2 == 0;
}

void LeftCommCallScan::followTags(std::string_view text) {
    // "<" always starts a tag (element text writes it "&lt;"); the first ">" after it ends it.
    const std::size_t lastOpen = text.rfind('<');
    if (lastOpen != std::string_view::npos) {
        inTag_ = text.find('>', lastOpen) == std::string_view::npos;
    } else if (inTag_) {
        inTag_ = text.find('>') == std::string_view::npos;
    }
}

void LeftCommCallScan::followComments(std::string_view text) {
    // Every line is followed, so each kind of comment is looked for by the one character all
    // its marks hold: "<" for the comment element's tags, "*" for "(*" and "*)".
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (text.compare(at, 9, "<comment>") == 0) {
            inCommentElement_ = true;
        } else if (text.compare(at, 10, "</comment>") == 0) {
            inCommentElement_ = false;
        }
    }
    for (std::size_t at = text.find('*'); at != std::string_view::npos;
         at = text.find('*', at + 1)) {
        if (!inComment_ && at > 0 && text[at - 1] == '(') {
            inComment_ = true;
        } else if (inComment_ && at + 1 < text.size() && text[at + 1] == ')' &&
                   (at == 0 || text[at - 1] != '(')) {
            inComment_ = false;
        }
    }
}

void LeftCommCallScan::readDrawnBlock(std::string_view text, long lineNumber,
                                      std::vector<LeftCommCall>& found) {
    if (!drawn_) {
        // A hand edit may wrap the start tag before its type: the block is the line's where
        // the tag began.
        const std::size_t tagAt = text.rfind("<FFBBlock");
        const std::string_view tag = tagAt == std::string_view::npos ? text : text.substr(tagAt);
        const std::optional<std::string> typeName = toolshell::attributeValue(tag, "typeName");
        const long blockLine =
            tagAt == std::string_view::npos ? blockTagLine_.value_or(lineNumber) : lineNumber;
        blockTagLine_.reset();
        if (!typeName && tag.find('>') == std::string_view::npos) {
            blockTagLine_ = blockLine;
        }
        const std::string type = upperCase(typeName.value_or(""));
        for (const CommBlock block :
             {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
            if (type == commBlockName(block)) {
                drawn_ = DrawnBlock{type, blockLine, where_, false, std::string()};
            }
        }
        if (!drawn_) {
            return;
        }
    }
    if (const auto formal = toolshell::attributeValue(text, "formalParameter");
        formal && upperCase(*formal) == "ADR") {
        drawn_->adrPin = true;
        drawn_->adr = toolshell::attributeValue(text, "effectiveParameter").value_or("");
    }
    if (holds(text, "</FFBBlock>") || holds(text, "</FBDSource") || holds(text, "</LDSource")) {
        // A block with no ADR pin at all tells nothing of where it talks to.
        if (drawn_->adrPin && !holdsConstantAddress(upperCase(drawn_->adr))) {
            found.push_back(LeftCommCall{drawn_->lineNumber, drawn_->name, true, drawn_->where});
        }
        drawn_.reset();
    }
}

void LeftCommCallScan::findCalls(std::string_view text, std::string_view upper, long lineNumber) {
    for (const CommBlock block : {CommBlock::SendReq, CommBlock::ReadVar, CommBlock::WriteVar}) {
        const std::string_view name = commBlockName(block);
        for (std::size_t at = upper.find(name); at != std::string_view::npos;
             at = upper.find(name, at + 1)) {
            // A block drawn by its type (typeName="READ_VAR(...") is the diagram rewrite's,
            // which names what it leaves.
            if (at > 0 && (identifierChar(upper[at - 1]) || upper[at - 1] == '"')) {
                continue;
            }
            if (!codeAt(text, at)) {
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
    } else if (holds(text, "<dataBlock") && opensTag(text, "dataBlock")) {
        // The project's variables follow the DFBs: they are none of the last DFB's.
        where_ = "data block";
    }
    if (drawn_ || blockTagLine_ || holds(text, "<FFBBlock")) {
        readDrawnBlock(text, lineNumber, found);
    }
    // Most lines of a project name neither a block (every name holds "_REQ" or "_VAR") nor
    // ADDR; those pass without an upper-case copy.
    const bool mayCall = mayNameCommBlock(text);
    const bool mayAddress = toolshell::findFolded(text, "ADDR") != std::string_view::npos;
    if (open_.empty() && !mayCall && !mayAddress) {
        followComments(text);
        followTags(text);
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
        findCalls(text, upper, lineNumber);
    }
    if (mayAddress) {
        findAddresses(text, lineNumber, found);
    }
    followComments(text);
    followTags(text);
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
