// A path reaches the programs only in the Windows ANSI code page. Here the code page of a Western
// Windows system (1252) stands for that conversion ($CALVENTO_ANSI_CODE_PAGE): a path whose
// folder or file name holds a letter the page lacks is refused with a message that names that
// folder or file, never passed on as the page's best fit; every path the page holds passes as
// before, and with no code page standing in (Linux itself) every path passes.

#include "platform/path_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/command_line.h"

namespace {

constexpr const char* kPageVariable = "CALVENTO_ANSI_CODE_PAGE";

std::string Refused(const std::string& named) {
    return named +
           "\" holds characters this Windows cannot pass to the program: rename or move it.";
}

class PathEntry : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv(kPageVariable, "1252", 1); }
    void TearDown() override { ::unsetenv(kPageVariable); }
};

struct Row {
    const char* path;
    std::string refusal;  // empty: the path passes
};

TEST_F(PathEntry, APathTheCodePageCannotCarryIsRefusedNamingItsFolderOrFile) {
    const Row rows[] = {
        // Ł, ź and ł are not in the Western page: the outermost folder holding them is named.
        {"C:\\Plant Data\\\u0141\u00F3d\u017A Linia\\Stacja P\u00F3\u0142noc.SVC",
         Refused("The folder \"C:\\Plant Data\\\u0141\u00F3d\u017A Linia")},
        {"C:\\Plant Data\\Linia\\Stacja P\u00F3\u0142noc.SVC",
         Refused("The file \"C:\\Plant Data\\Linia\\Stacja P\u00F3\u0142noc.SVC")},
        {"C:\\Plant Data\\\u015Eeker\\", Refused("The folder \"C:\\Plant Data\\\u015Eeker")},
        {"/tmp/run.dir/\u0141\u00F3d\u017A/Plant Line.zef",
         Refused("The folder \"/tmp/run.dir/\u0141\u00F3d\u017A")},
        {"\\\\server\\\u30DD\u30F3\u30D7\\x.zef",
         Refused("The folder \"\\\\server\\\u30DD\u30F3\u30D7")},
        // A look-alike the page would best-fit to a separator is no exception.
        {"C:\\a\uFF0Fb.zef", Refused("The file \"C:\\a\uFF0Fb.zef")},
        // Bytes that are no UTF-8 convert to nothing.
        {"C:\\Plant\xC3.zef", Refused("The file \"C:\\Plant\xC3.zef")},
        // What the page holds passes as it always did.
        {"C:\\Plant Data\\\u00D6lpumpe 2\\Caf\u00E9 \u2013 Nord \u20AC.SVC", ""},
        {"C:\\Plant Data\\Plant Line.zef", ""},
        {"Plant Line.zef", ""},
        {"C:\\Plant Data\\", ""},
        {"\\\\server\\share\\x.zef", ""},
        {"/tmp/run.dir/\u00D6lpumpe 2/plant.SVC", ""},
        {"Pump\u2026 \u0160koda \u0152uvre \u0178", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::PathEntryRefusal(row.path), row.refusal) << row.path;
    }
}

TEST_F(PathEntry, WithoutACodePageStandingInEveryPathPasses) {
    ::unsetenv(kPageVariable);
    for (const char* path :
         {"C:\\Plant Data\\\u0141\u00F3d\u017A Linia\\Stacja P\u00F3\u0142noc.SVC",
          "/tmp/\u30DD\u30F3\u30D7/x.zef", "C:\\Plant\xC3.zef"}) {
        EXPECT_EQ(platform::PathEntryRefusal(path), "") << path;
        EXPECT_TRUE(platform::ReachesProgramExactly(path)) << path;
    }
}

TEST_F(PathEntry, ACommandLineIsRefusedAtTheArgumentThePageCannotCarry) {
    const Row rows[] = {
        {"\"C:\\Plant Data\\\u0141\u00F3d\u017A Linia\\Plant Line.zef\"",
         Refused("The folder \"C:\\Plant Data\\\u0141\u00F3d\u017A Linia")},
        {"1 \"C:\\Plant Data\\P\u00F3\u0142noc.vxo\" 127.0.0.1:502 1 -A",
         Refused("The file \"C:\\Plant Data\\P\u00F3\u0142noc.vxo")},
        {"1 C:\\x\\\u0141\u00F3d\u017A.vxo\tCOM3: 1 -A",
         Refused("The file \"C:\\x\\\u0141\u00F3d\u017A.vxo")},
        // A switch that names a file: the refusal names the path, not the switch letters.
        {"1 plant.vxo COM3: 1 \"-UC:\\Plant Data\\\u0141\u00F3d\u017A Linia\\Linia.vxf\"",
         Refused("The folder \"C:\\Plant Data\\\u0141\u00F3d\u017A Linia")},
        {"1 plant.vxo COM3: 1 /FC:\\x\\\u0141\u00F3d\u017A.vxo",
         Refused("The file \"C:\\x\\\u0141\u00F3d\u017A.vxo")},
        {"1 plant.vxo COM3: 1 -p\u0141\u00F3d\u017A.vxf",
         Refused("The file \"\u0141\u00F3d\u017A.vxf")},
        {"\"C:\\Plant Data\\\u00D6lpumpe 2\\Plant Line.zef\"", ""},
        {"1 plant.vxo COM3: 1 -A -M19200,E,8,1", ""},
        {"1 plant.vxo COM3: 1 -A \"-UC:\\Plant Data\\\u00D6lpumpe 2\\Linia.vxf\" -", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::CommandLineRefusal(row.path), row.refusal) << row.path;
    }
}

// The program ends with the exit code its refused command lines give, after the box.
TEST_F(PathEntry, AProgramGivenSuchAPathEndsWithOneAfterTheBox) {
    char program[] = "fennick";
    char path[] = "C:\\Plant Data\\\u0141\u00F3d\u017A Linia\\Plant Line.zef";
    char* argv[] = {program, path, nullptr};
    EXPECT_EXIT(platform::ProgramArguments(2, argv), ::testing::ExitedWithCode(1),
                "msgbox \"Unsupported characters\" \"The folder \\\\\"C:.*Linia\\\\\" holds "
                "characters this Windows cannot pass to the program: rename or move it.\" icon "
                "stop");
    char neighbour[] = "C:\\Plant Data\\\u00D6lpumpe 2\\Plant Line.zef";
    argv[1] = neighbour;
    EXPECT_EQ(platform::ProgramArguments(2, argv),
              "\"C:\\Plant Data\\\u00D6lpumpe 2\\Plant Line.zef\"");
}

}  // namespace
