// vexim's file box takes a typed, pasted or completed path. A path the Windows code page cannot
// carry exactly (here the Western page stands for the conversion) is refused as it enters the
// field: a box names its folder or file, and the program reads the field's earlier text, never
// the page's best fit. Paths the page holds are taken as before.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "parsers/ui_quote.h"
#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "tests/ui/ui_fixture.h"
#include "transcript.h"

namespace {

namespace ui = platform::ui;
using namespace ui_fixture;

class UiFileBox : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAll();
        ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
    }
    void TearDown() override { ::unsetenv("CALVENTO_ANSI_CODE_PAGE"); }

    // Runs the main dialog with its file box, typing each text in turn; what the program read
    // at each change.
    std::vector<std::string> Type(const std::vector<std::string>& texts) {
        std::string script;
        for (const std::string& text : texts) {
            script += "text 1004 " + ui::QuoteText(text) + "\n";
        }
        ui::headless::StartSession(script + "command 2\n");
        std::vector<std::string> read;
        ui::RunDialog(kMainDialog, nullptr, [&read](ui::Window self, const ui::Message& m) {
            if (m.kind == ui::MessageKind::Init) {
                ui::EnableFileAutoComplete(self, kFileBox);
            } else if (m.kind == ui::MessageKind::Command && m.id == kFileBox) {
                read.push_back(ui::GetItemText(self, kFileBox));
            } else if (m.kind == ui::MessageKind::Command && m.id == ui::kIdCancel) {
                ui::EndDialog(self, 0);
            }
            return true;
        });
        return read;
    }
};

TEST_F(UiFileBox, APathTheCodePageCannotCarryIsRefusedAsItEntersTheField) {
    const std::string western = "C:\\Plant Data\\\u00D6lpumpe 2\\prog.vxo";
    const std::string polish = "C:\\Plant Data\\\u0141\u00F3d\u017A Linia\\prog.vxo";
    EXPECT_EQ(Type({western, polish, "prog"}),
              (std::vector<std::string>{western, western, "prog"}));
    const std::string box =
        "msgbox \"Unsupported characters\" \"The folder \\\"C:\\\\Plant "
        "Data\\\\\u0141\u00F3d\u017A Linia\\\" holds characters this Windows cannot pass to the "
        "program: rename or move it.\" icon stop over \"Main \\\"quoted\\\"\" -> OK";
    const std::vector<std::string> lines = test_common::TranscriptLines(ui::headless::Transcript());
    EXPECT_NE(std::find(lines.begin(), lines.end(), box), lines.end())
        << ui::headless::Transcript();
    // With no code page standing in, the field takes the path as it stands.
    ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
    EXPECT_EQ(Type({polish}), std::vector<std::string>{polish});
}

// Explorer's "Copy as path" puts the path between quotes: the field shows the path inside them,
// so whatever reads the field (vexim's titles, its Program Info) finds the file, with or
// without a blank pasted beside the quotes. A quote at one end only is no pair and stays as
// typed.
TEST_F(UiFileBox, APathPastedWithItsQuotesIsThePathInsideThem) {
    const std::string path = "C:\\Plant Data\\\u00D6lpumpe 2\\prog.vxo";
    const struct {
        std::string typed;
        std::string read;
    } rows[] = {
        {"\"" + path + "\"", path},
        {path, path},
        {"\"" + path, "\"" + path},
        {path + "\"", path + "\""},
        {"\"", "\""},
        {"", ""},
        // Copied from a mail or a document with the blank beside it: still the path inside.
        {"\"" + path + "\" ", path},
        {" \"" + path + "\"", path},
        {"\t\"" + path + "\"  ", path},
        // Without quotes a blank is the user's, typed on the way to "Plant Data": kept.
        {"C:\\Plant ", "C:\\Plant "},
        {" " + path, " " + path},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Type({row.typed}), std::vector<std::string>{row.read}) << row.typed;
    }
}

}  // namespace
