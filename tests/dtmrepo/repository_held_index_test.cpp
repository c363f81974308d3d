// An index that cannot be read is reported with the system's reason; one that another program
// holds open without sharing it (Windows) is said to be in use there, at start, at an
// install, a removal and a restore, and only a missing folder or file is blamed on the UnityPath
// setting. On Linux no program can hold a file against a reader: the probe that asks the system why
// is replaced, and a folder in the index's place makes the reading fail (the Wine check holds the
// file open on Windows).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dtmrepo/open_failure_reason.h"
#include "dtmrepo/repository/repository_lock.h"
#include "platform/file_lock.h"
#include "tests/dtmrepo/brondel_fixture.h"
#include "tests/dtmrepo/description_fixture.h"
#include "tests/dtmrepo/repository_workspace.h"

namespace {

namespace fs = std::filesystem;
using dtmrepo_test::BrondelHarness;
using dtmrepo_test::contains;
using dtmrepo_test::Workspace;

// What Windows answers for a file opened elsewhere with share mode 0.
platform::OpenError heldByAnotherProgram(const std::string&) {
    return {32, false, true,
            "The process cannot access the file because it is being used by another process."};
}

struct ProbeGuard {
    explicit ProbeGuard(dtmrepo::OpenErrorProbe probe) { dtmrepo::setOpenErrorProbe(probe); }
    ~ProbeGuard() { dtmrepo::setOpenErrorProbe(nullptr); }
};

TEST(DtmRepositoryHeldIndex, AnIndexThatCannotBeReadIsReportedWithTheSystemsReason) {
    struct Case {
        std::string name;
        dtmrepo::OpenErrorProbe probe;  // nullptr: the system's
        bool folderInPlace;             // a folder where the index should be
        bool noRepository;              // the UnityPath folder holds nothing
        std::string reason;             // the box's text below the open failure; empty: none
        bool settingNamed;              // the box points at the UnityPath setting
    };
    const std::string inUse =
        "The file is in use by another program (The process cannot access the file because it "
        "is being used by another process, error 32).";
    const std::vector<Case> cases = {
        {"held open by another program", heldByAnotherProgram, true, false, inUse, false},
        {"a folder in its place", nullptr, true, false, "Is a directory (error 21).", false},
        {"missing file", nullptr, false, false, "", true},
        {"missing folder", nullptr, false, true, "", true},
    };
    for (const Case& c : cases) {
        const Workspace w("held-" + std::to_string(&c - cases.data()));
        const std::string index = w.repository("DDXMLRepository.XML");
        fs::remove(index);
        if (c.folderInPlace) {
            fs::create_directories(index);
        }
        if (c.noRepository) {
            fs::remove_all(w.unity);
        }
        const std::string path =
            w.description("PME KRT 0302_Pump", dtmrepo_test::sampleDescription());
        const ProbeGuard probe(c.probe);
        BrondelHarness harness(w.root, w.unity);
        const auto run = harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
        const auto boxes = run.linesStartingWith("msgbox \"OK\"");
        ASSERT_GE(boxes.size(), 1u) << c.name;
        const std::string atStart =
            dtmrepo_test::unquote(boxes[0].substr(12, boxes[0].find("\" icon") - 11));
        EXPECT_EQ(atStart.rfind("(28) Unable to open " + index + " For INPUT as 1", 0), 0u)
            << c.name << ": " << atStart;
        EXPECT_EQ(contains(atStart, "setting UnityPath"), c.settingNamed)
            << c.name << ": " << atStart;
        if (c.reason.empty()) {
            EXPECT_FALSE(contains(atStart, "(error ")) << c.name << ": " << atStart;
            continue;
        }
        EXPECT_EQ(atStart, "(28) Unable to open " + index + " For INPUT as 1\r\n\r\n" + c.reason)
            << c.name;
        // The install says the same, in its box and its report.
        ASSERT_EQ(boxes.size(), 2u) << c.name;
        EXPECT_TRUE(
            contains(dtmrepo_test::unquote(boxes[1].substr(12, boxes[1].find("\" icon") - 11)),
                     "(22) Unable to open " + index + " For INPUT as 5\r\n\r\n" + c.reason))
            << c.name << ": " << boxes[1];
        EXPECT_TRUE(contains(run.lastReport(),
                             "Unable to read the repository index '" + index + "': " + c.reason))
            << c.name << ": " << run.lastReport();
        EXPECT_TRUE(fs::is_directory(index)) << c.name;
    }
}

}  // namespace

namespace {

// The lock's wait on a clock of the test's: while the removal or restore waits for another
// program's change, that program takes the index (here: a folder in its place) and lets the
// lock go, so the change finds the index held when it begins.
struct TakeIndexWhileWaiting {
    explicit TakeIndexWhileWaiting(std::function<void()> take) {
        dtmrepo::setLockWaitClock({[this] { return now_; },
                                   [this, take](int milliseconds) {
                                       now_ += static_cast<uint64_t>(milliseconds);
                                       take();
                                   }});
    }
    ~TakeIndexWhileWaiting() { dtmrepo::setLockWaitClock(dtmrepo::systemLockWaitClock()); }

  private:
    uint64_t now_ = 1000;
};

// The box's text of a transcript line `msgbox "OK" "<text>" icon ...`.
std::string boxText(const std::string& line) {
    return dtmrepo_test::unquote(line.substr(12, line.find("\" icon") - 11));
}

TEST(DtmRepositoryHeldIndex, AnIndexHeldWhenARemovalOrRestoreBeginsIsSaidToBeInUse) {
    struct Case {
        std::string name;
        std::string script;
        std::string box;    // the first box after the start
        std::string after;  // a box that follows it; empty: none
    };
    const std::string inUse =
        "The file is in use by another program (The process cannot access the file because it "
        "is being used by another process, error 32).";
    const std::vector<Case> cases = {
        {"removal", "select 1001 1\nmenu 101\nanswer OK\n", "(6) Unable to open ", ""},
        {"restore", "menu 102\nanswer OK\nanswer OK\nanswer OK\n", "(3) Unable to open ",
         "Nothing was restored: the repository index cannot be read."},
    };
    for (const Case& c : cases) {
        const Workspace w("held-change-" + std::to_string(&c - cases.data()));
        const std::string index = w.repository("DDXMLRepository.XML");
        const std::string path =
            w.description("PME KRT 0302_Pump", dtmrepo_test::sampleDescription());
        BrondelHarness harness(w.root, w.unity);
        harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
        const std::string profile = dtmrepo_test::readFile(w.repository("PME KRT 0302_Pump.XML"));
        const std::string installCopy =
            dtmrepo_test::readFile(w.backup("DDXMLRepository_backup2.XML"));
        platform::FileLock::Result result = platform::FileLock::Result::Failed;
        auto lock = platform::FileLock::Acquire(w.repository("DDXMLRepository.lock"), result);
        ASSERT_EQ(result, platform::FileLock::Result::Held) << c.name;
        const TakeIndexWhileWaiting clock([&] {
            if (lock) {
                fs::rename(index, w.root + "/index-elsewhere.XML");
                fs::create_directories(index);
                lock.reset();
            }
        });
        const ProbeGuard probe(heldByAnotherProgram);
        const auto run = harness.run(c.script);
        const auto boxes = run.linesStartingWith("msgbox \"OK\"");
        ASSERT_GE(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxText(boxes[0]), c.box + index + " For INPUT as 1\r\n\r\n" + inUse)
            << c.name << ": " << boxes[0];
        EXPECT_FALSE(contains(boxText(boxes[0]), "UnityPath")) << c.name;
        ASSERT_EQ(boxes.size(), c.after.empty() ? 1u : 2u) << c.name;
        if (!c.after.empty()) {
            EXPECT_TRUE(contains(boxText(boxes[1]), c.after)) << c.name << ": " << boxes[1];
        }
        // Nothing of the entry went: its profile and the install copy are as they were.
        EXPECT_EQ(dtmrepo_test::readFile(w.repository("PME KRT 0302_Pump.XML")), profile) << c.name;
        EXPECT_EQ(dtmrepo_test::readFile(w.backup("DDXMLRepository_backup2.XML")), installCopy)
            << c.name;
        EXPECT_TRUE(fs::is_directory(index)) << c.name;
    }
}

}  // namespace
