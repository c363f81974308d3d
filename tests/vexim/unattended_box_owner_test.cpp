// Whose boxes vexim shows when run from its command line: the main dialog starts the download
// in its Init, before it is ever shown, so a box over it would belong to a window no one sees
// (no taskbar button, and one click elsewhere buries it while a script waits for it). Before the
// progress dialog is up such a box stands on its own; while it is up, the box belongs to it.

#include <gtest/gtest.h>

#include "tests/vexim/vexim_fixture.h"
#include "transcript.h"

namespace {

class VeximBoxOwner : public vexim_test::VeximTest {
  protected:
    // The boxes with their owners, as the transcript names them.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const std::string& line : test_common::TranscriptLines(Transcript())) {
            if (line.rfind("msgbox", 0) == 0)
                boxes.push_back(line);
        }
        return boxes;
    }
};

TEST_F(VeximBoxOwner, AnUnattendedRunsBoxesBelongToNoHiddenDialog) {
    const std::string file = WriteSampleObject("sample.vxo");
    const std::string refused = "127.0.0.1:" + std::to_string(RefusingPort());
    const struct {
        std::string line;
        std::string box;
    } cases[] = {
        // Before any window is shown: a box of its own.
        {"1 missing COM1:",
         "msgbox \"Can't open file\" \"missing\\nnor missing.vxo\" icon stop -> OK"},
        // While the progress dialog is up: over it.
        {"1 " + file + " " + refused + " 1 -T5",
         "msgbox \"VEXIM Error\" \"Can't open TCP connection to " + refused +
             "\" icon stop over \"sample.vxo - Downloading File\" -> OK"},
    };
    for (const auto& c : cases) {
        RunVexim(c.line);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.line;
    }
}

// The same box from the dialog the user works in belongs to that dialog.
TEST_F(VeximBoxOwner, AnInteractiveRunsBoxBelongsToTheMainDialog) {
    RunVexim("-Fmissing", "command 1053\n");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{
                  "msgbox \"Can't open file\" \"missing\\nnor missing.vxo\" icon stop over \"ZKRT "
                  "File Downloader - 03Dec2020\" -> OK"});
}

// A question the download asks from the dialog (a program that never confirms its halt) belongs to
// the progress dialog the user watches, not to the main dialog beneath it, where a click on the
// progress dialog would bury it.
TEST_F(VeximBoxOwner, ADownloadsQuestionBelongsToTheProgressDialog) {
    const uint16_t port = StartModule({"--status-stuck", "1"});
    ASSERT_NE(port, 0);
    SaveStartSettings([&] { LinkToModule(port); });
    const std::string file = WriteSampleObject("sample.vxo");

    EXPECT_EQ(RunVexim("-F" + file, "command 1053\nanswer No\ncommand 1\n"), 16) << Transcript();

    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty()) << Transcript();
    EXPECT_EQ(boxes.front().rfind("msgbox \"File loader\" ", 0), 0u) << boxes.front();
    EXPECT_NE(boxes.front().find(" over \"sample.vxo - Downloading File\" -> No"),
              std::string::npos)
        << boxes.front();
}

}  // namespace
