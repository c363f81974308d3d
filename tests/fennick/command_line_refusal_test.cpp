// A path the Windows code page cannot carry is refused by the name Fennick would have opened:
// the folder or file of the whole path, also when the path comes without quotes and holds
// blanks, as Explorer and many batch files pass it. Here the Western code page (1252) stands
// for the conversion ($CALVENTO_ANSI_CODE_PAGE).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "extractor/window/fennick_main.h"
#include "platform/command_line.h"

namespace {

std::string Refused(const std::string& named) {
    return named +
           "\" holds characters this Windows cannot pass to the program: rename or move it.";
}

class FennickCommandLine : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1); }
    void TearDown() override { ::unsetenv("CALVENTO_ANSI_CODE_PAGE"); }
};

TEST_F(FennickCommandLine, ARefusalNamesTheFolderOrFileOfTheWholePath) {
    const std::string polish = "C:\\Plant Data\\\u0141\u00F3d\u017A Linia";
    const struct {
        std::string line;
        std::string refusal;  // empty: the line passes
    } rows[] = {
        // Without quotes the line is one path, blanks and all: its folder is named, not a piece
        // between two blanks.
        {polish + "\\Plant Line.zef", Refused("The folder \"" + polish)},
        {"\"" + polish + "\\Plant Line.zef\"", Refused("The folder \"" + polish)},
        {"  " + polish + "\\Plant Line.zef  ", Refused("The folder \"" + polish)},
        {"C:\\Plant Data\\Plant \u0141\u00F3d\u017A.zef",
         Refused("The file \"C:\\Plant Data\\Plant \u0141\u00F3d\u017A.zef")},
        // Archives dropped together: each is checked as the one it is.
        {"\"C:\\Plant Data\\Ost.zef\" \"" + polish + "\\West.zef\"",
         Refused("The folder \"" + polish)},
        // What the page holds passes.
        {"C:\\Plant Data\\\u00D6lpumpe 2\\Plant Line.zef", ""},
        {"\"C:\\a\\Ost.zef\" \"C:\\b\\West.zef\"", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::CommandLineRefusal(row.line, fennick::batchArchivePaths), row.refusal)
            << row.line;
    }
}

}  // namespace
