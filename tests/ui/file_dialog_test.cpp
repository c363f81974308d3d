#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "scratch_folder.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

class UiFileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        existing_ = (folder_ / "prog.vxo").string();
        std::FILE* f = std::fopen(existing_.c_str(), "w");
        std::fclose(f);
        options_.title = "File to Transfer to ZKRT";
        options_.filters = {{"KRT Object", "*.vxo;*.vxl"}, {"All Files", "*.*"}};
        options_.mustExist = true;
    }
    void TearDown() override {
        ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
        fs::current_path(start_);
    }
    fs::path start_ = fs::current_path();
    test_common::ScratchFolder folder_{"ui-file-dialog"};
    std::string existing_;
    ui::FileDialogOptions options_;
};

TEST_F(UiFileDialog, ReturnsTheScriptsPath) {
    ui::headless::StartSession("file \"" + existing_ + "\"");
    EXPECT_EQ(ui::OpenFileDialog(nullptr, options_), existing_);
    EXPECT_EQ(ui::headless::Transcript(),
              "file \"File to Transfer to ZKRT\" -> \"" + existing_ + "\"\n");
}

// Open pressed on the name the dialog offers: that name, refused like a typed one when the
// file must exist and does not.
TEST_F(UiFileDialog, OfferedNameIsTakenAsItStands) {
    options_.initialPath = existing_;
    ui::headless::StartSession("file offered");
    EXPECT_EQ(ui::OpenFileDialog(nullptr, options_), existing_);
    options_.initialPath = (folder_ / "prog").string();
    ui::headless::StartSession("file offered");
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, options_).has_value());
    ui::headless::StartSession("file offered");
    EXPECT_EQ(ui::SaveFileDialog(nullptr, options_), options_.initialPath);
}

TEST_F(UiFileDialog, CancelledOrUnansweredGivesNothing) {
    for (const char* script : {"file cancel", "", "command 2"}) {
        ui::headless::StartSession(script);
        EXPECT_FALSE(ui::OpenFileDialog(nullptr, options_).has_value()) << script;
        EXPECT_EQ(ui::headless::Transcript(), "file \"File to Transfer to ZKRT\" -> cancel\n")
            << script;
    }
}

TEST_F(UiFileDialog, RefusesWhatTheSystemDialogWouldRefuse) {
    const std::string missing = (folder_ / "missing.vxo").string();
    ui::headless::StartSession("file \"" + missing + "\"");
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, options_).has_value());
    // A save dialog takes a file that does not exist yet.
    ui::headless::StartSession("file \"" + missing + "\"");
    EXPECT_EQ(ui::SaveFileDialog(nullptr, options_), missing);
    // A path longer than the buffer cannot be chosen.
    options_.maxLength = existing_.size() - 1;
    ui::headless::StartSession("file \"" + existing_ + "\"");
    EXPECT_FALSE(ui::OpenFileDialog(nullptr, options_).has_value());
    options_.maxLength = existing_.size();
    ui::headless::StartSession("file \"" + existing_ + "\"");
    EXPECT_EQ(ui::OpenFileDialog(nullptr, options_), existing_);
}

TEST_F(UiFileDialog, ChangesTheCurrentFolderOnlyWhenAsked) {
    ui::headless::StartSession("file \"" + existing_ + "\"");
    ASSERT_TRUE(ui::OpenFileDialog(nullptr, options_).has_value());
    EXPECT_EQ(fs::current_path(), start_);
    options_.keepDirectory = false;
    ui::headless::StartSession("file \"" + existing_ + "\"");
    ASSERT_TRUE(ui::OpenFileDialog(nullptr, options_).has_value());
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(folder_.path()));
}

// A file under a folder whose name the Windows code page cannot carry (here the Western page
// stands for the conversion) is refused in the dialog with a box naming that folder, and the
// dialog opens again: the user chooses another file or cancels. A name the page holds is taken
// as it always was.
TEST_F(UiFileDialog, APathTheCodePageCannotCarryIsRefusedAndTheDialogOpensAgain) {
    const fs::path polish = folder_ / "Plant Data" / "\u0141\u00F3d\u017A Linia";
    const fs::path western = folder_ / "Plant Data" / "\u00D6lpumpe 2";
    for (const fs::path& made : {polish, western}) {
        fs::create_directories(made);
        std::FILE* f = std::fopen((made / "Stacja.SVC").c_str(), "w");
        std::fclose(f);
    }
    const std::string refused = (polish / "Stacja.SVC").string();
    const std::string taken = (western / "Stacja.SVC").string();
    const std::string box =
        "msgbox \"Unsupported characters\" \"The folder \\\"" + polish.string() +
        "\\\" holds characters this Windows cannot pass to the program: rename or move it.\" "
        "icon stop -> OK\n";
    ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
    struct Rows {
        bool save;
        std::string second;  // the script's answer to the dialog shown again
        std::optional<std::string> chosen;
    };
    for (const Rows& row : {Rows{false, "\"" + taken + "\"", taken}, Rows{false, "cancel", {}},
                            Rows{true, "\"" + taken + "\"", taken}}) {
        ui::headless::StartSession("file \"" + refused + "\"\nfile " + row.second);
        EXPECT_EQ(row.save ? ui::SaveFileDialog(nullptr, options_)
                           : ui::OpenFileDialog(nullptr, options_),
                  row.chosen)
            << row.second;
        EXPECT_EQ(ui::headless::Transcript(),
                  "file \"File to Transfer to ZKRT\" -> \"" + refused + "\"\n" + box +
                      "file \"File to Transfer to ZKRT\" -> " + row.second + "\n")
            << row.second;
    }
    // The neighbour the page holds, and the same folder with no code page standing in.
    for (const bool standIn : {true, false}) {
        if (!standIn) {
            ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
        }
        const std::string path = standIn ? taken : refused;
        ui::headless::StartSession("file \"" + path + "\"");
        EXPECT_EQ(ui::OpenFileDialog(nullptr, options_), path);
    }
}

}  // namespace
