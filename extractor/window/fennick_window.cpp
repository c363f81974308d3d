/*
 * Drives Fennick's main window. Before each message it re-reads the settings and checks
 * PowerShell, and once that check fails it handles nothing more. On creation it builds the menu
 * and the report edit. Each Paint rebuilds the report text from displayCode and puts it in the
 * edit. Menu commands change values_ and then invalidate the window, so the next Paint shows their
 * result.
 */
#include "extractor/window/fennick_window.h"

#include "extractor/convert_project.h"
#include "extractor/window/fennick_menu.h"
#include "extractor/window/fennick_settings.h"
#include "extractor/window/fennick_texts.h"
#include "parsers/file_name.h"
#include "toolshell/open_file_dialog.h"
#include "toolshell/report_edit.h"
#include "toolshell/running_job.h"
#include "toolshell/tool_settings.h"

namespace fennick {

namespace ui = platform::ui;

// quitting_ is latched. Once a check fails, every later message returns false without re-reading
// the settings, and no second failure box appears.
bool FennickWindow::checksBeforeMessage(ui::Window self) {
    if (quitting_) {
        return false;
    }
    // A box shown by the check runs its own message loop, which sends this window Paint and
    // Timer messages: they are handled without checking again.
    if (checking_) {
        return true;
    }
    checking_ = true;
    // The settings are read before the check because they supply the stored version texts. A known
    // version then lets checkPowerShell skip the probe.
    readFennickSettings(values_);
    const bool passed = checkPowerShell(values_, self);
    checking_ = false;
    quitting_ = !passed;
    return passed;
}

bool FennickWindow::handle(ui::Window self, const ui::Message& message) {
    if (!checksBeforeMessage(self)) {
        // The quit request is on its way; the window is left to the system until it ends.
        return false;
    }
    switch (message.kind) {
        case ui::MessageKind::Init:
            fennickBuildMenu(self, values_.ignore);
            toolshell::createReportEdit(self);
            return true;
        case ui::MessageKind::Destroy:
            ui::PostQuit(0);
            return true;
        case ui::MessageKind::Size:
            toolshell::fitReportEdit(message.width, message.height);
            return true;
        case ui::MessageKind::Paint:
            // The result is stored back into reportText. For displayCode 2, reportTextFor hands
            // that same text back, so the conversion's report stays on screen across repaints.
            values_.reportText = reportTextFor(values_);
            if (toolshell::reportEdit != nullptr) {
                ui::SetText(toolshell::reportEdit, values_.reportText);
            }
            return true;
        case ui::MessageKind::Command:
            command(self, message.id);
            // Invalidating after every command makes the following Paint show the text chosen by
            // the command's new displayCode.
            ui::Invalidate(self);
            return true;
        default:
            return false;
    }
}

void FennickWindow::command(ui::Window self, int id) {
    const std::string key = fennickSettingsKey();
    switch (id) {
        case IDM_OPEN_ZEF:
            openAndConvert(self);
            break;
        case IDM_EXIT:
            ui::PostClose(self);
            break;
        case IDM_IGNORE_NO:
            // The stored text and the active value are both set and written to the Ignore setting.
            // The re-read before the next message then finds the same value, and the menu marks
            // match it.
            values_.ignoreText.assign(1, '0');
            values_.ignore = values_.ignoreText;
            toolshell::writeRegistryString(key, "Ignore", values_.ignore);
            fennickMarkIgnoreItems(self, values_.ignore);
            // Code 20 makes the next Paint show "Do not ignore topo strings."
            values_.displayCode = 20;
            break;
        case IDM_IGNORE_YES:
            values_.ignoreText.assign(1, '1');
            values_.ignore = values_.ignoreText;
            toolshell::writeRegistryString(key, "Ignore", values_.ignore);
            fennickMarkIgnoreItems(self, values_.ignore);
            values_.displayCode = 21;
            break;
        case IDM_INSTRUCTIONS:
            values_.reportText = instructionsText();
            ui::ShowMessageBox(self, values_.reportText, values_.programName + ", Instructions",
                               ui::Buttons::Ok, ui::Icon::Information);
            break;
        case IDM_ABOUT:
            values_.reportText = aboutText(values_);
            ui::ShowMessageBox(self, values_.reportText, values_.programName + ", About",
                               ui::Buttons::Ok, ui::Icon::Information);
            break;
        default:
            break;
    }
}

void FennickWindow::openAndConvert(ui::Window self) {
    // displayCode is set before the dialog, so a cancelled dialog still shows " Original File = "
    // with an empty name, and nothing is converted.
    values_.displayCode = 2;
    values_.fileName = toolshell::openFileDialog(
        self, {{"ZEF Files, (*.ZEF)", "*.ZEF"}, {"All Files, (*.*)", "*.*"}},
        "TV&Q Fennick Utility");
    values_.reportText = "\r\n Original File = " + values_.fileName;
    if (values_.fileName.empty()) {
        return;
    }
    extractor::ConversionOptions options;
    options.fileName = values_.fileName;
    options.debugLevel = values_.debugLevel;
    options.ignore = values_.ignore;
    options.pcpMarkText = values_.pcpMarkText;
    options.owner = self;
    // Report text from the conversion goes straight into the edit. It is skipped when the edit was
    // never created.
    options.showReport = [](const std::string& text) {
        if (toolshell::reportEdit != nullptr) {
            ui::SetText(toolshell::reportEdit, text);
        }
    };
    {
        // PowerShell keeps the window from answering until the archives are written.
        const toolshell::RunningJob job(
            self, "Converting " + parsers::FileNameOf(values_.fileName) + "...");
        // The job lives only for this block, so it ends before the quit is posted.
        extractor::convertProject(options, values_.reportText);
    }
    // One conversion per run.
    ui::PostQuit(0);
}

}  // namespace fennick
