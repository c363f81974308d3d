// An index that cannot be read is reported with the system's reason; one that another program
// holds open without sharing it (Windows) is said to be in use there, at start and at an
// install, and only a missing folder or file is blamed on the UnityPath setting. On Linux no
// program can hold a file against a reader: the probe that asks the system why is replaced,
// and a folder in the index's place makes the reading fail (the Wine check holds the file
// open on Windows).

#include <gtest/gtest.h>

#include <filesystem>

#include "dtmrepo/open_failure_reason.h"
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
        "is being used by another process., error 32).";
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
