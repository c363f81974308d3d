// File > Rebuild .txt from Unity Pro .XSY: a description file is written beside the export,
// named after its device variable.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "dtmrepo/intake/xsy_rebuild.h"
#include "dtmrepo/repository/index_lines.h"
#include "dtmrepo/text_files.h"
#include "dtmrepo/window/brondel_messages.h"
#include "dtmrepo/window/commands.h"
#include "dtmrepo/window/shown_text.h"
#include "parsers/file_name.h"
#include "platform/ansi_path.h"
#include "toolshell/open_file_dialog.h"
#include "toolshell/work_folder.h"

namespace dtmrepo {

namespace ui = platform::ui;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> missingDirection(const std::vector<std::string>& lines) {
    const auto holds = [&lines](const std::string& heading) {
        return std::find(lines.begin(), lines.end(), heading) != lines.end();
    };
    if (!holds("varHeading,\t\tInputVars")) {
        return "input";
    }
    if (!holds("varHeading,\t\tOutputVars")) {
        return "output";
    }
    return std::nullopt;
}

}  // namespace

void rebuildCommand(BrondelState& state) {
    state.currentFile.clear();
    state.currentFile = toolshell::openFileDialog(
        state.mainWindow, {{"XSY Files, (*.XSY)", "*.XSY"}, {"All Files, (*.*)", "*.*"}},
        "Rebuild .txt from Unity Pro .XSY");
    ui::Invalidate(state.mainWindow);
    if (state.currentFile.empty()) {
        state.reportText.clear();
        showOutcome(state, 14);
        return;
    }
    // The description is written where the export lies: the folder part keeps its separator,
    // and the name is appended to it as it stands. The open dialog gives the whole path, so a
    // ":" after the last folder is part of the export's own name (as a POSIX name may hold
    // one), never a drive to cut at.
    const std::string folder =
        parsers::FolderOf(state.currentFile, parsers::PathSeparators::FoldersOnly);
    state.reportText = "\r\n  sourcepath= " + folder;
    std::ifstream xsy(platform::PathFromAnsi(state.currentFile), std::ios::binary);
    if (!xsy) {
        showOpenFailure(state.mainWindow, 1, state.currentFile, false, 2);
        showOutcome(state, 14);
        return;
    }
    state.reportText += "\r\n  searching " + state.currentFile;
    XsyRebuild rebuilt = rebuildFromVariablesExport(xsy, folder, state.revisionDate);
    state.errorCount = rebuilt.errorCount;
    if (rebuilt.rootName.empty()) {
        state.reportText += rebuilt.report;
        showOutcome(state, 14);
        return;
    }
    // The device variable is export text (UTF-8); the file name is in the system's code page.
    const std::string fileRoot = platform::AnsiFromUtf8(rebuilt.rootName);
    const std::string output = folder + fileRoot + ".txt";
    if (auto problem = checkRepositoryName(rebuilt.rootName, "the device variable's name")) {
        state.reportText += rebuilt.report + "\r\n   ERROR - " + *problem;
        ++state.errorCount;
        showOutcome(state, 14);
        return;
    }
    // A description without an input or an output assembly installs with every later offset
    // wrong: none is written, and the report says which part the export lacked.
    if (auto missing = missingDirection(rebuilt.lines)) {
        state.reportText += rebuilt.report + "\r\n   ERROR - the export holds no " + *missing +
                            " member with a comment, so no description was written to " + output;
        ++state.errorCount;
        showOutcome(state, 14);
        return;
    }
    const fs::path outputPath = platform::PathFromAnsi(output);
    std::error_code error;
    if (fs::exists(outputPath, error) &&
        !confirm(state.mainWindow, "'OK' to Replace " + fileRoot, "Replace")) {
        // The existing description stays as it is.
        state.reportText += rebuilt.report.substr(0, rebuilt.reportAtOutput) +
                            "\r\n  Cancelled Building: " + output;
        showOutcome(state, 14);
        return;
    }
    state.reportText += rebuilt.report;
    // A rebuild killed before its move leaves its staging file beside the export: it is listed
    // in the run's work folder, and the next run removes it (and nothing else of that name).
    toolshell::WorkFolder work("brondel");
    const StagingListing listing(work);
    if (!writeTextFileLines(outputPath, rebuilt.lines)) {
        showOpenFailure(state.mainWindow, 2, output, true, 3);
    } else {
        state.reportText += "\r\n  Wrote " + output;
    }
    showOutcome(state, 14);
}

}  // namespace dtmrepo
