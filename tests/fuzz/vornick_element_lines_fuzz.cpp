// Vornick's reader of project-file lines as elements: over any text it ends and takes every line
// once. Keeping comments, it gives back exactly the text it read (tags gathered over lines keep
// their line ends, nothing is lost or added); leaving them out, the same where the text holds no
// comment or CDATA section.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "converter/format/element_lines.h"
#include "toolshell/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream physicalIn(text);
    std::string physical;
    std::string physicalJoined;
    int physicalLines = 0;
    for (std::string line; toolshell::readTextLine(physicalIn, line); ++physicalLines) {
        physicalJoined += (physicalLines > 0 ? "\n" : "") + line;
    }

    for (const auto comments : {vornick::ElementLineReader::Comments::LeftOut,
                                vornick::ElementLineReader::Comments::Kept}) {
        std::istringstream in(text);
        vornick::ElementLineReader reader(in, comments);
        std::string logicalJoined;
        int logicalLines = 0;
        int lastNumber = 0;
        for (std::string line; reader.next(line); ++logicalLines) {
            // Each line takes at least one line of the file.
            if (reader.lineNumber() <= lastNumber) {
                __builtin_trap();
            }
            lastNumber = reader.lineNumber();
            logicalJoined += (logicalLines > 0 ? "\n" : "") + line;
        }
        if (reader.lineNumber() != physicalLines) {
            __builtin_trap();
        }
        const bool whole =
            comments == vornick::ElementLineReader::Comments::Kept ||
            (text.find("<!--") == std::string::npos && text.find("<![CDATA[") == std::string::npos);
        if (whole && logicalJoined != physicalJoined) {
            __builtin_trap();
        }
    }
    return 0;
}
