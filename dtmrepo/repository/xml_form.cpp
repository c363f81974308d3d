/*
 * Checks well-formedness in one forward pass: FormReader keeps a position, a stack of open element
 * names, whether the root and a document type were seen, and the first fault, which every later
 * step checks before going on. problem() skips a leading declaration, then calls step() until the
 * end or a fault; step() hands each '<' to markup(), which picks a comment, processing
 * instruction, CDATA, document type, end tag or start tag. xmlFormProblem runs one reader per
 * call.
 */
#include "dtmrepo/repository/xml_form.h"

#include <algorithm>
#include <set>
#include <vector>

namespace dtmrepo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Any byte from 0x80 up counts, so a UTF-8 name passes byte by byte without being decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || byte >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A one-pass reader of the text; the first fault stops it.
class FormReader {
  public:
    explicit FormReader(std::string_view text) : text_(text) {}

    std::optional<std::string> problem() {
        // A UTF-8 byte order mark is skipped, so a declaration right after it still counts as the
        // start.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            at_ = 3;
        }
        // The declaration is only recognised here, at the start and followed by a blank;
        // "<?xml-stylesheet" is not matched and goes through markup() as an ordinary processing
        // instruction.
        if (text_.substr(at_, 5) == "<?xml" && at_ + 5 < text_.size() && isBlank(text_[at_ + 5])) {
            if (!skipPast("?>")) {
                return fault("the XML declaration does not end");
            }
        }
        while (!fault_ && at_ < text_.size()) {
            step();
        }
        if (fault_) {
            return fault_;
        }
        if (!open_.empty()) {
            return fault("the element <" + open_.back() + "> is not closed");
        }
        if (!rootSeen_) {
            return fault("there is no root element");
        }
        return std::nullopt;
    }

  private:
    std::string fault(const std::string& what) {
        const size_t end = std::min(at_, text_.size());
        const auto line =
            1 + std::count(text_.begin(), text_.begin() + static_cast<long>(end), '\n');
        return "line " + std::to_string(line) + ": " + what;
    }

    void fail(const std::string& what) {
        if (!fault_) {
            fault_ = fault(what);
        }
    }

    bool startsWith(std::string_view prefix) const {
        return text_.substr(at_, prefix.size()) == prefix;
    }

    bool skipPast(std::string_view end) {
        const size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) {
            return false;
        }
        at_ = found + end.size();
        return true;
    }

    std::string name() {
        const size_t start = at_;
        if (at_ >= text_.size() || !isNameStart(text_[at_])) {
            return {};
        }
        while (at_ < text_.size() && isNameChar(text_[at_])) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) {
            ++at_;
        }
    }

    // At "&": a character or entity reference.
    void reference() {
        // The reference runs from '&' to the next ';'; with no ';' the body is empty and the '&'
        // is refused. "&#x41;" and "&#65;" pass; "&#x;" fails as it has no digits.
        const size_t end = text_.find(';', at_);
        const std::string_view body = end == std::string_view::npos
                                          ? std::string_view()
                                          : text_.substr(at_ + 1, end - at_ - 1);
        bool good = false;
        if (body.size() > 1 && body[0] == '#') {
            // Only a lowercase 'x' marks hexadecimal: "&#X41;" is judged as decimal and fails on
            // the 'X'.
            const bool hex = body[1] == 'x';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            good = !digits.empty() &&
                   digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                       std::string_view::npos;
        } else if (!body.empty()) {
            // Once a document type was seen, any entity whose name starts like a name is accepted;
            // its declaration is not checked.
            const std::string entity(body);
            // Without a document type only the five predefined entities exist.
            good = entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" ||
                   entity == "apos" || (doctypeSeen_ && isNameStart(entity[0]));
        }
        if (!good) {
            fail("'&' that is no reference");
            return;
        }
        // The position moves past ';' only on success; on a fault it stays at '&', which gives the
        // reported line.
        at_ = end + 1;
    }

    void step() {
        const char c = text_[at_];
        if (c == '<') {
            markup();
        } else if (c == '&') {
            if (open_.empty()) {
                fail("text outside the root element");
                return;
            }
            reference();
        } else if (c == '>' && at_ >= 2 && text_.substr(at_ - 2, 3) == "]]>") {
            fail("']]>' in text");
        } else {
            if (open_.empty() && !isBlank(c)) {
                fail("text outside the root element");
                return;
            }
            ++at_;
        }
    }

    void markup() {
        if (startsWith("<!--")) {
            at_ += 4;
            // The first "--" after the opening must begin "-->": "<!-- a -- b -->" fails, as "--"
            // may not stand inside a comment.
            const size_t end = text_.find("--", at_);
            if (end == std::string_view::npos || text_.substr(end, 3) != "-->") {
                fail("a comment that does not end with '-->'");
                return;
            }
            at_ = end + 3;
        } else if (startsWith("<?")) {
            at_ += 2;
            const std::string target = name();
            std::string lower = target;
            // Setting bit 0x20 lowercases ASCII letters, so "XML" and "Xml" also match the
            // reserved target, refused anywhere after the start.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char ch) { return static_cast<char>(ch | 0x20); });
            if (target.empty() || lower == "xml") {
                fail(target.empty() ? "a processing instruction without a name"
                                    : "an XML declaration that is not at the start");
                return;
            }
            if (!skipPast("?>")) {
                fail("a processing instruction that does not end");
            }
        } else if (startsWith("<![CDATA[")) {
            // CDATA is character data, so it is refused outside the root; its content is skipped
            // unchecked up to the first "]]>".
            if (open_.empty()) {
                fail("text outside the root element");
                return;
            }
            if (!skipPast("]]>")) {
                fail("a CDATA section that does not end");
            }
        } else if (startsWith("<!DOCTYPE")) {
            doctype();
        } else if (startsWith("</")) {
            endTag();
        } else {
            startTag();
        }
    }

    void doctype() {
        if (rootSeen_ || doctypeSeen_) {
            fail("a document type where none may stand");
            return;
        }
        doctypeSeen_ = true;
        int depth = 0;
        char quote = 0;
        // Starts one past '<' and looks for the '>' that ends it, ignoring one inside quotes or
        // inside the bracketed subset: in <!DOCTYPE r [<!ENTITY e "x">]> the first '>' is at depth
        // 1.
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                ++at_;
                return;
            }
        }
        fail("a document type that does not end");
    }

    void endTag() {
        at_ += 2;
        const std::string tag = name();
        // Blanks may stand between the name and '>', as in "</a >", but not before the name.
        skipBlanks();
        if (tag.empty() || !startsWith(">")) {
            fail("a malformed end tag");
            return;
        }
        if (open_.empty() || open_.back() != tag) {
            fail(open_.empty() ? "the end tag </" + tag + "> closes no element"
                               : "the end tag </" + tag + "> closes <" + open_.back() + ">");
            return;
        }
        open_.pop_back();
        ++at_;
    }

    void startTag() {
        ++at_;
        const std::string tag = name();
        if (tag.empty()) {
            fail("'<' that starts no tag");
            return;
        }
        // The stack is empty only before the root or after it closed; with the root seen, this is
        // a second top-level element.
        if (open_.empty() && rootSeen_) {
            fail("a second root element <" + tag + ">");
            return;
        }
        std::set<std::string> attributes;
        for (;;) {
            const size_t before = at_;
            skipBlanks();
            // Records whether blanks preceded this spot, since an attribute needs them: <a
            // x="1"y="2"> fails at y.
            const bool blankBefore = at_ > before;
            if (startsWith("/>")) {
                at_ += 2;
                // A self-closing element is complete, so it marks the root as seen without being
                // pushed.
                rootSeen_ = true;
                return;
            }
            if (startsWith(">")) {
                ++at_;
                rootSeen_ = true;
                open_.push_back(tag);
                return;
            }
            const std::string attribute = name();
            // An attribute follows a blank.
            if (attribute.empty() || !blankBefore) {
                fail("a malformed tag <" + tag + ">");
                return;
            }
            // The set holds this tag's attribute names: <a x="1" x="2"> is refused.
            if (!attributes.insert(attribute).second) {
                fail("the attribute " + attribute + " given twice in <" + tag + ">");
                return;
            }
            skipBlanks();
            if (!startsWith("=")) {
                fail("the attribute " + attribute + " without a value in <" + tag + ">");
                return;
            }
            ++at_;
            skipBlanks();
            if (!attributeValue(tag)) {
                return;
            }
        }
    }

    bool attributeValue(const std::string& tag) {
        // The opening quote, ' or ", is the one that ends the value, so the other may appear
        // inside it.
        const char quote = at_ < text_.size() ? text_[at_] : '\0';
        if (quote != '"' && quote != '\'') {
            fail("an attribute value without quotes in <" + tag + ">");
            return false;
        }
        for (++at_; at_ < text_.size() && text_[at_] != quote;) {
            if (text_[at_] == '<') {
                fail("'<' in an attribute value of <" + tag + ">");
                return false;
            }
            if (text_[at_] == '&') {
                reference();
                if (fault_) {
                    return false;
                }
            } else {
                ++at_;
            }
        }
        if (at_ >= text_.size()) {
            fail("an attribute value that does not end in <" + tag + ">");
            return false;
        }
        ++at_;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
    bool doctypeSeen_ = false;
    std::optional<std::string> fault_;
};

}  // namespace

std::optional<std::string> xmlFormProblem(std::string_view text) {
    return FormReader(text).problem();
}

}  // namespace dtmrepo
