#include "converter/conversion/project_passes.h"

#include <string>
#include <vector>

#include "converter/conversion/inventory_line.h"
#include "converter/conversion/rewrite_line.h"
#include "converter/format/element_lines.h"
#include "toolshell/text_lines.h"

namespace vornick {
namespace {

// Each of the text's lines (split at "\n") with CR LF.
void writeLines(std::ostream& out, std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            toolshell::writeTextLine(out, text.substr(start));
            return;
        }
        toolshell::writeTextLine(out, text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void takeInventory(std::istream& project, Inventory& inventory, ConversionLog& log) {
    ElementLineReader reader(project);
    std::string line;
    while (reader.next(line)) {
        takeInventoryLine(inventory, line, log);
    }
    log.say("");
    log.say("");
}

std::optional<IoddtFailure> matchIoddtVariables(std::istream& project, const Inventory& inventory,
                                                IoddtMatch& match, std::string_view xefReadFilename,
                                                ConversionLog& log) {
    ElementLineReader reader(project);
    std::string line;
    while (reader.next(line)) {
        // The pass counts the line it takes; a tag gathered over lines ends on the last of them.
        match.lineNumber = reader.lineNumber() - 1;
        if (auto failed = matchIoddtLine(match, inventory, line, xefReadFilename, log)) {
            return failed;
        }
    }
    if (auto failed = finishIoddtMatch(match, inventory, xefReadFilename, log)) {
        return failed;
    }
    log.say("");
    log.say("");
    return std::nullopt;
}

void rewriteProject(std::istream& project, std::ostream& rewritten, const Inventory& inventory,
                    RewriteState& state, ConversionLog& log) {
    // A start tag wrapped over lines is rewritten whole, so its attributes are read together,
    // and written back over the lines it came on.
    ElementLineReader reader(project, ElementLineReader::Comments::Kept);
    std::string line;
    std::vector<std::string> out;
    while (reader.next(line)) {
        out.clear();
        // The pass counts the lines it takes, as the file numbers them.
        state.lineNumber = reader.lineNumber() - 1;
        rewriteProjectLine(state, inventory, std::move(line), out, log);
        for (const std::string& written : out) {
            writeLines(rewritten, written);
        }
        // The next line is read into the storage of this one, not into a new allocation.
        if (!out.empty()) {
            line = std::move(out.back());
        }
    }
}

}  // namespace vornick
