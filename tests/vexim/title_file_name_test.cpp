// The file name that vexim's titles show for the path in the file box: the main dialog's title
// while it is inactive and the progress dialog's. Windows takes "/" for "\", so a path typed with
// either names the same file and shows the same name.

#include <gtest/gtest.h>

#include "downloader/dialogs/progress_dialog.h"
#include "downloader/settings/settings.h"
#include "tests/vexim/vexim_fixture.h"

namespace {

namespace ui = platform::ui;

class VeximTitleFileName : public vexim_test::VeximTest {};

TEST_F(VeximTitleFileName, BothTitlesNameTheFileAfterTheLastSeparator) {
    const struct {
        std::string path;
        std::string mainName;
        std::string progressName;
    } cases[] = {
        {"C:\\work\\prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:/work/prog.vxo", "prog.vxo", "prog.vxo"},
        {"work/prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:\\work/prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:prog.vxo", "prog.vxo", "prog.vxo"},
        // The main dialog's title keeps a name whose only separator is its first character.
        {"\\prog.vxo", "\\prog.vxo", "prog.vxo"},
        {"/prog.vxo", "/prog.vxo", "prog.vxo"},
    };
    const uint16_t refused = RefusingPort();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LoadDefaultSettings(nullptr);
        loadOptions.fileName = c.path;
        RunMainDialogObserved("activate 0\n", [](ui::Window, const ui::Message&) {});
        EXPECT_EQ(
            TranscriptLines("title").back(),
            "title " + vexim_test::Quoted(c.mainName + " - ZKRT File Downloader - 03Dec2020"));

        // The progress dialog names the file before it connects; the refused link ends it.
        LinkToModule(refused);
        loadOptions.fileName = c.path;
        StartUi("");
        EXPECT_FALSE(RunDownloadDialog(nullptr));
        EXPECT_EQ(TranscriptLines("title").front(),
                  "title " + vexim_test::Quoted(c.progressName + " - Downloading File"));
    }
}

}  // namespace
