// A DTM upgrade replaces the index without the entries this program installed. What the user
// does before Restore (reinstall the module found missing, install another, remove one the
// upgrade kept) must not take from the install copy what Restore needs: Restore then brings
// back every dropped entry. The index is read by a real XML parser after every step.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/dtmrepo/brondel_fixture.h"
#include "tests/dtmrepo/description_fixture.h"
#include "tests/dtmrepo/repository_workspace.h"
#include "tests/dtmrepo/xml_check.h"

namespace {

using dtmrepo_test::BrondelHarness;
using dtmrepo_test::contains;
using dtmrepo_test::indexLine;
using dtmrepo_test::Lines;
using dtmrepo_test::Workspace;

const std::string kPump = "PME KRT 0302_Pump";
const std::string kFull = "PME KRT 0302_Full";
const std::string kThird = "PME KRT 0302_Third";
const std::string kRestore = "menu 102\nanswer OK\nanswer OK\n";

// The DDXMLFile values of the root's File children, as the DTM software reads them.
std::string filesUnderTheRoot(const Workspace& w) {
    return dtmrepo_test::xmlQuery(w.repository("DDXMLRepository.XML"),
                                  "','.join(f.get('DDXMLFile') for f in root.findall('File'))");
}

// The index line of an entry as it stands in the index now.
std::string lineOf(const Workspace& w, const std::string& root) {
    for (const std::string& line : dtmrepo_test::indexLines(w.unity)) {
        if (contains(line, "DDXMLFile=\"" + root + ".XML\"")) {
            return line;
        }
    }
    return "";
}

// One thing the user (or the upgrade) does.
struct Step {
    enum Kind { Install, Upgrade, RemoveFirst, Restore, DeleteProfile } kind;
    // Install: the description's root. Upgrade: the one installed entry the new index keeps
    // (empty: none), beside the upgrade's own entry. DeleteProfile: the entry whose profile the
    // user deletes from the repository folder (the copy in TVQbackup stays).
    std::string root;
    std::string reportPart;  // part of the run's last report; empty: not looked at
};

struct UpgradeCase {
    std::string name;
    std::vector<Step> steps;
    std::string afterRestore;  // the index's files after the closing restore
    std::string restoreSays = "Done";
};

TEST(DtmRepositoryUpgrade, WhatTheUserDoesBeforeRestoreKeepsEveryDroppedEntry) {
    const std::string dropped = "no longer in DDXMLRepository.XML (";
    const Step upgrade{Step::Upgrade, "", ""};
    const Step pump{Step::Install, kPump, ""};
    const Step full{Step::Install, kFull, ""};
    const Step third{Step::Install, kThird, ""};
    const Step restore{Step::Restore, "", ""};
    const std::vector<UpgradeCase> cases = {
        {"the dropped module reinstalled",
         {pump, full, upgrade, {Step::Install, kPump, dropped + kFull + ".XML)"}},
         "Generic.XML," + kPump + ".XML," + kFull + ".XML"},
        {"another module installed",
         {pump, upgrade, {Step::Install, kFull, dropped + kPump + ".XML)"}},
         "Generic.XML," + kFull + ".XML," + kPump + ".XML"},
        // What one install carried over, the next one after another upgrade carries too.
        {"two upgrades, a reinstall after each",
         {pump, full, upgrade, pump, upgrade, {Step::Install, kPump, dropped + kFull + ".XML)"}},
         "Generic.XML," + kPump + ".XML," + kFull + ".XML"},
        {"both dropped, both reinstalled",
         {pump,
          full,
          upgrade,
          {Step::Install, kFull, "1 entry this program installed is"},
          {Step::Install, kPump, ""}},
         "Generic.XML," + kFull + ".XML," + kPump + ".XML",
         "Nothing was restored: every entry of the install copy is in DDXMLRepository.XML."},
        // The upgrade kept the full module; its removal does not take the pump with it.
        {"an entry the upgrade kept removed",
         {pump, full, {Step::Upgrade, kFull, ""}, {Step::RemoveFirst, "", "Match, Removed."}},
         "Generic.XML," + kPump + ".XML"},
        {"three dropped, one reinstalled",
         {pump, full, third, upgrade, {Step::Install, kThird, "2 entries"}},
         "Generic.XML," + kThird + ".XML," + kPump + ".XML," + kFull + ".XML"},
        {"a removal between the upgrade and an install",
         {pump, full, third, {Step::Upgrade, kThird, ""}, {Step::RemoveFirst, "", "Removed"},
          pump},
         "Generic.XML," + kPump + ".XML," + kFull + ".XML"},
        {"a dropped entry's profile deleted by hand",
         {pump, full, upgrade, {Step::DeleteProfile, kFull, ""}, pump},
         "Generic.XML," + kPump + ".XML," + kFull + ".XML"},
        {"restored, upgraded again, another install",
         {pump, full, upgrade, pump, restore, upgrade, full},
         "Generic.XML," + kFull + ".XML," + kPump + ".XML"},
        {"restored twice",
         {pump, full, upgrade, restore},
         "Generic.XML," + kPump + ".XML," + kFull + ".XML",
         "Nothing was restored: every entry of the install copy is in DDXMLRepository.XML."},
    };
    for (const UpgradeCase& c : cases) {
        const Workspace w("upgrade");
        w.description(kPump, dtmrepo_test::sampleDescription());
        w.description(kFull, dtmrepo_test::fullDescription());
        w.description(kThird, dtmrepo_test::sampleDescription());
        dtmrepo_test::writeFile(w.repository("Generic.XML"), "");
        BrondelHarness harness(w.root, w.unity);
        int at = 0;
        for (const Step& step : c.steps) {
            const std::string where = c.name + ", step " + std::to_string(++at);
            if (step.kind == Step::Upgrade) {
                // The upgrade writes an index of its own; the installed profiles stay.
                Lines entries;
                if (!step.root.empty()) {
                    entries.push_back(lineOf(w, step.root));
                }
                entries.push_back(indexLine("Generic.XML", "4", "Generic"));
                dtmrepo_test::writeIndex(w.unity, entries);
            } else if (step.kind == Step::Restore) {
                harness.run(kRestore);
            } else if (step.kind == Step::DeleteProfile) {
                std::filesystem::remove(w.repository(step.root + ".XML"));
            } else {
                // Item 1 of the tree is the version below its first entry.
                const std::string script =
                    step.kind == Step::Install
                        ? dtmrepo_test::installScript(w.sources + "/" + step.root + ".txt")
                        : "select 1001 1\nmenu 101\nanswer OK\n";
                const auto run = harness.run(script + "menu 104\n");
                EXPECT_TRUE(contains(run.lastReport(), step.reportPart)) << where << "\n"
                                                                         << run.lastReport();
            }
            EXPECT_EQ(dtmrepo_test::xmlProblems(w.repository("DDXMLRepository.XML")), "") << where;
            EXPECT_EQ(dtmrepo_test::xmlProblems(w.backup("DDXMLRepository_backup2.XML")), "")
                << where;
        }
        const auto restore = harness.run(kRestore);
        EXPECT_EQ(restore.linesStartingWith("msgbox \"OK\""),
                  Lines{"msgbox \"OK\" \"" + c.restoreSays + "\"" + dtmrepo_test::kInformation +
                        " -> OK"})
            << c.name;
        EXPECT_EQ(dtmrepo_test::xmlProblems(w.repository("DDXMLRepository.XML")), "") << c.name;
        EXPECT_EQ(filesUnderTheRoot(w), c.afterRestore) << c.name;
    }
}

}  // namespace

namespace {

// An install copy that cannot keep a dropped entry (another tool left it without the end tag of
// that entry) stops an install or removal before anything is written: it says how many entries
// it installed are missing and that Restore should run first, and the repository stays as it was.
TEST(DtmRepositoryUpgrade, AChangeThatCannotKeepTheDroppedEntriesStopsFirst) {
    struct Case {
        std::string name;
        std::string script;
        std::string told;
    };
    const std::string restoreFirst =
        "1 entry this program installed is no longer in DDXMLRepository.XML (a DTM upgrade "
        "replaced it) and could not be kept for a restore; run File > Restore after DTM upgrade "
        "first.";
    const std::vector<Case> cases = {
        {"install", "", "Installation of " + kPump + ".XML Canceled.\r\n\r\n" + restoreFirst},
        {"removal", "select 1001 1\nmenu 101\nanswer OK\nmenu 104\n",
         "Removal of " + kPump + ".XML Canceled.\r\n\r\n" + restoreFirst},
    };
    for (const Case& c : cases) {
        const Workspace w("upgrade-stop");
        const std::string pump = w.description(kPump, dtmrepo_test::sampleDescription());
        BrondelHarness harness(w.root, w.unity);
        harness.run(dtmrepo_test::installScript(pump) + "menu 104\n");
        // The full module's entry in the copy, cut before its end tag; its profile is kept.
        dtmrepo_test::writeFile(w.repository(kFull + ".XML"), "profile");
        dtmrepo_test::writeFile(w.backup(kFull + ".txt"), "description");
        dtmrepo_test::writeIndex(w.unity,
                                 {lineOf(w, kPump), "  <File DDXMLFile=\"" + kFull +
                                                        ".XML\" Filename=\"" + kFull + ".XML\">"},
                                 "TVQbackup/DDXMLRepository_backup2.XML");
        // The upgrade keeps the pump and drops the full module.
        dtmrepo_test::writeIndex(w.unity, {lineOf(w, kPump)});
        const auto before = dtmrepo_test::folderSnapshot(w.unity);
        const auto run = harness.run(
            c.script.empty() ? dtmrepo_test::installScript(pump) + "menu 104\n" : c.script);
        EXPECT_TRUE(contains(run.lastReport(), c.told)) << c.name << ": " << run.lastReport();
        EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << c.name;
    }
}

}  // namespace
