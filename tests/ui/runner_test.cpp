/*
 * Runs the UI script runner as a shell command and checks its exit status, its transcript and its
 * standard error. UiRunner::Run writes the script, if one is given, into the scratch folder of the
 * test. It names the script and the transcript file through CALVENTO_UI_SCRIPT and
 * CALVENTO_UI_TRANSCRIPT, and sends standard error to stderr.txt, so Read can split any of these
 * files into lines. The last two tests build their command by hand so that they can name paths
 * that cannot be used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "transcript.h"

namespace {

namespace fs = std::filesystem;

class UiRunner : public ::testing::Test {
  protected:
    // Runs the program with a script (or none) and returns its exit status.
    int Run(const std::string* script, bool withTranscript = true) {
        std::string env;
        if (script != nullptr) {
            std::ofstream(dir_ / "script.txt") << *script;
            // Each path is put in single quotes, so the shell passes a scratch path that contains
            // spaces as one word.
            env += "CALVENTO_UI_SCRIPT='" + (dir_ / "script.txt").string() + "' ";
        }
        if (withTranscript) {
            env += "CALVENTO_UI_TRANSCRIPT='" + (dir_ / "transcript.txt").string() + "' ";
        }
        // env -u first drops both variables inherited from the test's own environment, so only the
        // assignments built above reach the runner. Without it, an outer setting would choose the
        // script or the transcript.
        const std::string command = "env -u CALVENTO_UI_SCRIPT -u CALVENTO_UI_TRANSCRIPT " + env +
                                    UI_SCRIPT_RUNNER + " 2>'" + (dir_ / "stderr.txt").string() +
                                    "'";
        const int status = std::system(command.c_str());
        // A runner that ends by a signal gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Read(const char* name) {
        return test_common::ReadTranscript(dir_ / name);
    }
    test_common::ScratchFolder dir_{"ui-runner"};
};

TEST_F(UiRunner, PlaysTheScriptNamedByTheEnvironment) {
    // Command 1053 presses Start Download in dialog 102, so the Job dialog opens. The question box
    // takes the scripted Yes, and the status reads "going on".
    const std::string script = "command 1053\nanswer Yes\ncommand 2\n";
    EXPECT_EQ(Run(&script), 16);
    EXPECT_EQ(Read("transcript.txt"),
              (std::vector<std::string>{
                  "open 102 \"Main \\\"quoted\\\"\"", "open 104 \"Job\"",
                  "msgbox \"File loader\" \"Continue?\" icon question over \"Job\" -> Yes",
                  "status \"going on\"", "progress 100", "end 104 0", "end 102 16", "exit 16"}));
    EXPECT_EQ(Read("stderr.txt"), std::vector<std::string>{});
}

TEST_F(UiRunner, WithoutAScriptTakesSafeAnswersAndEnds) {
    EXPECT_EQ(Run(nullptr), 16);
    EXPECT_EQ(Read("transcript.txt"), (std::vector<std::string>{"open 102 \"Main \\\"quoted\\\"\"",
                                                                "end 102 16", "exit 16"}));
}

// With no transcript named, the transcript lines go to standard error. The question has no
// scripted answer, so it gets No, and the status reads "stopped".
TEST_F(UiRunner, WritesTheTranscriptToStandardErrorWhenUnnamed) {
    const std::string script = "command 1053\n";
    EXPECT_EQ(Run(&script, false), 16);
    EXPECT_EQ(Read("stderr.txt"),
              (std::vector<std::string>{
                  "open 102 \"Main \\\"quoted\\\"\"", "open 104 \"Job\"",
                  "msgbox \"File loader\" \"Continue?\" icon question over \"Job\" -> No",
                  "status \"stopped\"", "progress 100", "end 104 0", "end 102 16", "exit 16"}));
}

TEST_F(UiRunner, EndingTheProgramRecordsItsExitCode) {
    const std::string script = "menu 40005\n";
    EXPECT_EQ(Run(&script), 3);
    EXPECT_EQ(Read("transcript.txt").back(), "exit 3");
}

// Run can only name paths inside the scratch folder, so this command is built here. The refused
// transcript is reported first on standard error, and the rest of the transcript follows there.
TEST_F(UiRunner, AnUnwritableTranscriptFallsBackToStandardError) {
    const std::string command = std::string("env -u CALVENTO_UI_SCRIPT ") +
                                "CALVENTO_UI_TRANSCRIPT=/nonexistent/t.txt " + UI_SCRIPT_RUNNER +
                                " 2>'" + (dir_ / "stderr.txt").string() + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 16);
    EXPECT_EQ(
        Read("stderr.txt"),
        (std::vector<std::string>{"error \"cannot write transcript /nonexistent/t.txt\"",
                                  "open 102 \"Main \\\"quoted\\\"\"", "end 102 16", "exit 16"}));
}

// Standard error is not redirected here, and the script error is the first line of the named
// transcript.
TEST_F(UiRunner, AnUnreadableScriptIsReported) {
    const std::string command = std::string("env CALVENTO_UI_SCRIPT=/nonexistent/script ") +
                                "CALVENTO_UI_TRANSCRIPT='" + (dir_ / "t2.txt").string() + "' " +
                                UI_SCRIPT_RUNNER;
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 16);
    EXPECT_EQ(Read("t2.txt").front(), "error \"cannot read script /nonexistent/script\"");
}

}  // namespace
