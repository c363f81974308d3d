/*
 * Checks the headless print job. Begin takes the script's "print" event and either opens a
 * character-cell page that is written to the named file, or reports Cancelled or Failed.
 * PrintReport places text in device units taken from Metrics, as a report would. The test reads
 * the page back as text rows and columns, and checks the transcript's begin, text and end lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "scratch_folder.h"
#include "tests/ui/ui_fixture.h"
#include "transcript.h"

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

// A report laid out the way the profile print does it: margins and lines in character cells.
void PrintReport(ui::PrintJob& job) {
    // Every position below is a whole number of character cells, so each text lands exactly on a
    // row and column of the text page.
    const ui::PrintMetrics m = job.Metrics();
    const int left = 10 * m.charWidth;
    // Row 5, then row 8 after three more and row 10 after two more: eleven rows, with rows 0 to 4,
    // 6, 7 and 9 left blank.
    int y = 5 * m.charHeight;
    job.Text(left, y, "Printed 12/09/26 22:41:00");
    const std::string name = "PMEKRT0302";
    // Right-aligned with a 10-cell margin: on a 96-column page the 10-character name starts at
    // column 76 and ends at column 86.
    job.Text(m.pageWidth - 10 * m.charWidth - static_cast<int>(name.size()) * m.charWidth, y, name);
    y += 3 * m.charHeight;
    const std::string title = "---- VEXIM Profile ----";
    // Centred by integer division: (96 - 23) / 2 = 36 blank columns before the 23-character title.
    job.Text((m.pageWidth - static_cast<int>(title.size()) * m.charWidth) / 2, y, title);
    y += 2 * m.charHeight;
    job.Text(left, y, "Profile: a.vxf");
}

TEST(UiPrint, RendersThePageToTheScriptsFile) {
    const test_common::ScratchFolder folder("ui-print");
    const fs::path page = folder / "page.txt";
    ui::headless::StartSession("print \"" + page.string() + "\"\n");
    {
        ui::PrintJob job;
        ASSERT_EQ(job.Begin(nullptr, "VEXIM Profile"), ui::PrintJob::Start::Printing);
        PrintReport(job);
        const ui::PrintMetrics m = job.Metrics();
        EXPECT_GT(m.charWidth, 1);
        EXPECT_GT(m.charHeight, m.charWidth);  // catches rows and columns swapped
        EXPECT_EQ(m.pageWidth % m.charWidth, 0);
    }  // the page ends with the job
    const auto lines = test_common::ReadTranscript(page);
    ASSERT_EQ(lines.size(), 11u);
    for (int blank : {0, 1, 2, 3, 4, 6, 7, 9}) {
        EXPECT_EQ(lines[blank], "") << blank;
    }
    const std::string dateLine = std::string(10, ' ') + "Printed 12/09/26 22:41:00";
    EXPECT_EQ(lines[5].substr(0, dateLine.size()), dateLine);
    EXPECT_EQ(lines[5].substr(lines[5].size() - 10), "PMEKRT0302");  // right-aligned
    // The row ends at the last character written; no blanks pad it out to the page width.
    EXPECT_EQ(lines[5].size(), 96u - 10u);
    EXPECT_EQ(lines[8], std::string((96 - 23) / 2, ' ') + "---- VEXIM Profile ----");
    EXPECT_EQ(lines[10], std::string(10, ' ') + "Profile: a.vxf");
    EXPECT_EQ(test_common::TranscriptLines(ui::headless::Transcript()),
              (std::vector<std::string>{
                  "print begin \"VEXIM Profile\" -> \"" + page.string() + "\"",
                  "print \"Printed 12/09/26 22:41:00\"", "print \"PMEKRT0302\"",
                  "print \"---- VEXIM Profile ----\"", "print \"Profile: a.vxf\"", "print end"}));
}

TEST(UiPrint, CancelledFailedOrUnansweredPrintsNothing) {
    struct Case {
        const char* script;
        ui::PrintJob::Start start;
        const char* transcript;
    };
    const Case cases[] = {
        {"print cancel", ui::PrintJob::Start::Cancelled, "print cancel\n"},
        {"", ui::PrintJob::Start::Cancelled, "print cancel\n"},
        {"answer OK", ui::PrintJob::Start::Cancelled, "print cancel\n"},
        {"print fail", ui::PrintJob::Start::Failed, "print failed\n"},
    };
    for (const auto& c : cases) {
        ui::headless::StartSession(c.script);
        ui::PrintJob job;
        EXPECT_EQ(job.Begin(nullptr, "VEXIM Profile"), c.start) << c.script;
        // Text and End after a Begin that did not print add nothing to the transcript, as each
        // expected line shows.
        job.Text(0, 0, "lost");
        job.End();
        EXPECT_EQ(ui::headless::Transcript(), c.transcript) << c.script;
    }
}

}  // namespace
