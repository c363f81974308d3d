// A download line that names a file loads it, whatever an earlier run left in the store: an
// erase-only or no-erase line, the dialog's check boxes, an older key that holds the host only
// as a number, and a channel button clicked in the dialog. Checked in the simulated module's
// memory and requests, not only in the exit code.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "downloader/dialogs/vexim_resource.h"
#include "downloader/settings/settings.h"
#include "downloader/settings/system_profile.h"
#include "platform/registry.h"
#include "vexim_fixture.h"

namespace {

class VeximLineLoadsFileTest : public vexim_test::VeximTest {
  protected:
    // Requests from number `from` on that erased channel 1 (the block-write erase).
    int ErasesOfChannel1(size_t from) const {
        int erases = 0;
        const auto requests = sim_->requests();
        for (size_t i = from; i < requests.size(); ++i) {
            const long sub = requests[i].field("sub");
            if (requests[i].functionCode == 0x42 && requests[i].field("ch") == 1 &&
                (sub == 0x00 || sub == 0x40) && requests[i].ok())
                ++erases;
        }
        return erases;
    }

    // The DWORD `name` of vexim's key, or -1 when it holds none.
    static int64_t StoredDword(const char* name) {
        platform::RegistryKey key;
        if (key.Open(platform::RegRoot::CurrentUser, kSettingsKey) != platform::RegStatus::Ok)
            return -1;
        uint32_t value = 0;
        return key.QueryDword(name, value) == platform::RegStatus::Ok ? int64_t{value} : -1;
    }
};

// An earlier run's -E, -N or the dialog's Load File unchecked never reaches a later line: the
// plain line erases and loads, and the dialog keeps its own check boxes.
TEST_F(VeximLineLoadsFileTest, PlainLineLoadsAndErasesWhateverAnEarlierRunChose) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    const std::string earlier = WriteSampleObject("earlier.vxo");
    struct Case {
        std::string name;
        std::string firstLine;
        std::string firstScript;
        int firstExit;
        int64_t storedLoadAfter;  // what the dialog shows at its next start
    };
    const Case cases[] = {
        {"-E then a plain line", "1 " + earlier + " " + module + " 1 -E", "", 0, 1},
        {"-N then a plain line", "1 " + earlier + " " + module + " 1 -N", "", 0, 1},
        {"the dialog's erase only then a plain line", "",
         "text 1004 \"" + earlier + "\"\nmenu " + std::to_string(IDM_LOAD_FILE) +
             "\ncommand 1053\ncommand 1\n",
         16, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetStoredSettings();
        SaveStartSettings([this, port] { LinkToModule(port); });
        ASSERT_EQ(StartVexim(c.firstLine, c.firstScript), c.firstExit) << Transcript();

        ++row;
        const std::string next = WriteSampleObject("next" + std::to_string(row) + ".vxo", 40 + row);
        const size_t before = sim_->requests().size();
        EXPECT_EQ(StartVexim("1 " + next + " " + module + " 1"), 0) << Transcript();
        krtsim::StateDump dump = sim_->dump();
        EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, next, 1)) << Transcript();
        EXPECT_EQ(ErasesOfChannel1(before), 1) << "the plain line erases before it loads";
        EXPECT_EQ(StoredDword("Load"), c.storedLoadAfter);
        EXPECT_EQ(StoredDword("Erase"), 1);
    }
}

// A profile named by -P whose Load File is off: the line names a file, and loads it.
TEST_F(VeximLineLoadsFileTest, LineWithAProfileLoadsTheFileItNames) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    SystemProfile profile;
    profile.fileName = "other.vxo";
    profile.connectMode = kConnectTcp;
    profile.host = "127.0.0.1";
    profile.tcpPort = port;
    profile.drop = 1;
    profile.channel = 1;
    profile.loadProgram = 0;
    profile.eraseFlash = 1;
    profile.autoStart = 1;
    profile.runRegister = 33;
    profile.retries = 3;
    profile.timeoutMs = 2000;
    ASSERT_TRUE(WriteProfileFile("erase-only.vxf", profile));
    const std::string file = WriteSampleObject("named.vxo");
    const size_t before = sim_->requests().size();
    EXPECT_EQ(
        StartVexim("1 " + file + " 127.0.0.1:" + std::to_string(port) + " 1 -Perase-only.vxf"), 0)
        << Transcript();
    krtsim::StateDump dump = sim_->dump();
    EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
    EXPECT_EQ(ErasesOfChannel1(before), 1);
}

// A key from an older version holds the host only as the "IP Address" number: every run of a
// line that names no host reaches it, the second as the first.
TEST_F(VeximLineLoadsFileTest, OlderKeyWithOnlyTheAddressNumberKeepsItsHost) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    ForgetStoredSettings();
    {
        platform::RegistryKey key;
        ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kSettingsKey),
                  platform::RegStatus::Ok);
        ASSERT_EQ(key.SetDword("IP Address", 0x7F000001), platform::RegStatus::Ok);
        ASSERT_EQ(key.SetDword("TCP Port", port), platform::RegStatus::Ok);
        ASSERT_EQ(key.SetDword("Connect Mode", kConnectTcp), platform::RegStatus::Ok);
        ASSERT_EQ(key.SetDword("Drop", 1), platform::RegStatus::Ok);
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string file = WriteSampleObject("run" + std::to_string(run) + ".vxo", 30 + run);
        EXPECT_EQ(StartVexim("1 " + file), 0) << Transcript();
        krtsim::StateDump dump = sim_->dump();
        EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
    }
}

// Choosing Application 1 in the dialog is the channel, not a status register: the module keeps
// the status register number it holds.
TEST_F(VeximLineLoadsFileTest, ChoosingTheChannelKeepsTheModulesStatusRegister) {
    const uint16_t port = StartModule({"--reg", "41=300"});
    ASSERT_NE(port, 0);
    ForgetStoredSettings();
    SaveStartSettings([this, port] {
        LinkToModule(port);
        loadOptions.statusRegister = 0;
    });
    const std::string file = WriteSampleObject("app1.vxo");
    for (int download = 1; download <= 2; ++download) {
        SCOPED_TRACE("download " + std::to_string(download));
        EXPECT_EQ(StartVexim("", "text 1004 \"" + file + "\"\ncheck 1014 1\ncheck 1013 1\n" +
                                     "command 1053\ncommand 1\n"),
                  16)
            << Transcript();
        krtsim::StateDump dump = sim_->dump();
        EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
        EXPECT_EQ(dump.holding(41), 300);
    }
}

}  // namespace
