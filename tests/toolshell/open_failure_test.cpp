/*
 * Checks the message shown when a file cannot be opened. openFailureText puts the caller's site
 * number, the path and the error number into one line, and adds advice for a busy file only.
 * showOpenFailure shows that text in an OK box under the caller's caption, which the headless UI
 * session records in its transcript.
 */
#include "toolshell/open_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/ui_headless.h"

namespace {

TEST(OpenFailure, NamesSiteFileAndErrorNumber) {
    EXPECT_EQ(toolshell::openFailureText(11, "C:\\work\\PLANT.svc", 2),
              "(11) Unable to open C:\\work\\PLANT.svc Err = 2");
    // An empty path still keeps the blanks on both sides of it, so the text has two spaces before
    // "Err".
    EXPECT_EQ(toolshell::openFailureText(3, "", 13), "(3) Unable to open  Err = 13");
}

// Excel holding "Plant Line_excel.csv": the box says what the user can do; the number stays
// for the support desk. Other reasons are the number alone, as before.
TEST(OpenFailure, HeldFileSaysToCloseIt) {
    const struct {
        int errorNumber;
        std::string text;
    } cases[] = {
        {EBUSY,
         "(16) Unable to open C:\\Plant Data\\Plant Line_excel.csv Err = 16: the file is in use "
         "by another program; close it there and try again"},
        {EACCES, "(16) Unable to open C:\\Plant Data\\Plant Line_excel.csv Err = 13"},
        {ENOSPC, "(16) Unable to open C:\\Plant Data\\Plant Line_excel.csv Err = 28"},
    };
    for (const auto& c : cases) {
        // The error number goes into each failure message, so the row that broke can be seen.
        SCOPED_TRACE(c.errorNumber);
        EXPECT_EQ(
            toolshell::openFailureText(16, "C:\\Plant Data\\Plant Line_excel.csv", c.errorNumber),
            c.text);
    }
}

TEST(OpenFailure, IsShownAsAnOkBoxWithTheCallersCaption) {
    // The script answers the box with OK; the transcript line records the caption, the text and
    // that answer.
    platform::ui::headless::StartSession("answer OK\n");
    toolshell::showOpenFailure(16, "x_excel.csv", 5, "OK");
    EXPECT_NE(platform::ui::headless::Transcript().find(
                  "msgbox \"OK\" \"(16) Unable to open x_excel.csv Err = 5\" -> OK"),
              std::string::npos)
        << platform::ui::headless::Transcript();
}

}  // namespace
