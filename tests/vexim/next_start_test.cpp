// What one run leaves in the store for the next start: an unattended run saves only what its
// line set, and the next start, unattended or from the dialog, still downloads with the
// defaults of everything else. Checked in the simulated module's memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "downloader/dialogs/vexim_resource.h"
#include "downloader/settings/history.h"
#include "downloader/settings/settings.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "vexim_fixture.h"

namespace {

class VeximNextStartTest : public vexim_test::VeximTest {
  protected:
    // Whether the Erase Flash menu item is checked when the dialog opens at the next start from
    // the store as it is now.
    bool DialogOpensWithEraseFlash() {
        linkSettings = LinkSettings{};
        loadOptions = LoadOptions{};
        RestoreOverDefaults();
        bool checked = false;
        RunMainDialogObserved("", [&](platform::ui::Window self, const platform::ui::Message& m) {
            if (m.kind == platform::ui::MessageKind::Init)
                checked = platform::ui::IsMenuItemChecked(self, IDM_ERASE_FLASH);
        });
        return checked;
    }

    // The Erase value in the store, or -1 when it holds none.
    static int64_t StoredErase() {
        platform::RegistryKey key;
        uint32_t erase = 0;
        if (key.Open(platform::RegRoot::CurrentUser, kSettingsKey) != platform::RegStatus::Ok ||
            key.QueryDword("Erase", erase) != platform::RegStatus::Ok)
            return -1;
        return erase;
    }

    // Requests that erased channel 1's space since request `count`.
    size_t ErasesOfChannelOneSince(size_t count) const {
        const auto requests = sim_->requests();
        size_t erases = 0;
        for (size_t i = count; i < requests.size(); ++i) {
            const long sub = requests[i].field("sub");
            if (requests[i].functionCode == 0x42 && requests[i].field("ch") == 1 &&
                (sub == 0x00 || sub == 0x40))
                ++erases;
        }
        return erases;
    }
};

// A key that holds only the drop, as a run of an older program or a hand edit can leave it.
void StoreOnlyTheDrop() {
    platform::RegistryKey key;
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kSettingsKey), platform::RegStatus::Ok);
    ASSERT_EQ(key.SetDword("Drop", 9), platform::RegStatus::Ok);
}

TEST_F(VeximNextStartTest, NextStartDownloadsWithTheDefaultsOfWhatNoRunSaved) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    const std::string refusing = "127.0.0.1:" + std::to_string(RefusingPort());
    const std::string first = WriteSampleObject("first.vxo");
    struct Case {
        std::string name;
        std::function<void()> prepareStore;  // after the key is gone
        std::string firstLine;
        int firstExit;
        int32_t baudIndex, parity;  // what the next start restores
    };
    const Case cases[] = {
        {"no key, first run downloads", [] {}, "1 " + first + " " + module + " 1", 0, 13, 1},
        {"no key, first run fails", [] {}, "1 " + first + " " + refusing + " 1", 2, 13, 1},
        {"incomplete key, first run fails", StoreOnlyTheDrop, "1 " + first + " " + refusing, 2, 13,
         1},
        // A complete key, saved by the dialog away from the defaults, keeps its values.
        {"complete key",
         [this] {
             SaveStartSettings([] {
                 linkSettings.baudIndex = 17;
                 linkSettings.parity = 2;
             });
         },
         "1 " + first + " " + module + " 1", 0, 17, 2},
    };
    size_t row = 0;
    for (const bool fromDialog : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (fromDialog ? ", next start from the dialog" : ", next run"));
            // A file of its own for each row, so that the module cannot hold it from before.
            ++row;
            const std::string next =
                WriteSampleObject("next" + std::to_string(row) + ".vxo", 40 + row);
            ForgetStoredSettings();
            c.prepareStore();
            ASSERT_EQ(StartVexim(c.firstLine), c.firstExit) << Transcript();

            // From the dialog the user names the file and the module's port; the rest is as the
            // dialog opens.
            const int exitCode =
                fromDialog
                    ? StartVexim("", "text 1004 \"" + next + "\"\ntext 1019 \"" +
                                         std::to_string(port) + "\"\ncommand 1053\ncommand 1\n")
                    : StartVexim("1 " + next + " " + module + " 1");
            EXPECT_EQ(exitCode, fromDialog ? 16 : 0) << Transcript();
            krtsim::StateDump dump = sim_->dump();
            EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, next, 1)) << Transcript();
            EXPECT_EQ(loadOptions.loadProgram, 1);
            EXPECT_EQ(loadOptions.eraseFlash, 1);
            EXPECT_EQ(loadOptions.runRegister, 33);
            EXPECT_EQ(linkSettings.baudIndex, c.baudIndex);
            EXPECT_EQ(linkSettings.parity, c.parity);
            EXPECT_EQ(linkSettings.dataBits, 8);
        }
    }
}

// A line's -E, -N and -W hold for that line alone, in the history too: the file picked again from
// the file box (the usual way to reload a recent program) is loaded with the Load options as the
// dialog has them, not erased, and the dialog saves them as they were.
TEST_F(VeximNextStartTest, FilePickedFromTheHistoryLoadsWhatALineSwitchLeftOut) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    int row = 0;
    for (const char* lineSwitch : {"-E", "-N", "-W"}) {
        SCOPED_TRACE(lineSwitch);
        ++row;
        const std::string file =
            WriteSampleObject("picked" + std::to_string(row) + ".vxo", 40 + row);
        ForgetStoredSettings();
        ASSERT_EQ(StartVexim("1 " + file + " " + module + " 1 " + lineSwitch), 0) << Transcript();

        // The newest entry of the file box, started from the dialog.
        EXPECT_EQ(StartVexim("", "select 1004 0\ncommand 1053\ncommand 1\n"), 16) << Transcript();

        EXPECT_EQ(loadOptions.loadProgram, 1);
        EXPECT_EQ(loadOptions.eraseFlash, 1);
        EXPECT_EQ(loadOptions.forceFlash, 0);
        krtsim::StateDump dump = sim_->dump();
        EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
        uint32_t load = 0;
        platform::RegistryKey key;
        ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, kSettingsKey), platform::RegStatus::Ok);
        ASSERT_EQ(key.QueryDword("Load", load), platform::RegStatus::Ok);
        EXPECT_EQ(load, 1u) << "the dialog saves Load as it was";
    }
}

// The dialog's Erase Flash is the dialog's: a line that names no -E, -N or -W downloads as an
// unattended download always has (erase, then load), whatever the dialog saved, and leaves the
// dialog's saved choice as it was. -N on such a line still loads without erasing.
TEST_F(VeximNextStartTest, PlainLineErasesThoughTheDialogSavedEraseOff) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    const struct {
        const char* lineSwitch;
        bool erases;
    } cases[] = {{"", true}, {" -N", false}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line ends with '") + c.lineSwitch + "'");
        ++row;
        const std::string file =
            WriteSampleObject("plain" + std::to_string(row) + ".vxo", 40 + row);
        ForgetStoredSettings();
        SaveStartSettings([] { loadOptions.eraseFlash = 0; });
        const size_t requestsBefore = sim_->requests().size();

        ASSERT_EQ(StartVexim("1 " + file + " " + module + " 1" + c.lineSwitch), 0) << Transcript();

        EXPECT_EQ(ErasesOfChannelOneSince(requestsBefore) > 0, c.erases);
        krtsim::StateDump dump = sim_->dump();
        EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, file, 1)) << Transcript();
        EXPECT_EQ(StoredErase(), 0) << "the dialog's choice stays saved";
        EXPECT_FALSE(DialogOpensWithEraseFlash());
    }
}

// On a PC where vexim never ran, a first run whose line says -N, -E or -W saves no Erase of its
// own: the dialog opened afterwards has Erase Flash as the defaults have it (on). A key the
// dialog saved keeps its choice through such a run.
TEST_F(VeximNextStartTest, FirstRunsLineSwitchLeavesTheDialogsEraseFlashAtItsDefault) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::string module = "127.0.0.1:" + std::to_string(port);
    const struct {
        const char* lineSwitch;
        bool dialogSavedEraseOff;
        bool dialogErase;
    } cases[] = {
        {" -N", false, true}, {" -E", false, true}, {" -W", false, true},
        {"", false, true},    {" -N", true, false}, {" -E", true, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line ends with '") + c.lineSwitch + "'" +
                     (c.dialogSavedEraseOff ? ", dialog saved Erase off" : ", no key"));
        ++row;
        const std::string file =
            WriteSampleObject("first" + std::to_string(row) + ".vxo", 40 + row);
        ForgetStoredSettings();
        if (c.dialogSavedEraseOff)
            SaveStartSettings([] { loadOptions.eraseFlash = 0; });

        ASSERT_EQ(StartVexim("1 " + file + " " + module + " 1" + c.lineSwitch), 0) << Transcript();

        EXPECT_EQ(StoredErase(), c.dialogErase ? 1 : 0);
        EXPECT_EQ(DialogOpensWithEraseFlash(), c.dialogErase);
    }
}

// A file named on the command line relative to the current folder is kept by its whole path: the
// dialog started later in another folder, which holds a file of the same name, loads the file
// the line named from the history, and starts with it in the file box.
TEST_F(VeximNextStartTest, RelativeNameFromTheLineIsKeptWhole) {
    const uint16_t port = StartModule();
    ASSERT_NE(port, 0);
    const std::filesystem::path line = TempPath("line");
    const std::filesystem::path elsewhere = TempPath("elsewhere");
    std::filesystem::create_directories(line);
    std::filesystem::create_directories(elsewhere);
    WriteSampleObject("line/prog.vxo", 30);
    WriteSampleObject("elsewhere/prog.vxo", 50);
    const std::string whole = (line / "prog.vxo").string();
    ForgetStoredSettings();
    std::filesystem::current_path(line);
    ASSERT_EQ(StartVexim("1 prog.vxo 127.0.0.1:" + std::to_string(port) + " 1 -E"), 0)
        << Transcript();
    std::filesystem::current_path(elsewhere);

    // The dialog starts with the stored file; the newest history entry is picked and loaded.
    EXPECT_EQ(StartVexim("", "select 1004 0\ncommand 1053\ncommand 1\n"), 16) << Transcript();

    ASSERT_GE(historyCount, 1);
    EXPECT_EQ(downloadHistory[0].fileName, whole);
    EXPECT_EQ(loadOptions.fileName, whole);
    krtsim::StateDump dump = sim_->dump();
    EXPECT_TRUE(vexim_test::ModuleHoldsFile(dump, whole, 1)) << Transcript();
}

}  // namespace
