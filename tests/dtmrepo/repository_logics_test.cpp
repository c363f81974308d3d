// The files around the index: the conditional-behaviour sources in Logics, which entries of
// several descriptions or makers may share by name, and the profiles a restore after a DTM
// upgrade needs before it lists an entry again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/dtmrepo/brondel_fixture.h"
#include "tests/dtmrepo/description_fixture.h"
#include "tests/dtmrepo/repository_workspace.h"

namespace {

namespace fs = std::filesystem;
using dtmrepo_test::BrondelHarness;
using dtmrepo_test::contains;
using dtmrepo_test::indexLine;
using dtmrepo_test::Lines;
using dtmrepo_test::Workspace;

const std::string kFull = "PME KRT 0302_Full";
const std::string kPump = "PME KRT 0302_Pump";
// The full description's ProductID, with its version, names its source.
const std::string kSource = "PMX_1_2_v2.10.cs";

std::string logics(const Workspace& w, const std::string& name) {
    return (fs::path(w.unity) / "Logics" / name).string();
}

// A profile as another program writes it: the one line that names its behaviour source.
std::string profileNaming(const std::string& source) {
    return "<ISO15745Profile>\r\n <conditionalBehaviorList>\r\n  <conditionalBehavior "
           "uniqueID=\"CB_1\" URI=\"" +
           source + "\">\r\n  </conditionalBehavior>\r\n </conditionalBehaviorList>\r\n";
}

// The full description with its conditional output renamed: the source it writes differs.
Lines withOutputRenamed() {
    Lines lines = dtmrepo_test::fullDescription();
    std::replace(lines.begin(), lines.end(), std::string("    varName, Speed"),
                 std::string("    varName, Rate"));
    return lines;
}

// A DTM upgrade as it meets an entry installed before this program kept copies of its
// sources: the index is the DAV's own again, the entry's profile and this program's copies are
// gone, its source stays in Logics.
void upgradeOverAnEarlyInstall(const Workspace& w, BrondelHarness& harness) {
    const std::string first = w.description(kFull, dtmrepo_test::fullDescription());
    harness.run(dtmrepo_test::installScript(first) + "menu 104\n");
    dtmrepo_test::writeIndex(w.unity, {});
    fs::remove(w.repository(kFull + ".XML"));
    fs::remove_all(w.backup(""));
}

TEST(DtmRepositoryLogics, ABehaviourSourceThatIsNotTheEntrysOwnIsNotReplaced) {
    struct Case {
        std::string name;
        std::function<void(const Workspace&, BrondelHarness&)> before;
        std::string description;  // the root of the description installed last
        Lines lines;              // and its lines
        std::string refusal;      // part of the refusal; empty: the install goes on
        std::string verdict;      // the install's verdict when it goes on
    };
    const std::string theirs = "using System; // ACME's own\r\n";
    const std::string added = "New DTM Succesfully Added.";
    const std::string updated = "DTM Successfully Updated.";
    const std::string advice = " Remove " + kFull +
                               ".XML first, or give the description its own "
                               "ProductID or SWINCLUDE.";
    const auto installFull = [](const Workspace& w, BrondelHarness& harness) {
        const std::string first = w.description(kFull, dtmrepo_test::fullDescription());
        harness.run(dtmrepo_test::installScript(first) + "menu 104\n");
    };
    // The source the full description writes, as another program left it in Logics.
    const auto sameSourceLeftBy = [](const Workspace& w) {
        const Workspace elsewhere("logics-elsewhere");
        BrondelHarness other(elsewhere.root, elsewhere.unity);
        other.run(dtmrepo_test::installScript(
                      elsewhere.description(kFull, dtmrepo_test::fullDescription())) +
                  "menu 104\n");
        dtmrepo_test::writeFile(logics(w, kSource),
                                dtmrepo_test::readFile(logics(elsewhere, kSource)));
    };
    const std::vector<Case> cases = {
        // A side-by-side version of an installed description that keeps its ProductID and
        // writes the same source.
        {"same ProductID, same behaviour", installFull, kFull + "_v1_30",
         dtmrepo_test::fullDescription(), "", added},
        // A new description made from a copy of an installed one keeps its ProductID, but
        // links its variables otherwise.
        {"same ProductID, changed behaviour", installFull, "PME KRT 0302_Copy", withOutputRenamed(),
         "is the conditional-behaviour source of the entry " + kFull +
             ".XML; this install would replace it with another source." + advice,
         ""},
        // Another maker's source, with no entry of the index naming it.
        {"another maker's file",
         [&theirs](const Workspace& w, BrondelHarness&) {
             dtmrepo_test::writeFile(logics(w, kSource), theirs);
         },
         kFull, dtmrepo_test::fullDescription(),
         "was not written by this program for this entry: no entry it installed names it, and "
         "this install would replace it with another source. Give the description its own "
         "ProductID or SWINCLUDE.",
         ""},
        // Another program's file that holds what this install writes: nothing changes.
        {"another program's file, same bytes",
         [&](const Workspace& w, BrondelHarness&) { sameSourceLeftBy(w); }, kFull,
         dtmrepo_test::fullDescription(), "", added},
        // Another maker's source that its entry's profile names.
        {"another maker's entry",
         [&theirs](const Workspace& w, BrondelHarness&) {
             dtmrepo_test::writeFile(logics(w, kSource), theirs);
             dtmrepo_test::makeRepository(w.unity, {indexLine("ACMEValve.XML", "1", "ACMEValve")});
             dtmrepo_test::writeFile(w.repository("ACMEValve.XML"), profileNaming(kSource));
         },
         kFull, dtmrepo_test::fullDescription(),
         "is the conditional-behaviour source of the entry ACMEValve.XML", ""},
        // The entry's own source, installed before copies were kept: its profile names it.
        {"own, installed earlier",
         [](const Workspace& w, BrondelHarness&) {
             dtmrepo_test::writeFile(logics(w, kSource), "using System; // older\r\n");
             dtmrepo_test::makeRepository(w.unity, {indexLine(kFull + ".XML", "1", kFull)});
             dtmrepo_test::writeFile(w.repository(kFull + ".XML"), profileNaming(kSource));
         },
         kFull, dtmrepo_test::fullDescription(), "", updated},
        // The same, after a DTM upgrade took the entry and its profile: the source it writes
        // again is the one in Logics.
        {"installed earlier, after a DTM upgrade", upgradeOverAnEarlyInstall, kFull,
         dtmrepo_test::fullDescription(), "", added},
        {"installed earlier, after a DTM upgrade, changed behaviour", upgradeOverAnEarlyInstall,
         kFull, withOutputRenamed(), "was not written by this program for this entry", ""},
        // A copy this program kept under the source's name does not make another maker's
        // rewrite of the file its own.
        {"kept copy, file rewritten by another maker",
         [&](const Workspace& w, BrondelHarness& harness) {
             installFull(w, harness);
             dtmrepo_test::writeIndex(w.unity, {});
             fs::remove(w.repository(kFull + ".XML"));
             dtmrepo_test::writeFile(logics(w, kSource), theirs);
         },
         kFull, dtmrepo_test::fullDescription(), "was not written by this program for this entry",
         ""},
        // The entry's own source, installed by this program with its copy.
        {"own reinstall", installFull, kFull, withOutputRenamed(), "", updated},
    };
    for (const Case& c : cases) {
        const Workspace w("logics-" + std::to_string(&c - cases.data()));
        BrondelHarness harness(w.root, w.unity);
        c.before(w, harness);
        const std::string path = w.description(c.description, c.lines);
        const auto before = dtmrepo_test::folderSnapshot(w.unity);
        const auto run = harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
        const std::string report = run.lastReport();
        if (!c.refusal.empty()) {
            EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << c.name;
            EXPECT_TRUE(contains(report, "Installation of " + c.description + ".XML Canceled."))
                << c.name << ": " << report;
            EXPECT_TRUE(contains(report, "'" + logics(w, kSource) + "' " + c.refusal))
                << c.name << ": " << report;
            EXPECT_TRUE(contains(report, "Nothing was written.")) << c.name;
            EXPECT_FALSE(contains(report, "Succesfully")) << c.name;
            continue;
        }
        EXPECT_TRUE(contains(report, c.verdict)) << c.name << ": " << report;
        // Logics holds the source the description writes, and its copy is kept beside the
        // profiles' copies.
        const std::string installed = dtmrepo_test::readFile(logics(w, kSource));
        EXPECT_TRUE(contains(installed, "public static bool DTM_Mode(")) << c.name;
        EXPECT_EQ(contains(installed, "out string Rate"), c.lines == withOutputRenamed()) << c.name;
        EXPECT_EQ(dtmrepo_test::readFile(w.backup("Logics/" + kSource)), installed) << c.name;
        EXPECT_TRUE(contains(dtmrepo_test::readFile(w.repository(c.description + ".XML")),
                             "URI=\"" + kSource + "\""))
            << c.name;
    }
}

// The id of the tree item that shows the version of `entry`, as a start lists the tree.
std::string versionItemOf(BrondelHarness& harness, const std::string& entry) {
    for (const std::string& line : harness.run("menu 104\n").linesStartingWith("tree 1001 ")) {
        if (line.ends_with(" \"" + entry + "\"") && !contains(line, " under ")) {
            return std::to_string(std::stoi(line.substr(10)) + 1);
        }
    }
    return "none";
}

// Versions of one description that keep its ProductID share one source in Logics, whatever
// line ends their files have and whatever letter case the file's name took there: each
// installs beside the others, a removal of one leaves the source to the rest, and the source
// changes only once no other version names it.
TEST(DtmRepositoryLogics, VersionsSharingASourceKeepItWhileAnotherNamesIt) {
    const Workspace w("logics-versions");
    BrondelHarness harness(w.root, w.unity);
    const auto install = [&](const std::string& root, const Lines& lines, bool lfOnly = false) {
        std::string text = dtmrepo_test::fileText(lines);
        if (lfOnly) {
            for (size_t at = text.find("\r\n"); at != std::string::npos;
                 at = text.find("\r\n", at)) {
                text.erase(at, 1);
            }
        }
        const std::string path = (fs::path(w.sources) / (root + ".txt")).string();
        dtmrepo_test::writeFile(path, text);
        return harness.run(dtmrepo_test::installScript(path) + "menu 104\n").lastReport();
    };
    const auto remove = [&](const std::string& root) {
        return harness
            .run("select 1001 " + versionItemOf(harness, root) +
                 "\nmenu 101\nanswer OK\nmenu 104\n")
            .lastReport();
    };
    const std::string v120 = kFull;
    const std::string v130 = kFull + "_v1_30";
    const std::string v140 = kFull + "_v1_40";
    ASSERT_TRUE(contains(install(v120, dtmrepo_test::fullDescription()), "Succesfully Added"));
    const std::string source = dtmrepo_test::readFile(logics(w, kSource));
    ASSERT_FALSE(source.empty());
    // The DTM software's own copy of the folder may spell the name otherwise.
    const std::string lowerName = "pmx_1_2_v2.10.CS";
    fs::rename(logics(w, kSource), logics(w, lowerName));
    EXPECT_TRUE(
        contains(install(v130, dtmrepo_test::fullDescription(), true), "Succesfully Added"));
    EXPECT_TRUE(contains(install(v140, dtmrepo_test::fullDescription()), "Succesfully Added"));
    EXPECT_TRUE(contains(install(v130, dtmrepo_test::fullDescription()), "Successfully Updated"));
    const auto logicsFiles = [&] {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(fs::path(w.unity) / "Logics")) {
            names.push_back(file.path().filename().string());
        }
        return names;
    };
    EXPECT_EQ(logicsFiles(), std::vector<std::string>{lowerName});
    EXPECT_EQ(dtmrepo_test::readFile(logics(w, lowerName)), source);
    // The first version goes; the others still need the source.
    EXPECT_TRUE(contains(remove(v120), "Match, Removed."));
    EXPECT_EQ(dtmrepo_test::readFile(logics(w, lowerName)), source);
    // A changed source is refused while another version names the file...
    const std::string refused = install(v130, withOutputRenamed());
    EXPECT_TRUE(contains(refused, "is the conditional-behaviour source of the entry " + v140 +
                                      ".XML; this install would replace it with another source."))
        << refused;
    EXPECT_EQ(dtmrepo_test::readFile(logics(w, lowerName)), source);
    // ...and written once the version is the last to name it.
    EXPECT_TRUE(contains(remove(v140), "Match, Removed."));
    EXPECT_TRUE(contains(install(v130, withOutputRenamed()), "Successfully Updated"));
    EXPECT_EQ(logicsFiles(), std::vector<std::string>{lowerName});
    EXPECT_TRUE(contains(dtmrepo_test::readFile(logics(w, lowerName)), "out string Rate"));
}

// After a DTM upgrade, an entry of the install copy comes back only with its profile: the one
// in the repository, or this program's copy of one it installed. Another maker's entry whose
// profile the upgrade removed stays out, and the box names it instead of saying "Done".
TEST(DtmRepositoryLogics, RestoreBringsBackOnlyEntriesWhoseProfileIsThere) {
    struct Case {
        std::string name;
        std::function<void(const Workspace&)> upgrade;  // besides writing its own index
        Lines restored;                                 // DDXMLFile values back in the index
        std::string box;                                // the box after the confirmation
        std::string newerSource;  // the source the upgrade left in Logics; empty: none
    };
    const std::string newer = "using System; // the upgrade's newer source\r\n";
    const std::string venLine = indexLine("VEN_Device.XML", "3", "VEN_Device");
    const std::vector<Case> cases = {
        {"removed ours",
         [](const Workspace& w) {
             fs::remove(w.repository(kFull + ".XML"));
             fs::remove(logics(w, kSource));
         },
         {"VEN_Device.XML", kPump + ".XML", kFull + ".XML"},
         "Done",
         ""},
        {"removed another maker's",
         [](const Workspace& w) { fs::remove(w.repository("VEN_Device.XML")); },
         {kPump + ".XML", kFull + ".XML"},
         "The other entries of the install copy were restored, but not these:\r\n   "
         "VEN_Device.XML\r\nTheir profile is neither in the repository nor among the copies "
         "this program keeps in TVQbackup.",
         ""},
        {"removed both",
         [](const Workspace& w) {
             fs::remove(w.repository("VEN_Device.XML"));
             fs::remove(w.repository(kFull + ".XML"));
             fs::remove(w.repository(kPump + ".XML"));
             fs::remove(logics(w, kSource));
         },
         {kPump + ".XML", kFull + ".XML"},
         "VEN_Device.XML",
         ""},
        // The upgrade brought a newer source of the same name: the restore puts the profile
        // back from its copy but keeps the upgrade's source.
        {"newer source in Logics",
         [&newer](const Workspace& w) {
             fs::remove(w.repository(kFull + ".XML"));
             dtmrepo_test::writeFile(logics(w, kSource), newer);
         },
         {"VEN_Device.XML", kPump + ".XML", kFull + ".XML"},
         "Done",
         newer},
    };
    for (const Case& c : cases) {
        const Workspace w("restore-" + std::to_string(&c - cases.data()));
        dtmrepo_test::makeRepository(w.unity, {venLine});
        dtmrepo_test::writeFile(w.repository("VEN_Device.XML"), "the other maker's profile\r\n");
        const std::string pump = w.description(kPump, dtmrepo_test::sampleDescription());
        const std::string full = w.description(kFull, dtmrepo_test::fullDescription());
        BrondelHarness harness(w.root, w.unity);
        harness.run(dtmrepo_test::installScript(pump) + dtmrepo_test::installScript(full) +
                    "menu 104\n");
        const std::string fullProfile = dtmrepo_test::readFile(w.repository(kFull + ".XML"));
        const std::string source = dtmrepo_test::readFile(logics(w, kSource));
        ASSERT_FALSE(source.empty()) << c.name;
        // The upgrade writes an index of its own and removes files.
        dtmrepo_test::writeIndex(w.unity, {indexLine("Generic.XML", "4", "Generic")});
        dtmrepo_test::writeFile(w.repository("Generic.XML"), "");
        c.upgrade(w);
        const auto run = harness.run("menu 102\nanswer OK\nanswer OK\n");
        const auto boxes = run.linesStartingWith("msgbox \"OK\"");
        ASSERT_EQ(boxes.size(), 1u) << c.name << ": " << boxes.front();
        EXPECT_TRUE(contains(
            dtmrepo_test::unquote(boxes[0].substr(12, boxes[0].find("\" icon") - 12 + 1)), c.box))
            << c.name << ": " << boxes[0];
        Lines files;
        for (const std::string& line : dtmrepo_test::indexLines(w.unity)) {
            const size_t at = line.find("DDXMLFile=\"");
            if (at != std::string::npos && !contains(line, "Generic.XML")) {
                files.push_back(line.substr(at + 11, line.find('"', at + 11) - at - 11));
            }
        }
        EXPECT_EQ(files, c.restored) << c.name;
        // What comes back has its files: the profile, and the behaviour source it names.
        EXPECT_EQ(dtmrepo_test::readFile(w.repository(kFull + ".XML")), fullProfile) << c.name;
        EXPECT_EQ(dtmrepo_test::readFile(logics(w, kSource)),
                  c.newerSource.empty() ? source : c.newerSource)
            << c.name;
        EXPECT_TRUE(fs::exists(w.repository(kPump + ".XML"))) << c.name;
    }
}

}  // namespace
