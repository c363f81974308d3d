#pragma once

// The repository index as lines: one "<File DDXMLFile=... />" line per installed profile
// between the lines of its enclosing element, as this program writes it; other writers spell
// an entry over lines (index_elements.h reads them all). Entries are matched by their DDXMLFile
// value exactly (letter case aside, as the file system does), never by a part of the line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dtmrepo/intake/description_names.h"
#include "dtmrepo/parser/description_record.h"

namespace dtmrepo {

using IndexLines = std::vector<std::string>;

// The entry line of an install.
std::string indexEntryLine(const DescriptionRecord& record, const DescriptionNames& names);

// The value of the attribute `name` of the first start tag in a line or entry (in any spelling
// XML allows), its references read back; nothing when it has no such attribute.
std::optional<std::string> attributeValue(std::string_view line, std::string_view name);

// The DDXMLFile value of an entry line, its references read back; nothing for other lines.
std::optional<std::string> fileAttribute(std::string_view line);

bool namesFile(std::string_view line, std::string_view fileName);

// The index's lines with what stands inside comments ("<!-- ... -->", over lines or not) left
// out: an entry someone commented out by hand is no entry, for the DTM software nor here.
IndexLines outsideComments(const IndexLines& index);

// The line that ends the index's root element ("</DDXMLRepository>" in the DAV's index): the
// last one holding its end tag outside comments, when the tag stands there alone (blanks
// aside). Blank lines or comments, even one that quotes the end tag, may follow it. Nothing when
// the tag shares its line with other text, as in an index written on one line: there is no line to
// put an entry above.
std::optional<size_t> closingLineOf(const IndexLines& index);

struct MergeResult {
    IndexLines lines;
    bool matched = false;  // the file had an entry, which the new line replaced
    bool placed = false;   // false: the index has no line ending its root (`closingLineOf`)
};

// The index with the entry line in place of the file's entry (outside comments, over lines or
// not), or else just above the line that ends its root element.
MergeResult mergeEntry(const IndexLines& index, const std::string& entryLine,
                       std::string_view fileName);

struct RemovalResult {
    IndexLines lines;
    int removed = 0;
};

// The index without the file's entries, each taken out whole.
RemovalResult removeEntry(const IndexLines& index, std::string_view fileName);

struct RestoreResult {
    IndexLines lines;      // empty when the index has no lines
    bool changed = false;  // some entry of the install copy was missing from the index
    size_t keys = 0;       // entries found in the index
    // The DDXMLFile values of the missing entries added, and of those `restorable` turned down.
    std::vector<std::string> restored;
    std::vector<std::string> notRestored;
    // Start tags of the index and the install copy whose attributes were read: once each,
    // however long both are (the work a nested search would multiply).
    size_t attributeReads = 0;
};

// The current index whole, with the install copy's entry lines that it lacks added above the
// line that ends its root element (none when it has no such line): after a DTM upgrade the index
// holds entries the copy never knew. A missing entry comes back only when `restorable` (if given)
// says its files can be there.
RestoreResult restoreFromCopy(const IndexLines& index, const IndexLines& installCopy,
                              const std::function<bool(const std::string& entry)>& restorable = {});

// The report message (after "ERROR - ") when UTF-8 `name` cannot stand as a file name in the
// repository: empty, holding a character a Windows file name cannot hold, a control character,
// or one that the conversion to the ANSI code page changes (a look-alike that becomes a
// separator or a point, or a character the page lacks).
std::optional<std::string> checkRepositoryName(std::string_view name, std::string_view what);

}  // namespace dtmrepo
