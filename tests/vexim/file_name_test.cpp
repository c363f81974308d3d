// The user-code file as the user names it: a path pasted with its quotes (Explorer's "Copy as
// path") loads the file inside them, and a file that cannot be opened is an ending the log
// records as every other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexim_fixture.h"

namespace {

class VeximFileNameTest : public vexim_test::VeximTest {};

TEST_F(VeximFileNameTest, PathPastedWithItsQuotesLoadsTheFile) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string name;
        std::string typed;  // what the file box or the line holds
        bool fromDialog;
        bool loads;
    };
    int row = 0;
    for (const bool fromDialog : {true, false}) {
        const std::string file = WriteSampleObject("quoted" + std::to_string(++row) + ".vxo");
        // The line names files relative to the current folder: a leading '/' starts a switch.
        const std::string path = fromDialog ? TempPath(file) : file;
        std::vector<Case> cases = {
            {"quoted", "\"" + path + "\"", fromDialog, true},
            {"as it is", path, fromDialog, true},
        };
        if (fromDialog) {
            // One quote is no pair: the name is taken as typed, and refused.
            cases.push_back({"quote in front only", "\"" + path, fromDialog, false});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (fromDialog ? " in the file box" : " on the line"));
            ForgetStoredSettings();
            SaveStartSettings([this, port] { LinkToModule(port); });
            const size_t before = sim_->requests().size();
            const int exitCode = fromDialog
                                     ? StartVexim("", "text 1004 " + vexim_test::Quoted(c.typed) +
                                                          "\ncommand 1053\ncommand 1\n")
                                     : StartVexim("1 " + c.typed + " " + module + " 1");
            krtsim::StateDump dump = sim_->dump();
            if (c.loads) {
                EXPECT_EQ(exitCode, fromDialog ? 16 : 0) << Transcript();
                EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
            } else {
                EXPECT_EQ(TranscriptLines("msgbox").size(), 1u) << Transcript();
                EXPECT_EQ(sim_->requests().size(), before) << "nothing was sent";
            }
        }
    }
}

TEST_F(VeximFileNameTest, FileThatCannotBeOpenedIsLogged) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    EXPECT_EQ(StartVexim("1 missing.vxo 127.0.0.1:" + std::to_string(port) + " 1"), 2)
        << Transcript();
    const std::string log = LogText();
    EXPECT_NE(log.find("Download failed: Can't open file missing.vxo nor missing.vxo.vxo\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.substr(log.size() - 17), "Closing log file\n") << log;
}

}  // namespace
