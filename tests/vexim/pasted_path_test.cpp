// A path pasted into the file box with its quotes (Explorer's "Copy as path") is the file inside
// them from the moment it is pasted: Program Info lists it and the title names it, with no
// quote left over, before any download.

#include <gtest/gtest.h>

#include <string>

#include "downloader/dialogs/vexim_resource.h"
#include "downloader/settings/settings.h"
#include "platform/ui.h"
#include "vexim_fixture.h"

namespace {

namespace ui = platform::ui;

class VeximPastedPath : public vexim_test::VeximTest {};

TEST_F(VeximPastedPath, IsListedAndTitledAsTheFileInsideTheQuotes) {
    WriteSampleObject("pasted.vxo");
    const std::string path = TempPath("pasted.vxo");
    LoadDefaultSettings(nullptr);
    loadOptions.profileName.clear();
    int rows = -1;
    RunMainDialogObserved(
        "text 1004 " + vexim_test::Quoted("\"" + path + "\"") + "\nactivate 0\n",
        [&rows](ui::Window self, const ui::Message& message) {
            if (message.kind == ui::MessageKind::Command && message.id == IDC_FILE_BOX) {
                rows = ui::ListRowCount(self, IDC_PROGRAM_INFO_LIST);
            }
        });
    EXPECT_GT(rows, 0) << Transcript();
    EXPECT_EQ(TranscriptLines("title").back(),
              "title \"pasted.vxo - ZKRT File Downloader - 03Dec2020\"")
        << Transcript();
}

}  // namespace
