// An index in the encoding it declares (ISO-8859-1 or windows-1252, as older DAVs and other tools
// write it) or saved as UTF-16 is read and written back in that encoding: a name with accents
// names the same file for an XML parser after an install, a restore and a removal. An index in
// an encoding the program does not write is refused with its name and encoding, unchanged.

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
using dtmrepo_test::Workspace;

// A description named with an umlaut: the entry's file is "PME KRT 0302_Pümpe.XML".
const std::string kPump = "PME KRT 0302_P\xC3\xBCmpe";

// UTF-8 text in another encoding, as the tools that write the index write it. Only the
// characters the rows use are known.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3) {
            out += static_cast<char>(0x40 + static_cast<unsigned char>(utf8[++i]));
        } else if (utf8.compare(i, 3, "\xE2\x82\xAC") == 0) {  // the euro sign, windows-1252's
            out += '\x80';
            i += 2;
        } else if (utf8.compare(i, 3, "\xE2\x80\x93") == 0) {  // the en dash, windows-1252's
            out += '\x96';
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Code points of the UTF-8 text, as UTF-16 code units (the rows use none beyond them).
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned code = static_cast<unsigned char>(utf8[i]);
        if (code >= 0xE0) {
            code = (code & 0x0F) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6 |
                   (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            i += 2;
        } else if (code >= 0xC0) {
            code = (code & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            i += 1;
        }
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

struct EncodingCase {
    std::string name;
    std::string declaration;  // the XML declaration line
    std::string (*encode)(const std::string& utf8);
    std::string byteOrderMark;
    std::string refusal;       // the encoding the refusal names; empty: the index is read
    std::string pump = kPump;  // the installed description's root
};

std::string asIs(const std::string& utf8) {
    return utf8;
}
std::string littleEndian(const std::string& utf8) {
    return utf16(utf8, false);
}
std::string bigEndian(const std::string& utf8) {
    return utf16(utf8, true);
}
// US-ASCII text: what lies beyond it written as character references.
std::string asciiReferences(const std::string& utf8) {
    const std::string little = utf16(utf8, false);
    std::string out;
    for (size_t i = 0; i < little.size(); i += 2) {
        const unsigned code =
            static_cast<unsigned char>(little[i]) | static_cast<unsigned char>(little[i + 1]) << 8;
        out += code < 0x80 ? std::string(1, static_cast<char>(code))
                           : "&#" + std::to_string(code) + ";";
    }
    return out;
}

// The index with the other maker's entry, whose name has an accent, in the row's encoding.
std::string indexText(const EncodingCase& c, const std::vector<std::string>& entries) {
    std::string text = c.declaration.empty() ? "" : c.declaration + "\r\n";
    text += "<DDXMLRepository>\r\n";
    for (const std::string& entry : entries) {
        text += entry + "\r\n";
    }
    return c.byteOrderMark + c.encode(text + "</DDXMLRepository>\r\n");
}

TEST(DtmRepositoryIndexEncoding, AnIndexIsWrittenBackInTheEncodingItDeclares) {
    const std::string other =
        "  <File DDXMLFile=\"M\xC3\xBCller_Ger\xC3\xA4t.XML\" "
        "Filename=\"M\xC3\xBCller_Ger\xC3\xA4t.XML\" Fileversion=\"3\" "
        "ProductName=\"Druck\xE2\x80\x93Sensor \xE2\x82\xAC\"/>";
    const std::string otherFile = "M\xC3\xBCller_Ger\xC3\xA4t.XML";
    const std::vector<EncodingCase> cases = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", latin1, "", ""},
        {"latin1 in single quotes", "<?xml version='1.0' encoding='latin1'?>", latin1, "", ""},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", latin1, "", ""},
        {"UTF-16, little-endian", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", littleEndian,
         "\xFF\xFE", ""},
        {"UTF-16, big-endian, undeclared", "", bigEndian, "\xFE\xFF", ""},
        // What was read before stays read as it was.
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", asIs, "", ""},
        {"undeclared UTF-8", "", asIs, "", ""},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", asIs, "", "Shift_JIS"},
        {"UTF-8 byte order mark, utf-8 in single quotes", "<?xml version='1.0' encoding='utf-8'?>",
         asIs, "\xEF\xBB\xBF", ""},
        {"Utf-8 in mixed case", "<?xml version=\"1.0\" encoding=\"Utf-8\"?>", asIs, "", ""},
        {"UTF-16, little-endian, undeclared", "", littleEndian, "\xFF\xFE", ""},
        {"UTF-16, big-endian, declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", bigEndian,
         "\xFE\xFF", ""},
        {"US-ASCII, the other maker's accents as references",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", asciiReferences, "", ""},
        // The euro sign is not in Latin-1: a reference names it.
        {"ISO-8859-1, a name with an acute, an umlaut and the euro sign",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", latin1, "", "",
         "PME KRT 0302_Pr\xC3\xA9ss\xC3\xBCre\xE2\x82\xAC"},
    };
    for (const EncodingCase& c : cases) {
        // windows-1252 alone has the dash and the euro sign; the Latin-1 rows name the product
        // without them.
        const bool dash = !contains(c.name, "ISO-8859-1") && c.name != "latin1 in single quotes";
        std::string entry = other;
        if (!dash) {
            entry.replace(entry.find("Druck"), std::string::npos, "Druck Sensor\"/>");
        }
        const Workspace w("encoding");
        const std::string index = w.repository("DDXMLRepository.XML");
        dtmrepo_test::writeFile(index, indexText(c, {entry}));
        dtmrepo_test::writeFile(w.repository(otherFile), "");
        const std::string kPump = c.pump;
        const std::string path = w.description(kPump, dtmrepo_test::sampleDescription());
        BrondelHarness harness(w.root, w.unity);
        ASSERT_EQ(dtmrepo_test::xmlProblems(index), "") << c.name;

        if (!c.refusal.empty()) {
            const auto before = dtmrepo_test::folderSnapshot(w.unity);
            const auto run = harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
            const std::string told = "The repository index '" + index + "' is written in " +
                                     c.refusal + ". This program reads and writes the index";
            const auto boxes = run.linesStartingWith("msgbox \"OK\"");
            EXPECT_TRUE(!boxes.empty() &&
                        contains(dtmrepo_test::unquote(boxes[0].substr(12)), told))
                << c.name << ": " << (boxes.empty() ? "no box" : boxes[0]);
            EXPECT_TRUE(contains(run.lastReport(), told)) << c.name << ": " << run.lastReport();
            EXPECT_FALSE(contains(run.lastReport(), "Succesfully")) << c.name;
            EXPECT_EQ(dtmrepo_test::folderSnapshot(w.unity), before) << c.name;
            continue;
        }
        const auto files = [&] {
            return dtmrepo_test::xmlQuery(
                index, "','.join(f.get('DDXMLFile') for f in root.findall('File'))");
        };
        // The encoding stays: what an XML parser reads names the files in the repository, and
        // the other maker's entry keeps its bytes.
        const auto kept = [&](const std::string& step, const std::string& expected) {
            EXPECT_EQ(dtmrepo_test::xmlProblems(index), "") << c.name << ", " << step;
            EXPECT_EQ(files(), expected) << c.name << ", " << step;
            EXPECT_TRUE(contains(dtmrepo_test::readFile(index), c.encode(entry)))
                << c.name << ", " << step;
            for (const std::string& file : {otherFile, kPump + ".XML"}) {
                if (contains(expected, file)) {
                    EXPECT_TRUE(fs::exists(w.repository(file))) << c.name << ", " << step;
                }
            }
        };

        // The tree lists the other maker's entry by its name.
        const auto start = harness.run("menu 104\n");
        EXPECT_EQ(start.linesStartingWith("msgbox"), std::vector<std::string>{}) << c.name;
        const auto top = start.linesStartingWith("tree 1001 0 ");
        EXPECT_TRUE(!top.empty() && contains(dtmrepo_test::unquote(top[0].substr(12)),
                                             "M\xC3\xBCller_Ger\xC3\xA4t"))
            << c.name;

        const auto installed = harness.run(dtmrepo_test::installScript(path) + "menu 104\n");
        EXPECT_TRUE(contains(installed.lastReport(), "New DTM Succesfully Added."))
            << c.name << ": " << installed.lastReport();
        kept("install", otherFile + "," + kPump + ".XML");
        EXPECT_EQ(dtmrepo_test::readFile(w.backup("DDXMLRepository_backup2.XML")),
                  dtmrepo_test::readFile(index))
            << c.name;

        // A DTM upgrade writes the index again in its encoding, without the pump.
        dtmrepo_test::writeFile(index, indexText(c, {entry}));
        const auto restored = harness.run("menu 102\nanswer OK\nanswer OK\n");
        EXPECT_EQ(restored.linesStartingWith("msgbox \"OK\""),
                  std::vector<std::string>{"msgbox \"OK\" \"Done\"" + dtmrepo_test::kInformation +
                                           " -> OK"})
            << c.name;
        kept("restore", otherFile + "," + kPump + ".XML");

        // The pump's top item is the one after the other entry's items.
        std::string item;
        for (const std::string& line : harness.run("menu 104\n").linesStartingWith("tree 1001 ")) {
            if (contains(line, "\"" + kPump + "\"")) {
                item = line.substr(10, line.find(' ', 10) - 10);
            }
        }
        if (item.empty()) {
            ADD_FAILURE() << c.name << ": no tree item for the pump";
            continue;
        }
        const auto removed =
            harness.run("select 1001 " + item + "\nmenu 101\nanswer OK\nmenu 104\n");
        EXPECT_TRUE(contains(removed.lastReport(), "Match, Removed."))
            << c.name << ": " << removed.lastReport();
        kept("removal", otherFile);
    }
}

}  // namespace
