/*
 * Checks a converted project file read as a stream of lines: each line is fed to line, and finish
 * ends the check. line runs a markup state machine (text, comment, CDATA, other, start tag, end
 * tag) whose state carries over from line to line, keeps the stack of open elements, and passes
 * the text inside STSource and ILSource elements to code. code steps over comments, strings and
 * numbers and hands names to use, which records the first use of each name per scope. A generated
 * name (an "IBY_" prefix) is always handed on, and in a generated section so is every name that is
 * not a keyword or a call. Declarations come from variables elements: when a DFB closes, its uses
 * are checked against its own locals and the rest go to the globals, which finish checks. Only the
 * first problem found is kept.
 */
#include "extractor/project/converted_project_check.h"

#include <algorithm>
#include <array>

#include "extractor/project/line_text.h"

namespace extractor {

namespace {

using toolshell::attributeValue;

// Letters of the extended set a project may allow in its names (UTF-8 bytes above 127) count
// as letters: "Débit" is one name.
bool identifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

bool identifierChar(char c) {
    return identifierStart(c) || (c >= '0' && c <= '9');
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A name needs more than four characters and must start with "IBY_", its letters in any case, so
// "IBY_" alone is no generated name.
bool generatedName(std::string_view name) {
    return name.size() > 4 && upper(name[0]) == 'I' && upper(name[1]) == 'B' &&
           upper(name[2]) == 'Y' && name[3] == '_';
}

// The name in upper case into `out`, whose room is kept from name to name.
void upperInto(std::string_view name, std::string& out) {
    // resize and then transform reuse out's buffer, so names no longer than an earlier one
    // allocate nothing.
    out.resize(name.size());
    std::transform(name.begin(), name.end(), out.begin(), upper);
}

// The characters that may open a comment or a string, or stand in a generated name's "IBY_",
// as a table: most characters of code are passed over by one look each.
constexpr std::array<bool, 256> matteringCharacters = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'(', '\'', '"', '&', 'Y', 'y'}) {
        table[c] = true;
    }
    return table;
}();

bool mayMatter(char c) {
    return matteringCharacters[static_cast<unsigned char>(c)];
}

bool codeElement(std::string_view element) {
    return element == "STSource" || element == "ILSource";
}

// The words of structured text that name no variable.
bool keyword(std::string_view upper) {
    // The set holds upper-case words, so callers pass text already upper-cased by upperInto.
    static const std::unordered_set<std::string_view> words = {
        "IF",        "THEN",   "ELSIF", "ELSE",       "END_IF", "CASE",    "OF",
        "END_CASE",  "FOR",    "TO",    "BY",         "DO",     "END_FOR", "WHILE",
        "END_WHILE", "REPEAT", "UNTIL", "END_REPEAT", "EXIT",   "RETURN",  "TRUE",
        "FALSE",     "AND",    "OR",    "XOR",        "NOT",    "MOD"};
    return words.count(upper) > 0;
}

// The element's name in a start or end tag's text behind its "<" or "</".
std::string_view elementName(std::string_view tag) {
    std::size_t end = 0;
    // The name stops at a blank, '>' or '/', so "a/>" and "a >" both give "a".
    while (end < tag.size() && !blank(tag[end]) && tag[end] != '>' && tag[end] != '/') {
        ++end;
    }
    return tag.substr(0, end);
}

// The first attribute name the tag gives twice (an XML parser refuses the tag), read from `at`
// behind its element's name; empty when each is given once.
std::string_view attributeGivenTwice(std::string_view tag, std::size_t at) {
    // Names past the sixteenth are still compared with the stored ones but are not stored
    // themselves, so a name repeated only among later attributes is not found.
    constexpr std::size_t most = 16;  // a tag's attributes looked at; real tags have a few
    std::array<std::string_view, most> names;
    std::size_t count = 0;
    while (at < tag.size()) {
        while (at < tag.size() && blank(tag[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < tag.size() && !blank(tag[at]) && tag[at] != '=' && tag[at] != '>' &&
               tag[at] != '/') {
            ++at;
        }
        if (at == start) {
            break;  // the tag's end
        }
        const std::string_view name = tag.substr(start, at - start);
        for (std::size_t k = 0; k < count; ++k) {
            if (names[k] == name) {
                return name;
            }
        }
        if (count < most) {
            names[count++] = name;
        }
        // The value is stepped over from its opening quote to the next one of the same kind. A
        // value with no closing quote ends the scan, and no repeat is reported.
        const std::size_t quote = tag.find_first_of("\"'", at);
        const std::size_t close =
            quote == std::string_view::npos ? quote : tag.find(tag[quote], quote + 1);
        if (close == std::string_view::npos) {
            break;
        }
        at = close + 1;
    }
    return {};
}

bool variableSection(std::string_view element) {
    return element == "inputParameters" || element == "outputParameters" ||
           element == "inOutParameters" || element == "publicLocalVariables" ||
           element == "privateLocalVariables";
}

}  // namespace

ConvertedProjectCheck::ConvertedProjectCheck(std::vector<std::string> generatedSections)
    : generatedSections_(std::move(generatedSections)) {}

// Only the first problem is kept, with the line and place current at the time of the call; later
// calls change nothing.
void ConvertedProjectCheck::problem(std::string text, bool structure) {
    if (!problem_) {
        problem_ = ProjectCheckProblem{lineNumber_, where(), std::move(text), structure};
    }
}

std::string ConvertedProjectCheck::where() const {
    // The search goes from the innermost open element outward, so a data block or task description
    // wins over any program around it. Inside a program, SFC program or DFB, the section named by
    // the last identProgram or FBSource is given.
    for (auto open = open_.rbegin(); open != open_.rend(); ++open) {
        if (*open == "dataBlock") {
            return "the data block";
        }
        if (*open == "taskDesc") {
            return "the task description";
        }
        if ((*open == "program" || *open == "SFCProgram" || *open == "FBSource") &&
            !section_.empty()) {
            return section_;
        }
    }
    // Without such an element the innermost open element is named, or the whole file when none is
    // open.
    return open_.empty() ? "the project file" : "element <" + open_.back() + ">";
}

void ConvertedProjectCheck::line(std::string_view text, long lineNumber) {
    lineNumber_ = lineNumber;
    std::size_t at = 0;
    std::size_t tagFrom = 0;  // where the start tag being read begins in this text
    // Each turn handles one markup state from `at` on. markup_, quote_ and tagText_ persist
    // between calls, so a comment, CDATA section or tag may span lines. The loop stops as soon as
    // a problem is recorded.
    while (at < text.size() && !problem_) {
        switch (markup_) {
            case Markup::Text: {
                const std::size_t open = text.find('<', at);
                const std::size_t stop = open == std::string_view::npos ? text.size() : open;
                // Text before the next '<' reaches code only inside STSource or ILSource. Text in
                // a comment or CDATA section is skipped by its own state and never reaches it.
                if (inCode_ && stop > at) {
                    code(text.substr(at, stop - at));
                }
                if (open == std::string_view::npos) {
                    at = text.size();
                    break;
                }
                const std::string_view rest = text.substr(open);
                if (rest.substr(0, 4) == "<!--") {
                    markup_ = Markup::Comment;
                    at = open + 4;
                } else if (rest.substr(0, 9) == "<![CDATA[") {
                    markup_ = Markup::CData;
                    at = open + 9;
                } else if (rest.size() > 1 && (rest[1] == '?' || rest[1] == '!')) {
                    markup_ = Markup::Other;
                    at = open + 2;
                } else if (rest.size() > 1 && rest[1] == '/') {
                    markup_ = Markup::EndTag;
                    tagText_.clear();
                    at = open + 2;
                } else {
                    markup_ = Markup::StartTag;
                    quote_ = 0;
                    tagText_.clear();
                    // tagFrom keeps the position of the '<', so a tag that ends on this line can
                    // be passed on whole.
                    tagFrom = open;
                    at = open + 1;
                }
                break;
            }
            case Markup::Comment:
            case Markup::CData:
            case Markup::Other: {
                const std::string_view close = markup_ == Markup::Comment ? "-->"
                                               : markup_ == Markup::CData ? "]]>"
                                                                          : ">";
                const std::size_t end = text.find(close, at);
                if (end == std::string_view::npos) {
                    at = text.size();
                } else {
                    markup_ = Markup::Text;
                    at = end + close.size();
                }
                break;
            }
            case Markup::EndTag: {
                const std::size_t end = text.find('>', at);
                if (end == std::string_view::npos) {
                    // An end tag split over lines is joined with a space, which elementName takes
                    // as the end of the name.
                    tagText_ += text.substr(at);
                    tagText_ += ' ';
                    at = text.size();
                    break;
                }
                tagText_ += text.substr(at, end - at);
                markup_ = Markup::Text;
                at = end + 1;
                endTagEnded(elementName(tagText_));
                break;
            }
            case Markup::StartTag: {
                std::size_t i = at;
                for (; i < text.size(); ++i) {
                    const char c = text[i];
                    if (quote_ != 0 && c == '<') {
                        // XML lets no value hold a "<": markup was put inside the tag.
                        quote_ = 0;
                        break;
                    } else if (quote_ != 0) {
                        quote_ = c == quote_ ? 0 : quote_;
                    } else if (c == '"' || c == '\'') {
                        quote_ = c;
                    } else if (c == '<' || c == '>') {
                        break;
                    }
                }
                // The tag runs past this line. Its text is saved with a line break and reading
                // stays in StartTag; the text starts at the '<', or at column 0 on a continuation
                // line, where tagFrom is 0.
                if (i == text.size()) {
                    tagText_ += text.substr(tagFrom);
                    tagText_ += "\r\n";
                    at = text.size();
                    tagFrom = 0;
                    break;
                }
                if (text[i] == '<') {
                    const std::string_view begun =
                        tagText_.empty() ? text.substr(tagFrom) : std::string_view(tagText_);
                    // Named where the tag's own element stands.
                    open_.emplace_back(elementName(begun.substr(1)));
                    problem("the start tag <" + open_.back() + " holds other markup before its end",
                            true);
                    break;
                }
                markup_ = Markup::Text;
                at = i + 1;
                // A '/' right before the '>' marks an empty element, which startTagEnded does not
                // push onto open_.
                const bool empty = i > 0 && text[i - 1] == '/';
                if (tagText_.empty()) {
                    startTagEnded(text.substr(tagFrom, i + 1 - tagFrom), empty);
                } else {
                    tagText_ += text.substr(0, i + 1);
                    const std::string tag = std::move(tagText_);
                    tagText_.clear();
                    startTagEnded(tag, empty);
                }
                tagFrom = 0;
                break;
            }
        }
    }
}

void ConvertedProjectCheck::startTagEnded(std::string_view tag, bool empty) {
    // The attribute scan starts right behind the element's name, which stands after the '<'.
    const std::string_view element = elementName(tag.substr(1));
    if (const std::string_view twice = attributeGivenTwice(tag, element.size() + 1);
        !twice.empty()) {
        open_.emplace_back(element);  // named where the tag's own element stands
        problem("the start tag <" + std::string(element) + " gives its attribute " +
                    std::string(twice) + " twice",
                true);
        return;
    }
    const std::string_view parent =
        open_.empty() ? std::string_view() : std::string_view(open_.back());
    // identProgram names a program section. Its body is checked as generated when the name is one
    // of those given to the constructor.
    if (element == "identProgram") {
        const std::string name = attributeValue(tag, "name").value_or("");
        section_ = "section '" + name + "'";
        inDfb_ = false;
        generatedSection_ = std::find(generatedSections_.begin(), generatedSections_.end(), name) !=
                            generatedSections_.end();
    } else if (element == "FBSource") {
        section_ = "DFB '" + attributeValue(tag, "nameOfFBType").value_or("") + "'";
        inDfb_ = true;
        generatedSection_ = false;
        dfbLocals_.clear();
        dfbUses_.clear();
        dfbCallsSeen_.clear();
        dfbNamesSeen_.clear();
        dfbCallsRecent_ = {};
        dfbNamesRecent_ = {};
    } else if (element == "variables") {
        // Declared names are stored upper-cased, like the uses they are compared with, so names
        // match in any case.
        const std::string name = upperCase(attributeValue(tag, "name").value_or(""));
        // Only variables directly under a DFB's parameter or local sections count as its locals,
        // and those directly under dataBlock as globals; any others are not recorded.
        if (inDfb_ && variableSection(parent)) {
            dfbLocals_.insert(name);
        } else if (parent == "dataBlock") {
            globals_.insert(name);
        }
    } else if (element == "FFBBlock") {
        // A generated instance is recorded as a call, so inside a DFB it must be declared by that
        // DFB.
        const std::string instance = attributeValue(tag, "instanceName").value_or("");
        if (generatedName(instance)) {
            use(instance, true);
        }
    } else if (element == "STSource" || element == "ILSource") {
        // Comment and string state start afresh at each code element, so one left open does not
        // run into the next.
        inComment_ = false;
        stringQuote_ = 0;
    }
    if (!empty) {
        open_.emplace_back(element);
        inCode_ = codeElement(element);
    }
}

void ConvertedProjectCheck::endTagEnded(std::string_view name) {
    if (open_.empty()) {
        problem("</" + std::string(name) + "> closes no element", true);
        return;
    }
    if (open_.back() != name) {
        problem("</" + std::string(name) + "> ends <" + open_.back() + ">", true);
        return;
    }
    open_.pop_back();
    // After the pop, the enclosing element decides whether text is code again.
    inCode_ = !open_.empty() && codeElement(open_.back());
    if (name == "FBSource") {
        // A DFB sees its own variables; what the conversion declared for it must be among them.
        for (Use& use : dfbUses_) {
            if (dfbLocals_.count(use.upper) > 0) {
                continue;
            }
            // A call-like use that is not among the DFB's locals is a problem, reported at the
            // line where it was first used. Other uses may name globals and are kept for finish.
            if (use.ownScopeOnly) {
                if (!problem_) {
                    problem_ =
                        ProjectCheckProblem{use.lineNumber, use.where,
                                            use.name + " is used but not declared there", false};
                }
                // The DFB's sets are left as they stand: once problem_ is set, line reads no more
                // text.
                return;
            }
            globalUses_.push_back(std::move(use));
        }
        dfbUses_.clear();
        dfbLocals_.clear();
        dfbCallsSeen_.clear();
        dfbNamesSeen_.clear();
        dfbCallsRecent_ = {};
        dfbNamesRecent_ = {};
        inDfb_ = false;
    } else if (name == "program" || name == "SFCProgram") {
        generatedSection_ = false;
    }
}

void ConvertedProjectCheck::use(std::string_view name, bool ownScopeOnly) {
    // A name is checked where it is first used in its scope: the module's variables stand on
    // thousands of lines.
    ownScopeOnly = inDfb_ && ownScopeOnly;
    // The same few names come again and again; the last two are known without a lookup.
    RecentNames& recent =
        inDfb_ ? (ownScopeOnly ? dfbCallsRecent_ : dfbNamesRecent_) : globalNamesRecent_;
    // For example, with uses x, y, x the third one matches the recent pair, so no upper-casing or
    // set lookup is needed.
    if (name == recent.names[0] || name == recent.names[1]) {
        return;
    }
    recent.names[recent.next].assign(name);
    // next flips between 0 and 1, so the newer name overwrites the older of the two.
    recent.next ^= 1;
    upperInto(name, upper_);
    std::unordered_set<std::string>& seen =
        inDfb_ ? (ownScopeOnly ? dfbCallsSeen_ : dfbNamesSeen_) : globalNamesSeen_;
    // The seen set holds upper-cased names, so "iby_a" after "IBY_A" in the same scope is not
    // recorded twice.
    if (seen.count(upper_) > 0) {
        return;
    }
    seen.insert(upper_);
    // The Use keeps the place and line where the name was first met, which is what a problem about
    // it reports.
    Use found{std::string(name), upper_, where(), lineNumber_, ownScopeOnly};
    (inDfb_ ? dfbUses_ : globalUses_).push_back(std::move(found));
}

void ConvertedProjectCheck::code(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inComment_) {
            const std::size_t end = text.find("*)", i);
            if (end == std::string_view::npos) {
                return;
            }
            inComment_ = false;
            // i is set to the ')' of "*)", and the loop's increment moves past it.
            i = end + 1;
            continue;
        }
        if (stringQuote_ == 0 && !generatedSection_) {
            // Outside the generated sections only a comment, a string or a generated name
            // matters: the characters that start none are passed over, and a name is looked at
            // only where its "Y" stands behind a word's "IB" and before "_".
            while (i < text.size() && !mayMatter(text[i])) {
                ++i;
            }
            if (i == text.size()) {
                return;
            }
            if (text[i] == 'Y' || text[i] == 'y') {
                // In "x := IBY_Q1;" the scan stops at the 'Y'. "IB" stands before it, '_' after
                // it, and a blank before the 'I', so i goes back two to the 'I' and the name is
                // read whole. In "XIBY_" the 'X' before the 'I' makes it no name's start.
                const bool generated = i >= 2 && upper(text[i - 1]) == 'B' &&
                                       upper(text[i - 2]) == 'I' && i + 1 < text.size() &&
                                       text[i + 1] == '_' &&
                                       (i == 2 || !identifierChar(text[i - 3]));
                if (!generated) {
                    continue;
                }
                i -= 2;
            }
        }
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '&') {
            // The export writes quotes and brackets as entities; only a quote opens a string.
            const std::size_t end = text.find(';', i);
            // An '&' with no ';' on the line takes the rest of the line as the entity, which then
            // opens or closes no string.
            const std::string_view entity =
                end == std::string_view::npos ? text.substr(i) : text.substr(i, end + 1 - i);
            const char quote = entity == "&apos;" || entity == "&#39;"   ? '\''
                               : entity == "&quot;" || entity == "&#34;" ? '"'
                                                                         : '\0';
            if (quote != '\0' && (stringQuote_ == 0 || stringQuote_ == quote)) {
                // A quote entity of the string's own kind closes it. One of the other kind is
                // plain text inside the string.
                stringQuote_ = stringQuote_ == 0 ? quote : 0;
            }
            i += entity.size() - 1;
            continue;
        }
        if (stringQuote_ != 0) {
            if (c == '$') {
                ++i;  // "$'" is an apostrophe inside the string
            } else if (c == stringQuote_) {
                stringQuote_ = 0;
            }
            continue;
        }
        // "(*" opens a comment, and inComment_ carries it on to its "*)", on this line or a later
        // one.
        if (c == '(' && next == '*') {
            inComment_ = true;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            stringQuote_ = c;
            continue;
        }
        if (c >= '0' && c <= '9') {
            // A number, typed or based ("16#00FF", "1.5E3"): no name.
            while (i + 1 < text.size() && (identifierChar(text[i + 1]) || text[i + 1] == '#')) {
                ++i;
            }
            continue;
        }
        if (!identifierStart(c)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && identifierChar(text[end])) {
            ++end;
        }
        if (i > 0 && identifierChar(text[i - 1])) {
            i = end - 1;  // the rest of a name read from its middle
            continue;
        }
        const std::string_view name = text.substr(i, end - i);
        const char before = i > 0 ? text[i - 1] : ' ';
        std::size_t after = end;
        while (after < text.size() && blank(text[after])) {
            ++after;
        }
        const char behind = after < text.size() ? text[after] : ' ';
        // i moves to the name's last character, so the loop resumes right after the name.
        i = end - 1;
        // A member ("x.IW"), the type of a typed constant ("T#2s") and an element's text
        // after a "#" name no variable.
        if (before == '.' || before == '#' || behind == '#') {
            continue;
        }
        // A name followed by '(' is a call, with any blanks between them passed over.
        const bool call = behind == '(';
        if (generatedName(name)) {
            use(name, call);
        } else if (generatedSection_ && !call && (upperInto(name, upper_), !keyword(upper_))) {
            use(name, false);
        }
    }
}

std::optional<ProjectCheckProblem> ConvertedProjectCheck::finish() {
    // Structure is checked before names: a file cut off inside a tag or with elements left open
    // reports that first.
    if (!problem_ && markup_ != Markup::Text) {
        problem("the file ends inside a tag", true);
    }
    if (!problem_ && !open_.empty()) {
        problem("<" + open_.back() + "> is never closed", true);
    }
    // Uses outside any DFB, and DFB uses passed on as possible globals, are checked against the
    // data block's globals; the first one missing is reported.
    for (const Use& use : globalUses_) {
        if (problem_) {
            break;
        }
        if (globals_.count(use.upper) == 0) {
            problem_ = ProjectCheckProblem{use.lineNumber, use.where,
                                           use.name + " is used but not declared there", false};
        }
    }
    return problem_;
}

}  // namespace extractor
