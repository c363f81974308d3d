// The repository tree built from a repository folder: index entries, their profiles'
// assemblies and members, and the faults of missing files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/dtmrepo/brondel_fixture.h"
#include "tests/dtmrepo/description_fixture.h"
#include "tests/dtmrepo/profile_fixture.h"

namespace {

namespace fs = std::filesystem;
using dtmrepo_test::BrondelHarness;
using dtmrepo_test::indexLine;
using dtmrepo_test::Lines;
using dtmrepo_test::ProfileMember;

// Profiles live in the DDXMLRepository folder below the Unity path, so the tests can check the
// paths that error boxes name.
std::string profilePath(const std::string& unity, const std::string& name) {
    return (fs::path(unity) / "DDXMLRepository" / name).string();
}

// Each entry becomes a root node with its version, an input and an output byte-count node, and
// under those its assemblies and their members. Each tree line gives its node number and, after
// "under", its parent's.
TEST(DtmRepositoryTree, EntriesShowAssembliesAndMembers) {
    const std::string unity = dtmrepo_test::freshFolder("tree");
    // The comment line between the entries matches no entry, so the tree shows only two roots, 0
    // and 16.
    dtmrepo_test::writeIndex(
        unity, {indexLine("PME KRT 0302_Pump.XML", "2.10", "PME KRT 0302_Pump"),
                "  <!-- a line without an entry -->", indexLine("A_v1_00.XML", "1.00", "A_v1_00")});
    // The second field of each member is the assembly it belongs to. The empty last field has no
    // value, and the tree shows it as N/A.
    const std::vector<ProfileMember> members = {
        {"Status", 1, "WORD", 0, 0, 0, "1000"}, {"Pad", 1, "WORD", 0, 0, 0, "1001"},
        {"Temp", 1, "REAL", 0, 0, 0, ""},       {"Status2", 3, "WORD", 0, 0, 0, "1003"},
        {"Count", 3, "DINT", 0, 0, 0, "1004"},  {"Flag", 2, "BYTE", 0, 0, 0, "1005"},
        {"Small", 2, "INT", 0, 0, 0, "1006"},   {"Arr", 2, "WORD", 0, 1, 4, "1007"},
        {"Str", 2, "STRING", 8, 0, 0, "1011"},
    };
    // Assemblies 1 and 3 land under the input node and 2 under the output node. In the expected
    // lines Instance is 9910 plus Path in hex (101 gives x271B) and File is 57999 plus Path.
    dtmrepo_test::writeFile(profilePath(unity, "PME KRT 0302_Pump.XML"),
                            dtmrepo_test::fileText(dtmrepo_test::profileLines(
                                {{101, 102, "10", "20"}, {103, 104, "50", "60"}}, members)));
    // An empty profile still gives a root with zero byte counts.
    dtmrepo_test::writeFile(profilePath(unity, "A_v1_00.XML"),
                            dtmrepo_test::fileText(dtmrepo_test::profileLines({{}}, {})));

    // The Unity path ends in a separator here but not at 486, so both spellings are exercised.
    BrondelHarness harness(unity, unity + "/");
    const auto run = harness.run("close\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.linesStartingWith("msgbox"), Lines{});
    // Offsets add up member sizes in order. Assembly 1 has WORD 2 + WORD 2 + REAL 4 = 8, assembly
    // 3 has WORD 2 + DINT 4 = 6, and the input node shows 8 + 6 = 14. A DINT is shown as four
    // bytes and an INT as two.
    EXPECT_EQ(run.linesStartingWith("tree "),
              (Lines{
                  "tree 1001 0 \"PME KRT 0302_Pump\"",
                  "tree 1001 1 under 0 \"Ver 2.10\"",
                  "tree 1001 2 under 0 \"Input Byte Count = 14 (86)\"",
                  "tree 1001 3 under 2 \"assemblyID = 1, Path = 101, Instance = x271B, File = "
                  "58100, RPI = 10, Byte Count = 8 (80)\"",
                  "tree 1001 4 under 3 \"Status,  WORD,  1000,  0\"",
                  "tree 1001 5 under 3 \"Pad,  WORD,  1001,  2\"",
                  "tree 1001 6 under 3 \"Temp,  REAL,  N/A,  4\"",
                  "tree 1001 7 under 2 \"assemblyID = 3, Path = 103, Instance = x271D, File = "
                  "58102, RPI = 50, Byte Count = 6\"",
                  "tree 1001 8 under 7 \"Status2,  WORD,  1003,  0\"",
                  "tree 1001 9 under 7 \"Count,  ARRAY[0..3] of BYTE,  1004,  2\"",
                  "tree 1001 10 under 0 \"Output Byte Count = 19 (45)\"",
                  "tree 1001 11 under 10 \"assemblyID = 2, Path = 102, Instance = x271C, File = "
                  "58101, RPI = 20, Byte Count = 19 (45)\"",
                  "tree 1001 12 under 11 \"Flag,  BYTE,  1005,  0\"",
                  "tree 1001 13 under 11 \"Small,  ARRAY[0..1] of BYTE,  1006,  1\"",
                  // Subrange 1 to 4 of WORD counts (4 + 1) x 2 bytes.
                  "tree 1001 14 under 11 \"Arr,  ARRAY[0..9] of BYTE,  1007,  3\"",
                  "tree 1001 15 under 11 \"Str,  STRING[8],  1011,  13\"",
                  "tree 1001 16 \"A_v1_00\"",
                  "tree 1001 17 under 16 \"Ver 1.00\"",
                  "tree 1001 18 under 16 \"Input Byte Count = 0 (72)\"",
                  "tree 1001 19 under 16 \"Output Byte Count = 0 (26)\"",
              }));
}

// Each spelling gets a fresh folder, so no earlier run's index can be found instead.
TEST(DtmRepositoryTree, TheIndexIsFoundWhateverTheCaseOfItsName) {
    for (const std::string name :
         {"DDXMLRepository.XML", "DDXMLRepository.xml", "ddxmlrepository.Xml"}) {
        const std::string unity = dtmrepo_test::freshFolder("case");
        dtmrepo_test::writeIndex(unity, {indexLine("B.XML", "1", "B")}, name);
        // The index names B.XML but the profile is written as b.xml, so the profile lookup must
        // ignore case too.
        dtmrepo_test::writeFile(profilePath(unity, "b.xml"),
                                dtmrepo_test::fileText(dtmrepo_test::profileLines({{}}, {})));
        BrondelHarness harness(unity, unity);
        const auto run = harness.run("close\n");
        EXPECT_EQ(run.linesStartingWith("msgbox"), Lines{}) << name;
        EXPECT_EQ(run.linesStartingWith("tree 1001 0 ").size(), 1u) << name;
    }
}

// The same harness runs twice. First there is no index at all, then there is an index whose
// profile is missing. The entry must still reach the tree.
TEST(DtmRepositoryTree, MissingFilesAreReportedAndTheTreeGoesOn) {
    const std::string unity = dtmrepo_test::freshFolder("missing");
    BrondelHarness noIndex(unity, unity + "/");
    const auto empty = noIndex.run("close\n");
    const std::string index =
        (fs::path(unity) / "DDXMLRepository" / "DDXMLRepository.XML").string();
    // The first start on a machine whose DAV lies elsewhere: the box says which setting names
    // the folder, under which key, and what the folder must hold. It comes while the window is
    // made, before it is shown: it stands on its own, with no hidden window owning it.
    const Lines boxes = empty.linesStartingWith("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string box = boxes[0];
    // The box must start with error 28 and file number 1, so a match further inside the text would
    // not pass.
    EXPECT_EQ(box.rfind("msgbox \"OK\" \"(28) Unable to open " + index + " For INPUT as 1", 0), 0u)
        << box;
    for (const std::string& part :
         Lines{"setting UnityPath under HKEY_CURRENT_USER", "VADADOZAVOZAVOZ", "(now \\\"" + unity,
               "DDXMLRepository.XML and the Logics folder.\" icon stop -> OK"}) {
        EXPECT_NE(box.find(part), std::string::npos) << part << "\n" << box;
    }
    // Without an index no tree lines come at all, not even an empty root.
    EXPECT_EQ(empty.linesStartingWith("tree "), Lines{});

    // Gone.XML is never written, so opening it fails with error 29 on file number 2.
    dtmrepo_test::writeIndex(unity, {indexLine("Gone.XML", "3.0", "Gone")});
    const auto gone = noIndex.run("close\n");
    EXPECT_EQ(gone.linesStartingWith("msgbox"),
              Lines{"msgbox \"OK\" \"(29) Unable to open " + profilePath(unity, "Gone.XML") +
                    " For INPUT as 2\" icon stop -> OK"});
    // The missing profile leaves the entry with the same zero counts as an empty profile, and the
    // tree goes on.
    EXPECT_EQ(gone.linesStartingWith("tree "),
              (Lines{"tree 1001 0 \"Gone\"", "tree 1001 1 under 0 \"Ver 3.0\"",
                     "tree 1001 2 under 0 \"Input Byte Count = 0 (72)\"",
                     "tree 1001 3 under 0 \"Output Byte Count = 0 (26)\""}));
}

// A UnityPath this Windows cannot pass (a folder named in letters its code page lacks; here the
// Western page stands for Windows' conversion) is set aside for the default. Both boxes say the
// same of it: the setting holds such characters, the default was used, and what to do.
TEST(DtmRepositoryTree, BothBoxesOfASetAsideUnityPathAgreeAndSayWhatToDo) {
    const std::string root = dtmrepo_test::freshFolder("set-aside");
    // The folder name holds letters outside the Western code page that the test selects.
    const std::string unity = root + "/\u0141\u00F3d\u017A Linia/";
    fs::create_directories(unity);
    ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
    BrondelHarness harness(root, unity);
    const auto run = harness.run("close\n");
    ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
    const Lines boxes = run.linesStartingWith("msgbox");
    // The full transcript is printed on failure, so a wrong count of boxes shows what was said
    // instead.
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(run.transcript);
    const std::string used =
        "\\\"c:\\\\ProgramData\\\\Dizodozav Ovodurid\\\\DOV Uverare DAV\\\\\\\"";
    // The first box quotes the path with escaped quotes. The second, checked at 545, names the
    // setting without them.
    for (const std::string& part :
         Lines{"holds characters this Windows cannot pass to the program: " + used,
               "and set \\\"UnityPath\\\" to it."}) {
        EXPECT_NE(boxes[0].find(part), std::string::npos) << part << "\n" << boxes[0];
    }
    for (const std::string& part :
         Lines{"(28) Unable to open ",
               "which holds characters this Windows cannot pass to the program: " + used +
                   " was used instead.",
               "and set UnityPath to it."}) {
        EXPECT_NE(boxes[1].find(part), std::string::npos) << part << "\n" << boxes[1];
    }
    // Unlike the box for a missing index, the set-aside path is not repeated as "(now ...".
    EXPECT_EQ(boxes[1].find("(now "), std::string::npos) << boxes[1];
}

TEST(DtmRepositoryTree, ShortAndOddValuesAreShownNotReadPastTheirEnd) {
    const std::string unity = dtmrepo_test::freshFolder("short");
    // The empty Fileversion leaves "Ver " with nothing after it.
    dtmrepo_test::writeIndex(unity, {"<File DDXMLFile=\"X\" Filename=\"X\" Fileversion=\"\"/>"});
    // The profile is cut short: the parameter has no attributes and the assembly is never closed.
    // The expected tree shows empty fields rather than text from later lines.
    dtmrepo_test::writeFile(profilePath(unity, "X"),
                            "<cipAssemblyList>\r\n<cipAssembly assemblyID=\"Assem01\">\r\n"
                            "<assemblySize size=\"76\"/>\r\n<cipParameter parameterIDRef=\"P\">\r\n"
                            "</cipAssemblyList>\r\n<ePath value=\"20 04\"/>\r\n");
    BrondelHarness harness(unity, unity);
    const auto run = harness.run("close\n");
    // The assemblyID "Assem01" is shown as 1, and the assemblySize of 76 appears in the
    // parentheses. With no output assembly, the output count stays at 0 (26).
    EXPECT_EQ(run.linesStartingWith("tree "),
              (Lines{"tree 1001 0 \"X\"", "tree 1001 1 under 0 \"Ver \"",
                     "tree 1001 2 under 0 \"Input Byte Count = 4 (76)\"",
                     "tree 1001 3 under 2 \"assemblyID = 1, Path = 0, Instance = x26B6, File = "
                     "57999, RPI = , Byte Count = 4 (76)\"",
                     "tree 1001 4 under 3 \"P,  ,  N/A,  0\"",
                     "tree 1001 5 under 0 \"Output Byte Count = 0 (26)\""}));
}

}  // namespace
