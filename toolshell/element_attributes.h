#pragma once

// Reading the elements of a project file (unitpro.xef) line by line, as an XML parser reads
// their start tags: an attribute is found by its whole name wherever it stands among the others,
// its value in double or single quotes, with blanks (tabs, line ends) around "=". Control Expert
// writes one element per line with double quotes in a fixed order; other exports and hand edits
// reorder the attributes, quote them singly, and wrap a tag over lines. A caller that meets a tag
// cut at its line's end gathers the next lines (startTagEnd says when it is complete) and reads
// the gathered text. XML comments hold no elements. Fennick and Vornick read the same files, so
// they read them through this one reader.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolshell {

// Where an attribute's value stands in the text it was read from: `at` is its first character
// (behind the opening quote), `length` runs to the closing quote. The value is as written, its
// entities undecoded, so a rewrite can replace it in place.
struct AttributeValueSpan {
    std::size_t at = 0;
    std::size_t length = 0;
};

// The value of the attribute `name` of the first start tag in `text` that has it; compared by
// the whole name, case-sensitively ("name" is not the end of "typeName" nor the start of
// "name2"). Text that does not begin (after blanks) with "<" is read as the rest of a start tag
// whose start was on an earlier line. Attributes inside XML comments, end tags, processing
// instructions and CDATA sections are not read. None when no tag holds it, or when its value
// breaks off (no closing quote).
std::optional<AttributeValueSpan> findAttribute(std::string_view text, std::string_view name);

// The attribute's value as written (entities undecoded); empty when the text lacks it.
std::string_view rawAttribute(std::string_view text, std::string_view name);

// The attribute's value with its entities decoded and its tabs and line ends read as blanks, as an
// XML parser gives it; none when the text lacks it.
std::optional<std::string> attributeValue(std::string_view text, std::string_view name);

// The entities a project file writes in attribute values and texts: &lt; &gt; &amp; &quot;
// &apos; and numeric references (&#39; &#x27;), the latter as UTF-8. An ampersand that starts
// none of these stays as it is.
std::string decodeEntities(std::string_view text);

// The text with "&", "<", ">", '"' and "'" written as entities, fit to stand in a quoted value.
std::string encodeEntities(std::string_view text);

// The index just behind the ">" that ends the start tag (or the "/>" of an empty element) whose
// "<" is at `open`; a ">" inside a quoted value does not end it. None when the text ends first:
// the tag goes on on a later line.
std::optional<std::size_t> startTagEnd(std::string_view text, std::size_t open);

// One start tag of the text: its element name and the whole tag from "<" to ">".
struct StartTag {
    std::string_view element;
    std::string_view text;
    std::size_t at = 0;  // where its "<" stands in the text read
};

// Every complete start tag of the element `element` (whole name, case-sensitive) in the text, in
// order, XML comments and CDATA sections skipped. A tag cut by the end of the text is not given;
// `cutTag`, when given, is set true when one was.
std::vector<StartTag> startTags(std::string_view text, std::string_view element,
                                bool* cutTag = nullptr);

// For a reader of its own (Brondel's index entries, whatever their element): behind the name
// that starts at `at`, and behind the markup at `at` that holds no elements (a comment, CDATA
// section, processing instruction or declaration; the text's end when it is cut there), none
// when `at` starts no such markup. Read as the functions above read them.
std::size_t elementNameEnd(std::string_view text, std::size_t at);
std::optional<std::size_t> behindMarkup(std::string_view text, std::size_t at);

// True when the text holds a start tag of the element (whole name) outside comments, whether or
// not the tag is complete.
bool opensElement(std::string_view text, std::string_view element);

}  // namespace toolshell
