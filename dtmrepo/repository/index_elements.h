#pragma once

// The entries of the repository index as an XML parser reads them: every element (File in the
// DAV's index) whose start tag has a DDXMLFile attribute, outside comments, CDATA sections and
// processing instructions, in any spelling XML allows. This program writes each entry on one
// line; an XML formatter or another tool writes one attribute per line, single quotes, blanks
// around "=", or "</File>" on the line after. Each entry is known by where it stands in the
// index, so that a change replaces or removes it whole and leaves what shares its lines (a
// comment opened behind it, another entry) as it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dtmrepo {

struct IndexElement {
    // Where it stands in the index's lines joined by "\n": from its "<" to behind its "/>" or
    // the ">" of its end tag.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t lastLine = 0;  // the line (from 0) its end stands on
    std::string file;          // the DDXMLFile value, its references read
};

class IndexText {
  public:
    // `lines` must outlive the reading.
    explicit IndexText(const std::vector<std::string>& lines);
    explicit IndexText(std::vector<std::string>&&) = delete;

    const std::vector<IndexElement>& entries() const { return entries_; }
    // The entry's text from its "<" to its end, over lines or not.
    std::string_view textOf(const IndexElement& entry) const;
    // Start tags whose attributes were read: once each, however long the index.
    std::size_t tagsRead() const { return tagsRead_; }

    // The index's lines with entries replaced or removed: each pair names an entry (its place in
    // `entries()`, the pairs in that order) and its new text, an index line such as the install
    // writes, or "" to remove it. An entry that has its lines to itself (blanks aside) takes them
    // along; one that shares a line with other text is cut out of it, and the rest of the line
    // stays.
    std::vector<std::string> edited(
        const std::vector<std::pair<std::size_t, std::string>>& edits) const;

    // The entry as lines to put into another index: its text, led by the blanks it stood
    // behind on its first line (two blanks when it shared that line).
    std::vector<std::string> linesOf(const IndexElement& entry) const;

  private:
    const std::vector<std::string>* lines_;
    std::string text_;
    std::vector<IndexElement> entries_;
    std::size_t tagsRead_ = 0;
};

}  // namespace dtmrepo
