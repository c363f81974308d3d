/*
 * Fennick's entry point: leftovers of killed runs are swept first, then the command line is split
 * into archive paths. When there are any, each is converted in batch mode without a window, and
 * the exit code tells whether all of them succeeded. Otherwise the common controls are set up and
 * the tool shell runs the main window, whose procedure hands every message to a FennickWindow
 * built on the same FennickValues.
 */
#include "extractor/window/fennick_main.h"

#include <algorithm>

#include "extractor/convert_project.h"
#include "extractor/window/fennick_values.h"
#include "extractor/window/fennick_window.h"
#include "platform/command_line.h"
#include "platform/ui.h"
#include "platform/whole_path.h"
#include "toolshell/ascii_case.h"
#include "toolshell/tool_window.h"
#include "toolshell/work_folder.h"

namespace fennick {

namespace ui = platform::ui;

// Trims blanks and tabs at both ends, then drops one pair of enclosing double quotes: ` "C:\My
// Files\a.zef" ` gives C:\My Files\a.zef. A lone quote, or a quote at only one end, stays in the
// text.
std::string batchArchivePath(std::string commandLine) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!commandLine.empty() && blank(commandLine.back())) {
        commandLine.pop_back();
    }
    std::size_t start = 0;
    while (start < commandLine.size() && blank(commandLine[start])) {
        ++start;
    }
    commandLine.erase(0, start);
    if (commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"') {
        commandLine = commandLine.substr(1, commandLine.size() - 2);
    }
    return commandLine;
}

std::vector<std::string> batchArchivePaths(const std::string& commandLine) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < commandLine.size();) {
        const char c = commandLine[at];
        if (c == ' ' || c == '\t') {
            ++at;
        } else if (c == '"') {
            const std::size_t close = commandLine.find('"', at + 1);
            // An unclosed quote discards every word read so far, so the whole line goes to
            // batchArchivePath as one path.
            if (close == std::string::npos) {
                words.clear();
                break;
            }
            words.push_back(commandLine.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < commandLine.size() && commandLine[end] != ' ' &&
                   commandLine[end] != '\t' && commandLine[end] != '"') {
                ++end;
            }
            words.push_back(commandLine.substr(at, end - at));
            at = end;
        }
    }
    const auto isArchive = [](const std::string& word) {
        // The extension is compared without case, and something must stand before it: a bare
        // ".zef" does not count as an archive name.
        return word.size() > 4 && toolshell::upperCase(word.substr(word.size() - 4)) == ".ZEF";
    };
    // The line is taken apart into several archives only when every word is an archive name. An
    // unquoted C:\My Files\a.zef splits into C:\My and Files\a.zef; the first is no archive, so
    // the whole line is read as one path instead.
    if (words.size() > 1 && std::all_of(words.begin(), words.end(), isArchive)) {
        return words;
    }
    const std::string path = batchArchivePath(commandLine);
    return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
}

int fennickMain(int argc, char** argv) {
    // What runs that were killed left goes at the next start.
    toolshell::WorkFolder::sweepLeftovers("fennick");
    FennickValues values;
    // A path the code page cannot carry is refused by the name Fennick would have opened.
    const std::string commandLine = platform::ProgramArguments(argc, argv, batchArchivePaths);
    const std::vector<std::string> archives = batchArchivePaths(commandLine);
    if (!archives.empty()) {
        // Archives dropped on the program together are converted one after the other.
        bool converted = true;
        for (const std::string& archive : archives) {
            // The names beside the archive are made from its folder as a text, which a path
            // relative to a drive's current folder does not give.
            values.fileName = platform::WholePath(archive);
            extractor::ConversionOptions options;
            options.fileName = values.fileName;
            options.debugLevel = values.debugLevel;
            options.ignore = values.ignore;
            options.batch = true;
            options.pcpMarkText = values.pcpMarkText;
            // convertProject runs before the &&, so a failed archive does not stop the ones after
            // it; the exit code is 1 if any of them failed.
            converted = extractor::convertProject(options, values.reportText) && converted;
        }
        return converted ? 0 : 1;
    }
    ui::InitCommonControlClasses();
    FennickWindow window(values);
    toolshell::ToolWindowSpec spec;
    spec.programName = values.programName;
    spec.revisionDate = values.revisionDate;
    spec.procedure = [&window](ui::Window self, const ui::Message& message) {
        return window.handle(self, message);
    };
    return toolshell::toolWinMain(spec);
}

}  // namespace fennick
