// The index stays XML whatever form the DAV or another program wrote it in: an install, a
// removal or a restore puts entries inside the root element, checked by a real parser, or is
// refused with the index as it was.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/dtmrepo/brondel_fixture.h"
#include "tests/dtmrepo/description_fixture.h"
#include "tests/dtmrepo/repository_workspace.h"
#include "tests/dtmrepo/xml_check.h"

namespace {

namespace fs = std::filesystem;
using dtmrepo_test::BrondelHarness;
using dtmrepo_test::contains;
using dtmrepo_test::indexLine;
using dtmrepo_test::Workspace;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kOpen = "<DDXMLRepository>";
const std::string kClose = "</DDXMLRepository>";
const std::string kPump = "PME KRT 0302_Pump";

struct IndexForm {
    std::string name;
    std::string text;     // the index as another program wrote it
    std::string refusal;  // part of the refusal; empty: the entry goes in
};

std::vector<IndexForm> indexForms() {
    const std::string other = indexLine("VEN_Device.XML", "3", "VEN_Device");
    const std::string crlf = "\r\n";
    return {
        {"plain", kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf, ""},
        {"blank line after the closing tag",
         kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf + crlf, ""},
        {"line of blanks after the closing tag",
         kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf + "  \t  " + crlf, ""},
        {"comment after the closing tag, LF line ends",
         kHead + "\n" + kOpen + "\n" + other + "\n" + kClose + "\n<!-- DAV 3.1 -->\n", ""},
        {"no line end after the closing tag", kHead + crlf + kOpen + crlf + other + crlf + kClose,
         ""},
        {"declaration and root start on one line",
         kHead + kOpen + crlf + other + crlf + "  " + kClose + crlf, ""},
        // An entry of the file that someone commented out by hand is no entry: the new one
        // goes in beside the comment, not into it.
        {"the file's entry commented out over three lines",
         kHead + crlf + kOpen + crlf + other + crlf + "  <!-- off until the pump is back" + crlf +
             indexLine(kPump + ".XML", "1", kPump) + crlf + "  -->" + crlf + kClose + crlf,
         ""},
        {"the file's entry commented out on its line, a note after another",
         kHead + crlf + kOpen + crlf + other + " <!-- ours -->" + crlf + "<!--" +
             indexLine(kPump + ".XML", "1", kPump) + "-->" + crlf + kClose + crlf,
         ""},
        // Forms other writers use: a UTF-8 byte order mark, tabs, a blank inside the end tag,
        // a processing instruction after the root.
        {"byte order mark, LF line ends",
         "\xEF\xBB\xBF" + kHead + "\n" + kOpen + "\n" + other + "\n" + kClose + "\n", ""},
        {"tabs around the tags, a blank in the end tag",
         kHead + crlf + "\t" + kOpen + "\t" + crlf + "\t" + other + crlf +
             "\t</DDXMLRepository >\t" + crlf,
         ""},
        {"processing instruction after the root",
         kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf + "<?dav version=\"3\"?>" +
             crlf,
         ""},
        {"comment after the end tag on its line",
         kHead + crlf + kOpen + crlf + other + crlf + kClose + "<!-- DAV 3.1 -->" + crlf,
         "does not end its root element (\"</DDXMLRepository>\") on a line of its own"},
        {"comment after the root that quotes the end tag",
         kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf + "<!-- was:" + crlf + kClose +
             crlf + "-->" + crlf,
         ""},
        // An empty root in one tag has no end tag to put an entry above: refused, as an index
        // written on one line.
        {"empty root in one tag", kHead + crlf + "<DDXMLRepository />" + crlf,
         "does not end its root element (\"</DDXMLRepository>\") on a line of its own"},
        {"root on one line", kHead + crlf + kOpen + other + kClose + crlf,
         "does not end its root element (\"</DDXMLRepository>\") on a line of its own"},
        {"declaration and root on one line", kHead + kOpen + other + kClose + crlf,
         "does not end its root element (\"</DDXMLRepository>\") on a line of its own"},
        {"an index that is no XML already",
         kHead + crlf + kOpen + crlf + "  <File DDXMLFile=\"VEN_Device.XML\">" + crlf + kClose +
             crlf,
         "would not be well-formed XML after this change (line 5: the end tag "
         "</DDXMLRepository> closes <File>)"},
    };
}

std::string indexPath(const Workspace& w) {
    return w.repository("DDXMLRepository.XML");
}

// The DDXMLFile values of the root's File children, as the DTM software reads them.
std::string filesUnderTheRoot(const Workspace& w) {
    return dtmrepo_test::xmlQuery(indexPath(w),
                                  "root.tag + ' ' + ','.join(f.get('DDXMLFile') for f in "
                                  "root.findall('File'))");
}

// The top items of the tree a run shows.
std::vector<std::string> treeEntries(const dtmrepo_test::BrondelRun& run) {
    std::vector<std::string> entries;
    for (const std::string& line : run.linesStartingWith("tree 1001 ")) {
        if (!contains(line, " under ") && !contains(line, " delete ")) {
            entries.push_back(line.substr(line.find('"')));
        }
    }
    return entries;
}

TEST(DtmRepositoryIndexForms, AnInstallKeepsTheIndexXmlOrIsRefused) {
    const std::vector<IndexForm> forms = indexForms();
    for (const IndexForm& form : forms) {
        const Workspace w("forms-install-" + std::to_string(&form - forms.data()));
        dtmrepo_test::writeFile(indexPath(w), form.text);
        const std::string path = w.description(kPump, dtmrepo_test::sampleDescription());
        const auto before = dtmrepo_test::folderSnapshot(w.unity);
        BrondelHarness harness(w.root, w.unity);
        // Installed twice: the reinstall replaces its line and adds none outside the root.
        const auto run = harness.run(dtmrepo_test::installScript(path) +
                                     dtmrepo_test::installScript(path) + "menu 104\n");
        const std::string report = run.lastReport();
        if (!form.refusal.empty()) {
            EXPECT_TRUE(contains(report, "Installation of " + kPump + ".XML Canceled."))
                << form.name << ": " << report;
            EXPECT_TRUE(contains(report, "'" + indexPath(w) + "' " + form.refusal))
                << form.name << ": " << report;
            EXPECT_FALSE(contains(report, "Succesfully")) << form.name;
            EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << form.name;
            continue;
        }
        EXPECT_TRUE(contains(report, "DTM Successfully Updated.")) << form.name << ": " << report;
        EXPECT_EQ(dtmrepo_test::xmlProblems(indexPath(w)), "") << form.name;
        EXPECT_EQ(filesUnderTheRoot(w), "DDXMLRepository VEN_Device.XML," + kPump + ".XML")
            << form.name;
        // The next start's tree lists both entries.
        EXPECT_EQ(treeEntries(harness.run("menu 104\n")),
                  (std::vector<std::string>{"\"VEN_Device\"", "\"" + kPump + "\""}))
            << form.name;
    }
}

// A restore after a DTM upgrade that wrote its index in one of these forms puts the entries
// inside the root too, or restores nothing.
TEST(DtmRepositoryIndexForms, ARestoreKeepsTheIndexXmlOrRestoresNothing) {
    const std::vector<IndexForm> forms = indexForms();
    for (const IndexForm& form : forms) {
        const Workspace w("forms-restore-" + std::to_string(&form - forms.data()));
        const std::string path = w.description(kPump, dtmrepo_test::sampleDescription());
        BrondelHarness harness(w.root, w.unity);
        harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
        dtmrepo_test::writeFile(indexPath(w), form.text);
        dtmrepo_test::writeFile(w.repository("VEN_Device.XML"), "");
        const auto before = dtmrepo_test::folderSnapshot(w.unity);
        const auto run = harness.run("menu 102\nanswer OK\nanswer OK\n");
        const auto boxes = run.linesStartingWith("msgbox \"OK\"");
        ASSERT_EQ(boxes.size(), 1u) << form.name;
        if (!form.refusal.empty()) {
            EXPECT_TRUE(
                contains(dtmrepo_test::unquote(boxes[0].substr(12)), "Nothing was restored"))
                << form.name << ": " << boxes[0];
            EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << form.name;
            continue;
        }
        EXPECT_TRUE(contains(boxes[0], "\"Done\"")) << form.name << ": " << boxes[0];
        EXPECT_EQ(dtmrepo_test::xmlProblems(indexPath(w)), "") << form.name;
        EXPECT_EQ(filesUnderTheRoot(w), "DDXMLRepository VEN_Device.XML," + kPump + ".XML")
            << form.name;
    }
}

// A removal takes the entry whole and nothing beside it: one on a line of its own goes with its
// line; one that shares its line with the root's start tag is cut out of it, the root stays.
TEST(DtmRepositoryIndexForms, ARemovalKeepsTheIndexXmlOrIsRefused) {
    const std::string pump = indexLine(kPump + ".XML", "1", kPump);
    const std::string other = indexLine("VEN_Device.XML", "3", "VEN_Device");
    struct Case {
        std::string name;
        std::string text;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"entry on a line of its own",
         kHead + "\r\n" + kOpen + "\r\n" + pump + "\r\n" + other + "\r\n" + kClose + "\r\n\r\n",
         true},
        // The entry is cut out of the line; the root's start tag stays.
        {"entry on the root's start line",
         kHead + "\r\n" + kOpen + pump + "\r\n" + other + "\r\n" + kClose + "\r\n", true},
    };
    for (const Case& c : cases) {
        const Workspace w("forms-remove-" + std::to_string(&c - cases.data()));
        dtmrepo_test::writeFile(indexPath(w), c.text);
        dtmrepo_test::writeFile(w.repository(kPump + ".XML"), "profile bytes\r\n");
        dtmrepo_test::writeFile(w.repository("VEN_Device.XML"), "");
        const auto before = dtmrepo_test::folderSnapshot(w.unity);
        BrondelHarness harness(w.root, w.unity);
        // Item 1 is the version below the first entry, the pump's.
        const auto run = harness.run("select 1001 1\nmenu 101\nanswer OK\nmenu 104\n");
        if (c.removed) {
            EXPECT_TRUE(contains(run.lastReport(), "Match, Removed.")) << c.name;
            EXPECT_EQ(dtmrepo_test::xmlProblems(indexPath(w)), "") << c.name;
            EXPECT_EQ(filesUnderTheRoot(w), "DDXMLRepository VEN_Device.XML") << c.name;
            continue;
        }
        EXPECT_TRUE(contains(run.lastReport(), "Removal of " + kPump + ".XML Canceled."))
            << c.name << ": " << run.lastReport();
        EXPECT_TRUE(contains(run.lastReport(), "would not be well-formed XML after this change"))
            << c.name << ": " << run.lastReport();
        EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << c.name;
    }
}

// Entries written by an XML formatter or another tool, in spellings XML reads as the same
// element: each is in the tree, replaced by a reinstall (never listed twice), removed whole and
// brought back whole by a restore.
TEST(DtmRepositoryIndexForms, AnEntryInAnyXmlSpellingIsListedReplacedAndRemovedWhole) {
    const std::string other = indexLine("VEN_Device.XML", "3", "VEN_Device");
    const std::string crlf = "\r\n";
    const std::string file = kPump + ".XML";
    struct Spelling {
        std::string name;
        std::string entry;  // the pump's entry, first in the index
    };
    const std::vector<Spelling> spellings = {
        {"one attribute per line", "  <File" + crlf + "    DDXMLFile=\"" + file + "\"" + crlf +
                                       "    Filename=\"" + file + "\"" + crlf +
                                       "    Fileversion=\"1\"" + crlf + "    ProductID=\"" + kPump +
                                       "\"" + crlf + "  />"},
        {"end tag on the next line", "  <File DDXMLFile=\"" + file + "\" Filename=\"" + file +
                                         "\" Fileversion=\"1\">" + crlf + "  </File>"},
        {"single quotes",
         "  <File DDXMLFile='" + file + "' Filename='" + file + "' Fileversion='1'/>"},
        {"blanks around =",
         "  <File DDXMLFile = \"" + file + "\" Filename =\"" + file + "\" Fileversion=\t\"1\"/>"},
        // The entry's line opens a comment that holds a retired entry: taking the entry must
        // not take the comment's start and bring the retired one back.
        {"a comment opened behind the entry",
         "  <File DDXMLFile=\"" + file + "\" Filename=\"" + file +
             "\" Fileversion=\"1\"/> <!-- retired:" + crlf + "  " +
             indexLine("Old.XML", "1", "Old") + crlf + "  -->"},
        {"attributes in another order, DDXMLFile last",
         "  <File Fileversion=\"1\" Filename=\"" + file + "\" DDXMLFile=\"" + file + "\"/>"},
        {"a tab and a line end inside the start tag", "  <File\tDDXMLFile=\"" + file + "\"" + crlf +
                                                          "\tFilename=\"" + file +
                                                          "\"\tFileversion=\"1\"" + crlf + "/>"},
        {"an empty element with its end tag on its line",
         "  <File DDXMLFile=\"" + file + "\" Filename=\"" + file + "\" Fileversion=\"1\"></File>"},
        {"character references in the name",
         "  <File DDXMLFile=\"PME KRT 0302_&#80;ump.XML\" Filename=\"PME KRT 0302_&#x50;ump.XML\" "
         "Fileversion=\"1\"/>"},
        {"a value holding > and &amp;", "  <File ProductName=\"A > B &amp; C\" DDXMLFile=\"" +
                                            file + "\" Filename=\"" + file +
                                            "\" Fileversion=\"1\"/>"},
        {"a comment quoting the entry, a processing instruction and CDATA before it",
         "  <!-- <File DDXMLFile=\"" + file + "\" Filename=\"" + file + "\"/> -->" + crlf +
             "  <?dav note <File DDXMLFile=\"x.XML\"/> ?>" + crlf +
             "  <Note><![CDATA[<File DDXMLFile=\"y.XML\"/>]]></Note>" + crlf +
             "  <File DDXMLFile=\"" + file + "\" Filename=\"" + file + "\" Fileversion=\"1\"/>"},
        {"a child element inside the entry",
         "  <File DDXMLFile=\"" + file + "\" Filename=\"" + file + "\" Fileversion=\"1\">" + crlf +
             "    <Note>kept by hand</Note>" + crlf + "  </File>"},
    };
    for (const Spelling& spelling : spellings) {
        const std::string index =
            kHead + crlf + kOpen + crlf + spelling.entry + crlf + other + crlf + kClose + crlf;
        for (const std::string operation : {"tree", "reinstall", "remove", "restore"}) {
            const std::string where = spelling.name + ", " + operation;
            const Workspace w("forms-spelling");
            dtmrepo_test::writeFile(indexPath(w), index);
            ASSERT_EQ(dtmrepo_test::xmlProblems(indexPath(w)), "") << where;
            dtmrepo_test::writeFile(w.repository(file), "profile bytes\r\n");
            dtmrepo_test::writeFile(w.repository("VEN_Device.XML"), "");
            const std::string path = w.description(kPump, dtmrepo_test::sampleDescription());
            BrondelHarness harness(w.root, w.unity);
            if (operation == std::string("tree")) {
                EXPECT_EQ(treeEntries(harness.run("menu 104\n")),
                          (std::vector<std::string>{"\"" + kPump + "\"", "\"VEN_Device\""}))
                    << where;
                continue;
            }
            std::string expected = "DDXMLRepository VEN_Device.XML";
            if (operation == std::string("reinstall")) {
                const auto run = harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
                EXPECT_TRUE(contains(run.lastReport(), "DTM Successfully Updated."))
                    << where << ": " << run.lastReport();
                expected = "DDXMLRepository " + file + ",VEN_Device.XML";
                EXPECT_EQ(
                    dtmrepo_test::xmlQuery(indexPath(w), "root.find('File').get('Fileversion')"),
                    "01.00")
                    << where;
            } else if (operation == std::string("restore")) {
                // The index is the install copy; a DTM upgrade wrote one without the pump.
                fs::create_directories(w.backup(""));
                fs::rename(indexPath(w), w.backup("DDXMLRepository_backup2.XML"));
                dtmrepo_test::writeFile(indexPath(w),
                                        kHead + crlf + kOpen + crlf + other + crlf + kClose + crlf);
                const auto run = harness.run("menu 102\nanswer OK\nanswer OK\n");
                EXPECT_EQ(run.linesStartingWith("msgbox \"OK\""),
                          std::vector<std::string>{"msgbox \"OK\" \"Done\"" +
                                                   dtmrepo_test::kInformation + " -> OK"})
                    << where;
                expected = "DDXMLRepository VEN_Device.XML," + file;
            } else {
                // Item 1 is the version below the first entry, the pump's.
                const auto run = harness.run("select 1001 1\nmenu 101\nanswer OK\nmenu 104\n");
                EXPECT_TRUE(contains(run.lastReport(), "Match, Removed."))
                    << where << ": " << run.lastReport();
            }
            EXPECT_EQ(dtmrepo_test::xmlProblems(indexPath(w)), "") << where;
            EXPECT_EQ(filesUnderTheRoot(w), expected) << where;
            EXPECT_EQ(dtmrepo_test::xmlProblems(w.backup("DDXMLRepository_backup2.XML")), "")
                << where;
        }
    }
}

}  // namespace
