// What Brondel reads from the DAV's repository, which other programs write too: the index
// lines (tree entries, install merge, removal, restore) and the installed profiles the tree
// summarises, over arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dtmrepo/repository/index_elements.h"
#include "dtmrepo/repository/index_encoding.h"
#include "dtmrepo/repository/index_entries.h"
#include "dtmrepo/repository/index_lines.h"
#include "dtmrepo/repository/profile_summary.h"
#include "dtmrepo/repository/tree_items.h"
#include "dtmrepo/repository/xml_form.h"
#include "dtmrepo/text_files.h"
#include "toolshell/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    std::string line;
    while (toolshell::readTextLine(in, line))
        lines.push_back(line);

    // The index in the encoding it declares: what is read is written back the same.
    const dtmrepo::IndexReading reading =
        dtmrepo::decodeIndex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (reading.index && reading.index->form.encoding != dtmrepo::IndexForm::Encoding::Ascii) {
        const auto again =
            dtmrepo::decodeIndex(dtmrepo::encodeIndex(reading.index->lines, reading.index->form));
        if (!again.index || again.index->lines != reading.index->lines)
            __builtin_trap();
    }

    // The same lines as a profile: the tree's items of one entry.
    dtmrepo::ProfileScanner scanner;
    for (const std::string& text : lines)
        scanner.line(text);
    if (scanner.summary().members.size() > dtmrepo::summaryCapacity)
        __builtin_trap();
    const auto items = dtmrepo::entryTreeItems("key", "Ver 1", scanner.summary());
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].parent >= static_cast<int>(i) || (i > 0 && items[i].parent < 0))
            __builtin_trap();
    }

    // As an index: its entries, and the three changes made to it.
    std::string someFile = "A.XML";
    for (const std::string& text : lines) {
        dtmrepo::IndexEntry entry;
        if (dtmrepo::readIndexEntry(text, entry) && !entry.fileName.empty())
            someFile = entry.fileName;
    }
    const bool wellFormed =
        !dtmrepo::xmlFormProblem(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto merged = dtmrepo::mergeEntry(lines, "  <File DDXMLFile=\"A.XML\"/>", someFile);
    const auto closing = dtmrepo::closingLineOf(lines);
    // An entry has a place only above the line that ends the root.
    if (merged.placed != closing.has_value() ||
        (merged.placed && merged.lines.size() > lines.size() + 1))
        __builtin_trap();
    // A well-formed index stays well-formed with a new entry line where it is placed. (An entry
    // replaced in place may have shared its line with other markup: the install checks the
    // whole new index before it writes it.)
    if (merged.placed && !merged.matched && wellFormed &&
        dtmrepo::xmlFormProblem(dtmrepo::textWithLineEnds(merged.lines)))
        __builtin_trap();
    // The entries as an XML parser finds them, over lines or not: in order, apart, each a tag.
    const dtmrepo::IndexText text(lines);
    size_t behind = 0;
    for (const dtmrepo::IndexElement& entry : text.entries()) {
        if (entry.begin < behind || entry.end <= entry.begin || text.textOf(entry)[0] != '<' ||
            entry.lastLine >= lines.size())
            __builtin_trap();
        behind = entry.end;
    }
    // A removal takes the file's entries whole: none is left, and no line is added.
    const auto removal = dtmrepo::removeEntry(lines, someFile);
    if (removal.lines.size() > lines.size() || (removal.removed == 0 && removal.lines != lines))
        __builtin_trap();
    if (wellFormed && dtmrepo::removeEntry(removal.lines, someFile).removed != 0)
        __builtin_trap();
    // Every index line stays, in its order; entries of the copy may join above the line that
    // ends the root, and nothing is restored into an index without one.
    const auto restored = dtmrepo::restoreFromCopy(lines, merged.lines);
    if (!closing) {
        if (!restored.lines.empty() || restored.changed)
            __builtin_trap();
        return 0;
    }
    if (restored.lines.size() < lines.size() ||
        restored.lines.size() > lines.size() + merged.lines.size() + restored.restored.size())
        __builtin_trap();
    const size_t added = restored.lines.size() - lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (restored.lines[i < *closing ? i : i + added] != lines[i])
            __builtin_trap();
    }
    return 0;
}
