// The download history (newest first, one entry per file, eight at most) and the profile
// history, and how both are kept in the store.

#include "downloader/settings/history.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "downloader/settings/settings.h"
#include "platform/registry.h"
#include "settings_fixture.h"

namespace {

// Builds a download record whose baud and parity texts fit their fields, so only the file name and
// drop vary between calls.
SystemProfile Download(const std::string& fileName, int32_t drop = 1) {
    SystemProfile p;
    p.fileName = fileName;
    p.drop = drop;
    p.baudText = "9600";
    p.parityText = "Even";
    return p;
}

// Reads only the first historyCount slots, so records left beyond the count never show up in a
// comparison.
std::vector<std::string> HistoryNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < historyCount; ++i)
        names.push_back(downloadHistory[i].fileName);
    return names;
}

// Counts down from first to last inclusive, to match the newest-first order: Names(9, 2) gives
// f9.vxo through f2.vxo, eight names.
std::vector<std::string> Names(int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i >= last; --i)
        names.push_back("f" + std::to_string(i) + ".vxo");
    return names;
}

// Empties the in-memory lists so that a later RestoreFiles has to fill them from the store;
// profile names become "stale" rather than empty, so a slot the restore leaves alone is caught.
void ForgetHistoryInMemory() {
    historyCount = 0;
    for (SystemProfile& record : downloadHistory)
        record = {};
    for (std::string& name : profileHistory)
        name = "stale";
}

// Reads a value straight from the settings key, without going through the history code.
platform::RegValue StoredValue(const char* name) {
    platform::RegistryKey key;
    platform::RegValue value;
    key.Open(platform::RegRoot::CurrentUser, kSettingsKey);
    key.Query(name, value);
    return value;
}

// Creates the settings key if needed and writes the given type and bytes as they are, so tests can
// plant damaged or oversized values.
void StoreValue(const char* name, const platform::RegValue& value) {
    platform::RegistryKey key;
    key.Create(platform::RegRoot::CurrentUser, kSettingsKey);
    key.SetValue(name, value.type, value.data.data(), static_cast<uint32_t>(value.data.size()));
}

// An unopened stream yields no characters, so a file that does not exist reads as an empty string;
// the debugger checks rely on this.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DebuggerOutput {
    std::string debugFile;  // what reached $CALVENTO_DEBUG_OUTPUT
    std::string terminal;   // what reached standard error
};

// What `run` sends as debugger output off Windows (to the file $CALVENTO_DEBUG_OUTPUT names, when
// `named`), and what it leaves on the terminal.
DebuggerOutput DebuggerOutputOf(const std::string& folder, bool named,
                                const std::function<void()>& run) {
    const std::string debugPath = folder + "/debugger.txt";
    const std::string terminalPath = folder + "/stderr.txt";
    // Removing the old file first keeps an earlier case's output from being read when nothing is
    // written this time.
    std::remove(debugPath.c_str());
    if (named)
        setenv("CALVENTO_DEBUG_OUTPUT", debugPath.c_str(), 1);
    const int capture = open(terminalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error is saved with dup before dup2 points it at the capture file, so it can be put
    // back once run returns.
    const int saved = dup(STDERR_FILENO);
    dup2(capture, STDERR_FILENO);
    // The capture descriptor is no longer needed once it has been duplicated onto standard error.
    close(capture);
    run();
    // Standard error is restored before the files are read, so later test output reaches the
    // terminal again.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // Unset after every call, so a later run with named false, or a later test, has no file to
    // write to.
    unsetenv("CALVENTO_DEBUG_OUTPUT");
    return {FileText(debugPath), FileText(terminalPath)};
}

}  // namespace

// Runs the no-key case first, relying on the fixture's fresh store; the key the second case
// creates then stays for the rest of the loop.
TEST_F(SettingsTest, RestoreFilesTellsTheDebuggerWhetherTheKeyOpened) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* output;
    };
    const Case cases[] = {
        {"no key", [] {}, "RestoreFiles failed to open Registry Key!\n"},
        {"key present",
         [] {
             // A zero FileCount is enough to make the key exist.
             StoreValue("FileCount", {platform::RegType::Dword, {0, 0, 0, 0}});
         },
         "RestoreFiles opened Registry Key!\n"},
    };
    for (const Case& c : cases) {
        c.prepare();
        // With the variable unset nothing may reach the debug file, and in neither case may
        // anything reach standard error.
        for (const bool named : {true, false}) {
            const DebuggerOutput output =
                DebuggerOutputOf(store.folder(), named, [] { RestoreFiles(nullptr); });
            EXPECT_EQ(output.debugFile, named ? c.output : "") << c.what;
            EXPECT_EQ(output.terminal, "") << c.what;  // a first run prints nothing to the user
        }
    }
}

// Nine distinct names: the ninth add pushes out f1.vxo, the oldest, which leaves f9.vxo down to
// f2.vxo.
TEST_F(SettingsTest, NewestDownloadComesFirstAndTheNinthDropsTheOldest) {
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(AddDownloadHistory(Download("f" + std::to_string(i) + ".vxo")));
    EXPECT_EQ(historyCount, 8);
    EXPECT_EQ(HistoryNames(), Names(9, 2));
}

TEST_F(SettingsTest, SameFileMovesUpWhateverItsLetterCase) {
    for (int i = 1; i <= 8; ++i)
        AddDownloadHistory(Download("f" + std::to_string(i) + ".vxo"));
    // "f3.vxo" is at position 5 of the full history.
    ASSERT_EQ(HistoryNames()[5], "f3.vxo");
    // The name differs only in letter case, so it takes the place of f3.vxo instead of adding a
    // ninth entry; the new spelling and drop 42 are what is kept, and the count stays 8.
    ASSERT_TRUE(AddDownloadHistory(Download("F3.VXO", 42)));
    EXPECT_EQ(historyCount, 8);
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"F3.VXO", "f8.vxo", "f7.vxo", "f6.vxo",
                                                        "f5.vxo", "f4.vxo", "f2.vxo", "f1.vxo"}));
    EXPECT_EQ(downloadHistory[0].drop, 42);
    // The record as held carries the size of a full record, which the restore checks record by
    // record.
    EXPECT_EQ(downloadHistory[0].recordSize, kSystemProfileSize);

    // Not full: a repeat does not add a record.
    ForgetHistoryInMemory();
    AddDownloadHistory(Download("a.vxo"));
    AddDownloadHistory(Download("b.vxo"));
    // A.vxo matches a.vxo, so the list keeps two entries, with the newer spelling first.
    AddDownloadHistory(Download("A.vxo"));
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"A.vxo", "b.vxo"}));
}

TEST_F(SettingsTest, RecordThatCannotBeStoredChangesNothing) {
    AddDownloadHistory(Download("a.vxo"));
    // The file name field holds 259 characters plus a terminator, so 260 characters are refused
    // and the list still holds only a.vxo.
    EXPECT_FALSE(AddDownloadHistory(Download(std::string(260, 'x'))));
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"a.vxo"}));
}

TEST_F(SettingsTest, HistoriesComeBackFromTheStore) {
    for (int i = 1; i <= 3; ++i)
        AddDownloadHistory(Download("f" + std::to_string(i) + ".vxo", i));
    AddProfileHistory("C:\\profiles\\hall.vxf");
    SaveHistory();
    // All eight slots are written whatever the count: 8 records of 1429 bytes make 11432 bytes.
    EXPECT_EQ(StoredValue("History").data.size(), 11432u);
    EXPECT_EQ(StoredValue("History").type, platform::RegType::Binary);
    // Eight profile names of 260 bytes each: 8 × 260 = 2080.
    EXPECT_EQ(StoredValue("ProfileHistory").data.size(), 2080u);
    // FileCount is a little-endian dword holding 3.
    EXPECT_EQ(StoredValue("FileCount").data, (std::vector<uint8_t>{3, 0, 0, 0}));

    ForgetHistoryInMemory();
    RestoreFiles(nullptr);
    EXPECT_EQ(HistoryNames(), Names(3, 1));
    // Slot 2 holds the oldest entry, f1.vxo, which was added with drop 1.
    EXPECT_EQ(downloadHistory[2].drop, 1);
    EXPECT_EQ(profileHistory[0], "C:\\profiles\\hall.vxf");
    // Slots the store held empty come back empty and replace the "stale" markers.
    EXPECT_EQ(profileHistory[1], "");
}

TEST_F(SettingsTest, DamagedHistoryKeepsOnlyItsValidPart) {
    for (int i = 1; i <= 3; ++i)
        AddDownloadHistory(Download("f" + std::to_string(i) + ".vxo"));
    // The three adds have already put History in the store without a SaveHistory call; this copy
    // is the undamaged value that each case starts from.
    const platform::RegValue history = StoredValue("History");
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"count above 8",
         [] {
             platform::RegistryKey key;
             key.Create(platform::RegRoot::CurrentUser, kSettingsKey);
             // A count above the eight slots rejects the whole history.
             key.SetDword("FileCount", 9);
         },
         {}},
        {"second record's size",
         [&] {
             platform::RegValue damaged = history;
             // Offset 1429 is the first byte of the second record's size field; 0x94 makes that
             // size 1428, so only the first record, f3.vxo, is kept.
             damaged.data[kSystemProfileSize] = 0x94;
             StoreValue("History", damaged);
         },
         Names(3, 3)},
        {"records cut short",
         [&] {
             platform::RegValue cut = history;
             // Two whole records plus 100 bytes of the third: only f3.vxo and f2.vxo come back,
             // even though FileCount still says 3.
             cut.data.resize(2 * kSystemProfileSize + 100);
             StoreValue("History", cut);
         },
         Names(3, 2)},
        {"history longer than eight records",
         [] {
             // One byte more than eight records (11432 bytes) rejects the history outright.
             StoreValue("History", {platform::RegType::Binary, std::vector<uint8_t>(11433)});
         },
         {}},
    };
    for (const Case& c : cases) {
        // Each case starts from the intact History and a count of 3, so one case's damage does not
        // carry into the next.
        StoreValue("History", history);
        StoreValue("FileCount", {platform::RegType::Dword, {3, 0, 0, 0}});
        c.damage();
        ForgetHistoryInMemory();
        RestoreFiles(nullptr);
        EXPECT_EQ(HistoryNames(), c.names) << c.what;
    }
}

TEST_F(SettingsTest, StoredNamesStayInsideTheirSlots) {
    // Every byte set: no name ends before its slot does.
    StoreValue("ProfileHistory", {platform::RegType::Binary, std::vector<uint8_t>(2080, 'n')});
    std::vector<uint8_t> records(11432, 'r');
    // 0x95, 0x05 is the size 1429 in little-endian order, so the record passes the size check
    // while all of its text bytes are non-zero.
    records[0] = 0x95;
    records[1] = 0x05;
    StoreValue("History", {platform::RegType::Binary, records});
    StoreValue("FileCount", {platform::RegType::Dword, {1, 0, 0, 0}});
    RestoreFiles(nullptr);
    // Each 260-byte slot yields 259 characters, because the last byte of a slot is never taken as
    // text.
    for (const std::string& name : profileHistory)
        EXPECT_EQ(name, std::string(259, 'n'));
    ASSERT_EQ(historyCount, 1);
    EXPECT_EQ(downloadHistory[0].fileName, std::string(259, 'r'));
    // The host field is 1024 bytes long, so at most 1023 characters are taken from it.
    EXPECT_EQ(downloadHistory[0].host, std::string(1023, 'r'));
}

TEST_F(SettingsTest, MissingProfileHistoryIsCleared) {
    // The key holds a count but no ProfileHistory value.
    StoreValue("FileCount", {platform::RegType::Dword, {0, 0, 0, 0}});
    for (std::string& name : profileHistory)
        name = "stale";
    // Every stale name has to be cleared rather than left as it was.
    RestoreFiles(nullptr);
    for (const std::string& name : profileHistory)
        EXPECT_EQ(name, "");
}

TEST_F(SettingsTest, ProfileHistoryKeepsOneEntryPerExactName) {
    // p1.vxf drops out when p9.vxf arrives, which leaves p9 first and p2 in the last of the eight
    // slots.
    for (int i = 1; i <= 9; ++i)
        AddProfileHistory("p" + std::to_string(i) + ".vxf");
    EXPECT_EQ(profileHistory[0], "p9.vxf");
    EXPECT_EQ(profileHistory[7], "p2.vxf");
    // A name already listed leaves the order alone; another letter case is another name.
    AddProfileHistory("p5.vxf");
    EXPECT_EQ(profileHistory[0], "p9.vxf");
    // P5.vxf counts as a new name, so it goes to the front and pushes out p2.vxf, while the
    // lowercase p5.vxf stays where it was.
    AddProfileHistory("P5.vxf");
    EXPECT_EQ(profileHistory[0], "P5.vxf");
    EXPECT_EQ(profileHistory[1], "p9.vxf");
    EXPECT_EQ(profileHistory[7], "p3.vxf");
}
