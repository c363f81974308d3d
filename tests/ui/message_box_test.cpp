/*
 * Checks how the headless message box settles its answer. It takes the script's next "answer"
 * event when the box offers that button, and otherwise the safe answer: No for Yes/No, Cancel
 * where a Cancel button exists, OK for a lone OK. Each case starts a fresh session from its
 * script, calls ShowMessageBox, then compares the returned Answer and the transcript. A transcript
 * line quotes title and text, names the icon, and names the title of the owning top-level window.
 * Script errors are written ahead of the box line they delay.
 */
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "tests/ui/ui_fixture.h"
#include "transcript.h"

namespace {

namespace ui = platform::ui;
using ui::Answer;
using ui::Buttons;

// One row of the table: the script fed to the session, the buttons the box offers, the answer
// ShowMessageBox must return and the whole transcript expected.
struct BoxCase {
    std::string script;
    Buttons buttons;
    Answer expected;
    std::string transcript;
};

TEST(UiMessageBox, TakesTheScriptsAnswerOrTheSafeOne) {
    const BoxCase cases[] = {
        {"answer Yes", Buttons::YesNo, Answer::Yes,
         "msgbox \"File loader\" \"Continue?\" -> Yes\n"},
        {"answer No", Buttons::YesNo, Answer::No, "msgbox \"File loader\" \"Continue?\" -> No\n"},
        {"", Buttons::YesNo, Answer::No, "msgbox \"File loader\" \"Continue?\" -> No\n"},
        {"", Buttons::Ok, Answer::Ok, "msgbox \"File loader\" \"Continue?\" -> OK\n"},
        {"", Buttons::OkCancel, Answer::Cancel, "msgbox \"File loader\" \"Continue?\" -> Cancel\n"},
        {"answer OK", Buttons::OkCancel, Answer::Ok,
         "msgbox \"File loader\" \"Continue?\" -> OK\n"},
        {"", Buttons::YesNoCancel, Answer::Cancel,
         "msgbox \"File loader\" \"Continue?\" -> Cancel\n"},
        {"answer No", Buttons::YesNoCancel, Answer::No,
         "msgbox \"File loader\" \"Continue?\" -> No\n"},
        // An answer the box does not offer is used up and the safe answer taken.
        {"answer Yes", Buttons::Ok, Answer::Ok,
         "error \"script line 1: the box has no Yes button\"\n"
         "msgbox \"File loader\" \"Continue?\" -> OK\n"},
        {"answer OK", Buttons::YesNo, Answer::No,
         "error \"script line 1: the box has no OK button\"\n"
         "msgbox \"File loader\" \"Continue?\" -> No\n"},
        // A user event is not an answer: it stays for whoever waits for the user.
        {"command 2", Buttons::YesNo, Answer::No, "msgbox \"File loader\" \"Continue?\" -> No\n"},
    };
    // Every row expects only its own lines, so each StartSession must begin an empty transcript as
    // well as a new script.
    for (const auto& c : cases) {
        ui::headless::StartSession(c.script);
        EXPECT_EQ(ui::ShowMessageBox(nullptr, "Continue?", "File loader", c.buttons), c.expected)
            << c.script;
        EXPECT_EQ(ui::headless::Transcript(), c.transcript) << c.script;
    }
}

// Two answers for three boxes: the first box takes Yes and the second No. The third box finds the
// script used up and falls back on its safe answer.
TEST(UiMessageBox, AnswersAreUsedInOrderAndTextsQuoted) {
    ui::headless::StartSession("answer Yes\nanswer No\n");
    // The CR and LF in the text come out as \n and \r escapes in the transcript, so a box stays on
    // one transcript line.
    EXPECT_EQ(
        ui::ShowMessageBox(nullptr, "Object code is corrupted.\n\rChecksum = 1A2B\n\rLoad anyway?",
                           "File loader", Buttons::YesNo, ui::Icon::Question),
        Answer::Yes);
    EXPECT_EQ(
        ui::ShowMessageBox(nullptr, "Unrecognized switch: \"-x\"\n", "VEXIM Error", Buttons::YesNo),
        Answer::No);
    // No buttons are named here and no answer is left, yet the result is OK, as the third expected
    // line shows.
    EXPECT_EQ(ui::ShowMessageBox(nullptr, "Too many parameters: d", "VEXIM Error"), Answer::Ok);
    EXPECT_EQ(test_common::TranscriptLines(ui::headless::Transcript()),
              (std::vector<std::string>{
                  "msgbox \"File loader\" \"Object code is corrupted.\\n\\rChecksum = "
                  "1A2B\\n\\rLoad anyway?\" icon question -> Yes",
                  "msgbox \"VEXIM Error\" \"Unrecognized switch: \\\"-x\\\"\\n\" -> No",
                  "msgbox \"VEXIM Error\" \"Too many parameters: d\" -> OK",
              }));
}

// A box names the window it belongs to (the dialog or top-level window of the owner given,
// whatever child was named) and its icon, so a test sees that it stays above its window.
TEST(UiMessageBox, NamesItsIconAndTheWindowThatOwnsIt) {
    // An empty script: each box below takes its safe answer, so the Yes/No box ends at No.
    ui::headless::StartSession("");
    // The window procedure handles nothing; the class exists only so a titled main window can own
    // boxes.
    ASSERT_TRUE(ui::RegisterWindowClass("BoxOwnerTest",
                                        [](ui::Window, const ui::Message&) { return false; }));
    ui::WindowSpec spec;
    spec.className = "BoxOwnerTest";
    spec.title = "Tool \"One\"";
    ui::Window main = ui::CreateMainWindow(spec);
    ui::ChildSpec field;
    field.kind = ui::ControlKind::Edit;
    field.id = 7;
    // The edit field with id 7 sits inside main. The box shown over it must name main's title, not
    // the field's.
    ui::Window child = ui::CreateChild(main, field);
    ui::ShowMessageBox(main, "Done", "Success", Buttons::Ok, ui::Icon::Information);
    ui::ShowMessageBox(child, "Bad", "ERROR", Buttons::Ok, ui::Icon::Stop);
    ui::ShowMessageBox(nullptr, "Sure?", "Remove", Buttons::YesNo, ui::Icon::Question);
    ui::ShowMessageBox(main, "Careful", "Warning", Buttons::Ok, ui::Icon::Warning);
    // Only the msgbox lines are kept, so whatever else the session writes while creating windows
    // does not enter the comparison.
    std::vector<std::string> boxes;
    for (const std::string& line : test_common::TranscriptLines(ui::headless::Transcript())) {
        if (line.rfind("msgbox", 0) == 0) {
            boxes.push_back(line);
        }
    }
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "msgbox \"Success\" \"Done\" icon information over \"Tool \\\"One\\\"\" -> OK",
                  "msgbox \"ERROR\" \"Bad\" icon stop over \"Tool \\\"One\\\"\" -> OK",
                  "msgbox \"Remove\" \"Sure?\" icon question -> No",
                  "msgbox \"Warning\" \"Careful\" icon warning over \"Tool \\\"One\\\"\" -> OK",
              }));
}

TEST(UiMessageBox, ScriptErrorsAreReportedFirst) {
    ui::headless::StartSession("bogus 1\nanswer Yes\n");
    EXPECT_EQ(ui::ShowMessageBox(nullptr, "t", "c", Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(test_common::TranscriptLines(ui::headless::Transcript()),
              (std::vector<std::string>{"error \"script line 1: unknown event \\\"bogus\\\"\"",
                                        "msgbox \"c\" \"t\" -> Yes"}));
}

}  // namespace
