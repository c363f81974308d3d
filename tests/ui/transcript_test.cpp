/*
 * Records the acts of a dialog run: help shown, dialog opened and ended, title, progress, status
 * and exit, each as one transcript line in the order they happen. RegisterAll makes the fixture's
 * Job dialog known before the session starts. The script's single command then ends the dialog
 * through the kIdOk branch.
 */
#include "transcript.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace ui = platform::ui;
using namespace ui_fixture;

// The acts a test reads back: one line each, in the order they happen.
TEST(UiTranscript, RecordsEachObservableAct) {
    RegisterAll();
    ui::headless::StartSession("command 1\n");
    ui::ShowHelp("vexim.chm");
    const int result =
        ui::RunDialog(kJobDialog, nullptr, [](ui::Window self, const ui::Message& m) {
            if (m.kind == ui::MessageKind::Init) {
                ui::SetTitle(self, "prog - Downloading File");
                ui::SetProgressRange(self, kProgressBar, 0, 100);
                ui::SetProgress(self, kProgressBar, 40);
                // With the range 0..100, 250 is recorded as 100 and -3 as 0.
                ui::SetProgress(self, kProgressBar, 250);  // a bar stays inside its range
                ui::SetProgress(self, kProgressBar, -3);
                // After the range changes to 1..10, a value of 0 is recorded as 1.
                ui::SetProgressRange(self, kProgressBar, 1, 10);
                ui::SetProgress(self, kProgressBar, 0);
                // The tab is written escaped as \t in the status line.
                ui::ShowStatus(self, kStatusLine, "Connecting via COM1:\tdrop 1");
                ui::SetItemText(self, 1033, "Downloading prog\r\nCOM1: drop 1");  // not an act
            }
            // This branch is how the scripted "command 1" ends the dialog with result 0, recorded
            // as "end 104 0".
            if (m.kind == ui::MessageKind::Command && m.id == ui::kIdOk) {
                ui::EndDialog(self, 0);
            }
            return true;
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ui::RecordExit(16), 16);
    EXPECT_EQ(test_common::TranscriptLines(ui::headless::Transcript()),
              (std::vector<std::string>{
                  "help \"vexim.chm\"", "open 104 \"Job\"", "title \"prog - Downloading File\"",
                  "progress 40", "progress 100", "progress 0", "progress 1",
                  "status \"Connecting via COM1:\\tdrop 1\"", "end 104 0", "exit 16"}));
}

}  // namespace
