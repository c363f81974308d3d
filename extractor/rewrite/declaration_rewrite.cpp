/*
 * Rewrites the variable declarations located at the converted module's addresses. For each project
 * line, DeclarationPass::line tries the module's %KW, error-bit, %IW, %MW channel, %CH and %QW
 * patterns in turn. A matching declaration loses its topological address and carries that address
 * in a comment; an I/O word or bit also yields an assignment to or from the generated device's
 * Inputs or Outputs. A declaration spread over several lines sets spread_, and the following lines
 * are held until "</variables>" and written by writeSpread, so flush must run after the last line.
 * An unmatched line is copied through unchanged.
 */
#include "extractor/rewrite/declaration_rewrite.h"

#include <algorithm>

#include "extractor/project/device_arrays.h"
#include "extractor/project/line_text.h"
#include "extractor/rewrite/topological_references.h"
#include "toolshell/element_attributes.h"

namespace extractor {

namespace {

constexpr std::string_view topoAttribute = "topologicalAddress";
constexpr std::string_view commentOpen = "<comment>";
constexpr std::string_view commentClose = "</comment>";
constexpr std::string_view initClose = "</variableInit>";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Elementary types other than INT, UINT and WORD; wordConversion marks a word address declared
// with one of these as not convertible.
bool isStandardType(std::string_view type) {
    for (const char* known : {"ANY_BOOL", "BOOL", "BYTE", "DATE", "DINT", "DT", "DWORD", "EBOOL",
                              "REAL", "STRING", "TIME", "TOD", "UDINT"}) {
        if (type == known) {
            return true;
        }
    }
    return false;
}

// The line without its topological address attribute and the blanks before it; every other
// attribute stays, wherever it stands.
std::string withoutAddress(std::string_view line) {
    const std::optional<AttributeSpan> span = attributeSpan(line, topoAttribute);
    if (!span) {
        return std::string(line);
    }
    std::size_t from = line.rfind(topoAttribute, span->at);
    while (from > 0 && (line[from - 1] == ' ' || line[from - 1] == '\t')) {
        --from;
    }
    return std::string(line.substr(0, from)) +
           std::string(line.substr(span->at + span->length + 1));
}

// The line with the value of typeName replaced.
std::string retyped(const std::string& line, std::string_view type) {
    const std::optional<AttributeSpan> span = attributeSpan(line, "typeName");
    if (!span) {
        return line;
    }
    return line.substr(0, span->at) + std::string(type) + line.substr(span->at + span->length);
}

std::string initLine(long value) {
    return "\t\t\t<variableInit value=\"" + decimal(value) + "\"></variableInit>";
}

}  // namespace

void DeclarationPass::line(std::string_view text) {
    // While a spread declaration is open, every line belongs to it and is held back until the line
    // that closes it, so none of those lines is tested against the address patterns.
    if (spread_) {
        spread_->children.emplace_back(text);
        if (holds(text, "</variables>")) {
            writeSpread();
        }
        return;
    }
    const std::string current(text);
    const std::string rs = module_.rackSlot();
    const std::string tail = rs + ".0.";
    bool taken = rewriteVariableDecl(current, "%KW" + rs, tail);
    bool error = false;
    // The || stops at the first error-bit suffix that matches, so a line is rewritten only once.
    // inputs_ then grows by one, and the %IW test below is skipped for an error bit.
    for (std::string_view suffix : errorBitSuffixes) {
        error = error || rewriteVariableDecl(current, "%I" + rs + std::string(suffix),
                                             module_.name("IBY_Manage") + ".Channel.MOD_ERROR");
    }
    inputs_ += error;
    taken = taken || error;
    if (!error && rewriteVariableDecl(current, "%IW" + rs, tail)) {
        ++inputs_;
        taken = true;
    }
    if (rewriteChannelIoddtDecl(current)) {
        ++inputs_;
        taken = true;
    }
    for (const std::string& channel : {"%CH" + rs + ".MOD", "%CH" + rs + ".0"}) {
        if (rewriteVariableDecl(current, channel, tail)) {
            ++channels_;
            taken = true;
        }
    }
    if (rewriteVariableDecl(current, "%QW" + rs, tail)) {
        ++outputs_;
        taken = true;
    }
    // Each rewrite that matched has already written its own output, so only a line that no pattern
    // took is copied through.
    if (!taken) {
        out_.project(current);
    }
}

void DeclarationPass::flush() {
    // A declaration still open when the lines end is written with what was collected.
    if (spread_) {
        writeSpread();
    }
}

void DeclarationPass::writeSpread() {
    // spread_ is cleared before writing, so the next line() call goes back to testing patterns.
    Spread spread = std::move(*spread_);
    spread_.reset();
    std::vector<std::string> children;
    // Each spread starts outside any initial value, whatever the previous one left.
    insideOwnInit_ = false;
    for (std::string& child : spread.children) {
        // The configured word is the value; a second initial value would not load.
        if (!spread.dropOwnInit || dropOwnInit(child)) {
            children.push_back(std::move(child));
        }
    }
    // spread.comment is empty when the address comment was already merged into the first line, or
    // when the declaration is an error bit.
    if (!spread.comment.empty()) {
        // Into the declaration's own comment, wherever it stands among the lines; else a
        // comment of its own, first.
        bool merged = false;
        for (std::string& child : children) {
            if (const std::size_t close = child.find(commentClose); close != std::string::npos) {
                child.insert(close, " - " + spread.comment);
                merged = true;
                break;
            }
        }
        if (!merged) {
            children.insert(children.begin(), "\t\t\t<comment>" + spread.comment + "</comment>");
        }
    }
    for (const std::string& child : children) {
        out_.project(child);
    }
}

std::optional<long> DeclarationPass::configuredValue(const std::string& pattern,
                                                     const std::string& tail,
                                                     const std::string& address) const {
    if (pattern.rfind("%KW", 0) != 0) {
        return std::nullopt;
    }
    const std::size_t wordAt = 3 + tail.size();
    const long word = wordAt < address.size() && isDigit(address[wordAt])
                          ? leadingNumber(std::string_view(address).substr(wordAt))
                          : -1;
    const bool bare = wordAt < address.size() && address.find('.', wordAt) == std::string::npos;
    if (!bare || word < 0 || word > 2) {
        return std::nullopt;
    }
    const long values[] = {module_.kw0, module_.kw1, module_.kw2};
    return values[word];
}

// Removes a variableInit element that may span lines, carrying insideOwnInit_ from one line to the
// next. A line that opens one without closing it is cut at the opening and sets the flag; lines
// inside are dropped whole; the closing line keeps only what follows "</variableInit>". Returns
// false when nothing but blanks is left, so the caller drops the line.
bool DeclarationPass::dropOwnInit(std::string& line) {
    if (insideOwnInit_) {
        const std::size_t end = line.find(initClose);
        if (end == std::string::npos) {
            return false;
        }
        insideOwnInit_ = false;
        line.erase(0, end + initClose.size());
        return line.find_first_not_of(" \t") != std::string::npos;
    }
    const std::size_t own = line.find("<variableInit");
    if (own == std::string::npos) {
        return true;
    }
    const std::size_t end = line.find(initClose, own);
    if (end == std::string::npos) {
        insideOwnInit_ = true;
        line.erase(own);
    } else {
        line.erase(own, end + initClose.size() - own);
    }
    return line.find_first_not_of(" \t") != std::string::npos;
}

void DeclarationPass::warnOutOfRange(std::string_view assignment, const std::string& name,
                                     const std::string& address) {
    // One warning is written for each element that elementsOutOfRange finds in the assignment.
    for (const std::string& element : elementsOutOfRange(assignment, module_.name("IBY_DIO"))) {
        out_.results("  WARNING!!!!  Variable '" + name + "' at " + address + " becomes " +
                     element + ", which the module's data does not have.");
    }
}

bool DeclarationPass::rewriteVariableDecl(std::string_view line, const std::string& pattern,
                                          const std::string& tail) {
    if (!attributeSpan(line, topoAttribute)) {
        return false;
    }
    const std::string address(namedAttribute(line, topoAttribute));
    // The address itself must be the pattern's: %IW0.1 is not the start of %IW0.10.0.5.
    if (upperCase(address).rfind(pattern, 0) != 0 ||
        (address.size() > pattern.size() && isDigit(address[pattern.size()]))) {
        return false;
    }
    const std::string name(namedAttribute(line, "name"));
    const std::string type(namedAttribute(line, "typeName"));
    const std::string declaration = withoutAddress(line);
    // Channel and module structures are not wired to words. The declaration keeps no address and
    // takes the generated type, and its name is listed; there is no assignment and no address
    // comment.
    if (type == "T_GEN_MOD" || type == "T_COM_IBS_128" || type == "T_COM_IBS_242") {
        const bool channel = type == "T_GEN_MOD";
        (channel ? channelList_ : moduleList_).push_back(name);
        out_.project(retyped(declaration, channel ? "IBY_channel" : "IBY_Module"));
        return true;
    }
    writeAssignment(line, pattern, tail, address, name, type);
    // An error bit (a pattern holding ".ERR") gets no address comment, and only %KW words 0 to 2
    // get an initial value.
    writeUnlocated(line, address, holds(pattern, ".ERR"), configuredValue(pattern, tail, address));
    return true;
}

bool DeclarationPass::rewriteChannelIoddtDecl(std::string_view line) {
    if (!attributeSpan(line, topoAttribute)) {
        return false;
    }
    const std::string address(namedAttribute(line, topoAttribute));
    const std::string prefix = "%MW" + module_.rackSlot();
    const std::string upper = upperCase(address);
    if (upper.rfind(prefix, 0) != 0) {
        return false;
    }
    // suffix is what follows %MW and rack.slot; channelIoddtMember gives the source member for it.
    const std::string suffix = upper.substr(prefix.size());
    const std::optional<std::string_view> member = channelIoddtMember(suffix);
    if (!member) {
        return false;  // no rule: left where it is, and named among the references left
    }
    const std::string name(namedAttribute(line, "name"));
    const std::string type(namedAttribute(line, "typeName"));
    const std::string source = module_.name("IBY_Manage") + std::string(*member);
    // ".MOD.w" is a status word (INT), ".MOD.w.b" one of its bits.
    const bool bit = std::count(suffix.begin(), suffix.end(), '.') > 2;
    // With rackSlot "0.2", "%MW0.2.MOD.2" leaves ".MOD.2", which has two dots and is a word, while
    // "%MW0.2.MOD.2.3" leaves three dots and is a bit.
    if (bit) {
        out_.inputs(name + " := " + source + ";" +
                    (type == "BOOL" ? "" : "    (*  WARNING:  NOT a BOOL *)"));
    } else {
        const WordConversion conversion = wordConversion(type, name, address, true);
        // conversion.member targets the first member of a derived type. Prefix and suffix wrap the
        // source in INT_TO_WORD or INT_TO_UINT when the variable is of that type.
        out_.inputs(name + conversion.member + " := " + conversion.prefix + source +
                    conversion.suffix + ";" + conversion.note);
    }
    writeUnlocated(line, address, false, std::nullopt);
    return true;
}

void DeclarationPass::writeUnlocated(std::string_view line, const std::string& address,
                                     bool errorBit, std::optional<long> init) {
    std::string declaration = withoutAddress(line);
    const std::string comment = address + " (Interbus-S)";
    const std::size_t ownComment = declaration.find("</comment>");
    std::size_t closing = declaration.find("</variables>");
    // The start tag's ">": one inside a quoted value (comment="a > b") ends nothing.
    const std::size_t tagOpen = declaration.find('<');
    const std::optional<std::size_t> behindTag =
        tagOpen == std::string::npos ? std::nullopt : toolshell::startTagEnd(declaration, tagOpen);
    // tagEnd is the start tag's ">" itself, one before the position startTagEnd gives.
    std::size_t tagEnd = behindTag ? *behindTag - 1 : std::string::npos;
    if (closing == std::string::npos && tagEnd != std::string::npos && tagEnd > 0 &&
        declaration[tagEnd - 1] == '/') {
        // "<variables .../>" is a declaration of one line too.
        declaration.replace(--tagEnd, 2, "></variables>");
        closing = declaration.find("</variables>");
    }
    if (closing == std::string::npos) {
        // Spread over several lines: read to its end, then the address goes into its comment
        // and the configured value replaces any initial value the lines hold.
        Spread spread;
        // When the declaration's comment is on its first line, the address is appended to it at
        // once and spread.comment stays empty.
        if (ownComment != std::string::npos) {
            out_.project(declaration.substr(0, ownComment) + " - " + comment +
                         declaration.substr(ownComment));
        } else {
            out_.project(declaration);
            if (errorBit) {
                // An error bit gets no address comment; an empty line is written in its place.
                out_.project("");
            } else {
                spread.comment = comment;
            }
        }
        // The configured value is written right after the start line, and dropOwnInit then removes
        // any initial value among the collected lines.
        if (init) {
            out_.project(initLine(*init));
            spread.dropOwnInit = true;
        }
        spread_ = std::move(spread);
        return;
    }
    out_.project(declaration.substr(0, tagEnd) + ">");
    // What the declaration holds besides a comment (attributes, an initial value) stays, after
    // the comment line.
    std::string inner = declaration.substr(tagEnd + 1, closing - tagEnd - 1);
    std::string ownText;
    if (const std::size_t shut = inner.find(commentClose); shut != std::string::npos) {
        const std::size_t open = inner.rfind(commentOpen, shut);
        // When no "<comment>" comes before the "</comment>", the comment text is taken from the
        // start of the content.
        const std::size_t start = open == std::string::npos ? 0 : open;
        const std::size_t from = open == std::string::npos ? 0 : open + commentOpen.size();
        ownText = inner.substr(from, shut - from);
        inner.erase(start, shut + commentClose.size() - start);
    }
    if (init) {
        out_.project(initLine(*init));
        // The configured word is the value; a second initial value would not load.
        const std::size_t own = inner.find("<variableInit");
        const std::size_t ownEnd = own == std::string::npos ? own : inner.find(initClose, own);
        if (ownEnd != std::string::npos) {
            inner.erase(own, ownEnd + initClose.size() - own);
        }
    }
    if (errorBit) {
        // The error bit's declaration carries no address comment; its own comment stays.
        out_.project(ownText.empty() ? std::string() : "\t\t\t<comment>" + ownText + "</comment>");
    } else if (ownComment != std::string::npos && ownComment < closing) {
        out_.project("\t\t\t<comment>" + ownText + " - " + comment + "</comment>");
    } else {
        out_.project("\t\t\t<comment>" + comment + "</comment>");
    }
    out_.project("\t\t" + inner + declaration.substr(closing));
}

DeclarationPass::WordConversion DeclarationPass::wordConversion(const std::string& type,
                                                                const std::string& name,
                                                                const std::string& address,
                                                                bool input) {
    WordConversion conversion;
    std::string converted = type;  // the type the conversion functions name
    // WORD and UINT are converted with a warning. Other elementary types, and derived types whose
    // first member is not WORD, INT or UINT, get an error note and no conversion. INT needs
    // nothing.
    if (type == "WORD" || type == "UINT") {
        conversion.note = "    (*  WARNING:  NOT an INT *)";
    } else if (isStandardType(type)) {
        conversion.note = "    (*  ERROR:  " + type +
                          " is not an INT, UINT, or WORD type.  Conversion not possible! *)";
        converted = "INT";
    } else if (type != "INT") {
        // A derived type is connected through its first member when that member is a word type.
        // For a type MY_T whose first member w is a WORD among three members, member is ".w", an
        // input is wrapped in INT_TO_WORD(...), and a warning reports the three members.
        const DerivedType* derived = types_.find(type);
        const std::string& first = derived != nullptr ? derived->firstMemberType : type;
        if (derived != nullptr && (first == "WORD" || first == "INT" || first == "UINT")) {
            conversion.member = "." + derived->firstMemberName;
            converted = first;
            if (derived->members > 1) {
                out_.results("  WARNING!!!!  Variable '" + name + "' of type '" + type + "' has " +
                             decimal(derived->members) + " members; only its first member '" +
                             derived->firstMemberName + "' is connected to " + address + ".");
            }
        } else {
            conversion.note =
                "    (*  ERROR:  " + type +
                " is not a standard INT, UINT, or WORD type.  Conversion not possible! *)";
            converted = "INT";
        }
    }
    if (converted == "WORD" || converted == "UINT") {
        // Device words are INT, so an input converts INT to the variable's type and an output
        // converts the variable to INT.
        conversion.prefix = input ? "INT_TO_" + converted + "(" : converted + "_TO_INT(";
        conversion.suffix = ")";
    }
    return conversion;
}

void DeclarationPass::writeAssignment(std::string_view line, const std::string& pattern,
                                      const std::string& tail, const std::string& address,
                                      const std::string& name, const std::string& type) {
    (void)line;
    // Assignments go out through out so that warnOutOfRange checks each one against the device's
    // elements first.
    const DeclarationOutputs out{out_.project,
                                 [&](std::string_view assignment) {
                                     warnOutOfRange(assignment, name, address);
                                     out_.inputs(assignment);
                                 },
                                 [&](std::string_view assignment) {
                                     warnOutOfRange(assignment, name, address);
                                     out_.outputs(assignment);
                                 },
                                 out_.results};
    const char kind = pattern.size() > 1 ? pattern[1] : ' ';
    if (kind != 'I' && kind != 'Q') {
        return;
    }
    const bool input = kind == 'I';
    const bool errorBit = holds(pattern, ".ERR");
    const std::string device = module_.name("IBY_DIO");
    const std::string errorMember = module_.name("IBY_Manage") + ".Channel.MOD_ERROR";
    // The first wordCount words are the IW or QW array elements; higher words are status or
    // command words counted from zero. With wordCount 4, word 5 is IBS_Status[1] or
    // IBS_Command[1].
    const long n = module_.wordCount;
    const std::size_t at = 3 + tail.size();
    const std::size_t dot = at < address.size() ? address.find('.', at) : std::string::npos;
    const std::string_view text(address);
    // A dot after the word number makes a bit address. With tail "0.2.0.", "%IW0.2.0.5.3" gives
    // name := device.Inputs.IW[5].3. An error bit never takes this path.
    if (dot != std::string::npos && !errorBit) {
        const long word = leadingNumber(text.substr(at, dot - at));
        const long bit = leadingNumber(text.substr(dot + 1));
        const std::string note = type == "BOOL" ? "" : "    (*  WARNING:  NOT a BOOL *)";
        const std::string place =
            word < n
                ? (input ? ".Inputs.IW[" : ".Outputs.QW[") + decimal(word)
                : (input ? ".Inputs.IBS_Status[" : ".Outputs.IBS_Command[") + decimal(word - n);
        if (input) {
            out.inputs(name + " := " + device + place + "]." + decimal(bit) + ";" + note);
        } else {
            out.outputs(device + place + "]." + decimal(bit) + " := " + name + ";" + note);
        }
        return;
    }
    const long word = at < address.size() ? leadingNumber(text.substr(at)) : 0;
    const WordConversion conversion = wordConversion(type, name, address, input);
    const std::string& prefix = conversion.prefix;
    const std::string& suffix = conversion.suffix;
    const std::string& note = conversion.note;
    const std::string& member = conversion.member;
    // An error bit reads the module's MOD_ERROR member rather than a device word, and carries no
    // type note.
    if (input && errorBit) {
        out.inputs(name + " := " + prefix + errorMember + suffix + ";");
    } else if (input) {
        const std::string place = word < n ? ".Inputs.IW[" + decimal(word) + "]"
                                           : ".Inputs.IBS_Status[" + decimal(word - n) + "]";
        // The derived type's member is used only for array words, not for status or command words.
        out.inputs(name + (word < n ? member : "") + " := " + prefix + device + place + suffix +
                   ";" + note);
    } else {
        const std::string place = word < n ? ".Outputs.QW[" + decimal(word) + "]"
                                           : ".Outputs.IBS_Command[" + decimal(word - n) + "]";
        out.outputs(device + place + " := " + prefix + name + (word < n ? member : "") + suffix +
                    ";" + note);
    }
}

}  // namespace extractor
