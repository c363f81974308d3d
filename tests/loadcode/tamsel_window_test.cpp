// Tamsel as the user meets it: the window with its DTM-name field and menu, its settings, the
// boxes, and File/Open .SVC running one conversion, all through the headless UI.

#include <gtest/gtest.h>

#include <fstream>

#include "loadcode/window/tamsel_boxes.h"
#include "loadcode/window/tamsel_program.h"
#include "platform/posix/ui_session.h"
#include "tamsel_fixture.h"
#include "tamsel_sample.h"
#include "toolshell/tool_menus.h"

namespace loadcode::testing {
namespace {

namespace fs = std::filesystem;

// Every whole-transcript expectation below begins with the line the headless session writes when
// the window opens.
const std::string kOpenWindow = "open window \"Tamsel Rev. 04JUN2020\"\n";
// Every box the window shows is owned by it, so a click on the window cannot hide the box.
const std::string kFieldsMade =
    "field 1001 \"Not Queried.\"\ncue 1001 \"Enter DTM Name...\"\nfield 0 \"DTM Name:\"\n"
    "field 1001 \"PMEDWL\"\n";

// The file dialog, titled "Tamsel", answered with `path`.
std::string fileLine(const fs::path& path) {
    return "file \"Tamsel\" -> \"" + path.string() + "\"\n";
}

// The box for a finished conversion, shown over the window and answered OK; its text begins with a
// blank before "Created:".
std::string finishedLine(const fs::path& load) {
    return "msgbox \"Finished\" \" Created: " + load.string() +
           "\" icon information over \"Tamsel Rev. 04JUN2020\" -> OK\n";
}

// Adds nothing to TamselTest; it groups the tests that drive the program through its window.
class TamselWindow : public TamselTest {};

// Menu 100 is File/Open and the script answers its dialog with the sample file; the transcript
// stops at the Finished box, so the run ends there with exit code 0 and no Exit command is needed.
TEST_F(TamselWindow, OpenConvertsTheChosenFileAndEnds) {
    const fs::path svc = writeSvc("plant.SVC", tamselSampleRecords());
    const ProgramRun run = runProgram("menu 100\nfile \"" + svc.string() + "\"\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript, kOpenWindow + kFieldsMade + fileLine(svc) +
                                  finishedLine(folder() / "plant_LOAD.xst"));
    EXPECT_TRUE(fs::exists(folder() / "plant_parse.txt"));
    // The listing's column header reaches the console on a line of its own, after a newline.
    EXPECT_NE(run.console.find("\nIBS_Main,IBS_Sub,Module_ID,Word_len,PCP_len,PDR(IN),DPM "
                               "(IN),%IW,PDR(OUT),DPM(OUT),%QW\n"),
              std::string::npos);
    // No name was typed, so the default name is the one written back to the settings.
    EXPECT_EQ(storedSetting("DTMname"), "PMEDWL");
}

TEST_F(TamselWindow, ConversionThatFailsEndsTheProgramToo) {
    // Code 0x0307 declares 7 data words but holds 4, so the box reports "4 of its 7"; the menu 105
    // after it is never read, since the transcript has no box for it.
    const fs::path svc = writeSvc("cut.SVC", {{0x0307, {0x0003, 0x0001, 0x0002, 0x0101}, 7}});
    const ProgramRun run = runProgram("menu 100\nfile \"" + svc.string() + "\"\nmenu 105\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript, kOpenWindow + kFieldsMade + fileLine(svc) +
                                  "msgbox \"OK\" \"(1) Truncated file " + svc.string() +
                                  ": its last record ends after 4 of its 7 data words\" icon stop "
                                  "over \"Tamsel Rev. 04JUN2020\" -> OK\n");
}

TEST_F(TamselWindow, CancelledDialogLeavesTheWindowOpen) {
    // After the cancel the window stays: 105 shows About, 104 shows Instructions, and 101 closes
    // the window, which appears as "end window".
    const ProgramRun run = runProgram("menu 100\nfile cancel\nmenu 105\nmenu 104\nmenu 101\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript,
              kOpenWindow + kFieldsMade + "file \"Tamsel\" -> cancel\n" +
                  "msgbox \"Tamsel, About\" \" Tamsel.EXE\\r\\n Rev. 04JUN2020 "
                  "\\r\\n \" icon information over \"Tamsel Rev. 04JUN2020\" -> OK\n" +
                  "msgbox \"Tamsel, Instructions\" \" 1. Set the 'DTM Name' text "
                  "to match the name assigned to the PMEDWL\\r\\n      in the DTM "
                  "Browser.\\r\\n \\r\\n 2. Open the SVC file created in the Phoenix "
                  "Contact CMD program.\\r\\n \\r\\n 3. This program will then "
                  "generate a new LOAD.xst Structured\\r\\n      Text progam "
                  "section for configuring the PMEDWL.\\r\\n \\r\\n 4. Import this "
                  "section into the Control Expert (Unity) project.\\r\\n \\r\\n 5. "
                  "Select 'Keep All' when prompted by the 'Import Trouble "
                  "Report'.\\r\\n \\r\\n NOTICE:  The LOAD section only runs on PLC "
                  "startup.\\r\\n      Stopping/Starting the M580 may be required "
                  "to \\r\\n      initiate the new IBS configuration "
                  "transfer\\r\\n      to the PMEDWL.\\r\\n \" icon information over \"Tamsel Rev. "
                  "04JUN2020\" -> OK\n" +
                  "end window\n");
    // A cancelled dialog writes no output; only files whose names begin with "settings.reg" may be
    // in the folder.
    for (const std::string& name : filesIn(folder())) {
        EXPECT_EQ(name.rfind("settings.reg", 0), 0u) << name;
    }
}

// Menu 101 ends the run at once; the menu tables are read afterwards.
TEST_F(TamselWindow, MenuBarHoldsFileThenHelp) {
    runProgram("menu 101\n");
    ASSERT_NE(toolshell::popupMenuTable[0], nullptr);
    ASSERT_NE(toolshell::popupMenuTable[2], nullptr);
    // Slot 1 stays empty: File takes slot 0 and Help takes slot 2.
    EXPECT_EQ(toolshell::popupMenuTable[1], nullptr);
    const auto& file = toolshell::popupMenuTable[0]->items;
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0].text, "&Open .SVC...");
    EXPECT_TRUE(file[1].separator);
    EXPECT_EQ(file[2].text, "&Exit");
    const auto& help = toolshell::popupMenuTable[2]->items;
    ASSERT_EQ(help.size(), 2u);
    // Help lists Instructions (104) before About (105), the reverse of the order the cancel test
    // opened them in.
    EXPECT_EQ(help[0].command, 104);
    EXPECT_EQ(help[1].command, 105);
}

// Each empty setting is replaced by its default and stored again; ClevPath, never stored here, is
// written with its default too.
TEST_F(TamselWindow, EmptySettingsTakeTheirDefaultsAndAreWrittenBack) {
    storeSetting("DTMname", "");
    storeSetting("Debug", "");
    runProgram("menu 101\n");
    EXPECT_EQ(storedSetting("DTMname"), "PMEDWL");
    EXPECT_EQ(storedSetting("Debug"), "4");
    EXPECT_EQ(storedSetting("ClevPath"), "c:\\Calvento\\PMEDWL\\");
}

TEST_F(TamselWindow, StoredNameIsShownAndLongValuesAreCut) {
    // A stored value of 120 characters shows as its first 99 in the field.
    storeSetting("DTMname", std::string(120, 'N'));
    const ProgramRun run = runProgram("menu 101\n");
    EXPECT_NE(run.transcript.find("field 1001 \"" + std::string(99, 'N') + "\"\n"),
              std::string::npos)
        << run.transcript;
}

// A typed name becomes the DTM name at the next repaint and names every output.
TEST_F(TamselWindow, TypedNameNamesTheLoadCode) {
    const fs::path svc = writeSvc("plant.SVC", tamselSampleRecords());
    // "text 1001" types into the DTM-name field before Open; the typed name is stored, and it
    // becomes the suffix of the load program's name ("IBS_LOAD_" + name).
    runProgram("text 1001 \"Line_2\"\nmenu 100\nfile \"" + svc.string() + "\"\n");
    EXPECT_EQ(storedSetting("DTMname"), "Line_2");
    std::ifstream load(folder() / "plant_LOAD.xst", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(load)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<identProgram name=\"IBS_LOAD_Line_2\""), std::string::npos);
}

// An emptied field asks for a name with its cue banner, never with its text; the request is
// never stored nor used as one, and Open refuses to run without a name the PLC can take.
TEST_F(TamselWindow, EmptiedFieldShowsThePromptAsItsCueAndOpenRefusesIt) {
    // With the field empty, Open shows the DTM Name box instead of the file dialog, and 101 then
    // closes the window; the earlier stored name is kept.
    const ProgramRun run = runProgram("text 1001 \"\"\nmenu 100\nmenu 101\n");
    EXPECT_EQ(run.transcript,
              kOpenWindow + kFieldsMade +
                  "msgbox \"Tamsel, DTM Name\" \" Set the 'DTM Name' text to the name assigned "
                  "to the PMEDWL in the DTM Browser first.\" icon stop over \"Tamsel Rev. "
                  "04JUN2020\" -> OK\nend window\n");
    EXPECT_EQ(storedSetting("DTMname"), "PMEDWL");
}

// The name typed into an emptied field is the name, whole: the prompt is never part of it.
TEST_F(TamselWindow, NameTypedIntoAnEmptiedFieldIsTheNameAlone) {
    const fs::path svc = writeSvc("plant.SVC", tamselSampleRecords());
    const ProgramRun run =
        runProgram("text 1001 \"\"\ntext 1001 \"X\"\nmenu 100\nfile \"" + svc.string() + "\"\n");
    // The prompt must never appear as the field's text, only as its cue.
    EXPECT_EQ(run.transcript.find("field 1001 \"Enter DTM Name...\""), std::string::npos)
        << run.transcript;
    EXPECT_EQ(storedSetting("DTMname"), "X");
    // The load file is named from the second text alone, "X".
    const std::string load = svc::testing::readFile(folder() / "plant_LOAD.xst");
    EXPECT_NE(load.find("<identProgram name=\"IBS_LOAD_X\""), std::string::npos);
}

TEST_F(TamselWindow, NameThatCannotNamePlcVariablesIsRefused) {
    // Each name breaks a rule the refusal box states: a blank, a leading digit, a doubled
    // underscore, a trailing underscore, a leading underscore, and a letter outside A to Z.
    for (const char* name : {"Line 2", "2ndLine", "Line__2", "Line_", "_Line", "Lïne"}) {
        SCOPED_TRACE(name);
        const ProgramRun run = runProgram(std::string("text 1001 \"") + name +
                                          "\"\nmenu 100\nfile cancel\nmenu 101\n");
        EXPECT_NE(run.transcript.find(std::string("msgbox \"Tamsel, DTM Name\" \" The DTM Name '") +
                                      name + "' cannot name the PLC variables"),
                  std::string::npos)
            << run.transcript;
        // The refusal comes before the file dialog, which never opens.
        EXPECT_EQ(run.transcript.find("file \"Tamsel\""), std::string::npos);
    }
}

// "Lïne" is refused for its "ï": the box names the letters the PLC takes, not letters at large.
TEST_F(TamselWindow, NameRefusalSaysWhichLettersThePlcTakes) {
    const ProgramRun run = runProgram("text 1001 \"Lïne\"\nmenu 100\nfile cancel\nmenu 101\n");
    EXPECT_NE(run.transcript.find("it must begin with a letter A to Z and hold only letters A to "
                                  "Z, digits 0 to 9 and single underscores, without one at its "
                                  "end."),
              std::string::npos)
        << run.transcript;
}

TEST_F(TamselWindow, PlaceholderStoredByAnEarlierRunIsNotTaken) {
    // A stored prompt counts as no name: the field shows the default, the default is stored again,
    // and nothing else happens before Exit.
    storeSetting("DTMname", "Enter DTM Name...");
    const ProgramRun run = runProgram("menu 101\n");
    EXPECT_EQ(run.transcript, kOpenWindow + kFieldsMade + "end window\n");
    EXPECT_EQ(storedSetting("DTMname"), "PMEDWL");
}

TEST(TamselSettings, DebugLevelIsTheRoundedLeadingNumber) {
    // Cases trace the rule: leading blanks are skipped and trailing text ignored (" 7x" gives 7);
    // halves go to the even neighbour (2.5 gives 2, 3.5 gives 4); no number, or one out of range
    // such as "1e99", gives 0.
    const struct {
        const char* text;
        int level;
    } cases[] = {{"4", 4},   {"1", 1}, {"2.5", 2}, {"3.5", 4},
                 {" 7x", 7}, {"x", 0}, {"", 0},    {"1e99", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(debugLevelOf(c.text), c.level) << c.text;
    }
}

}  // namespace
}  // namespace loadcode::testing
