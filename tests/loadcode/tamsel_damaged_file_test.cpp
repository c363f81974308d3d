// A realistic service file with one line lost or written twice, wherever it stands, or cut
// short: the file is refused, or it gives the very load file of the file as written (of the
// records it holds whole, for a cut between two records); never another load file under
// "Finished". The variations that editors and other tools bring in give that load file too.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "svc_field_sample.h"
#include "svc_text_variants.h"
#include "tamsel_fixture.h"
#include "tamsel_sample.h"

namespace loadcode::testing {
namespace {

namespace fs = std::filesystem;
using svc::testing::fieldSampleRecords;
using svc::testing::svcText;
using svc::testing::TextVariant;

class TamselDamagedFile : public TamselTest {
  protected:
    void SetUp() override {
        TamselTest::SetUp();
        const Converted plain = convert("plant", fieldSampleRecords());
        ASSERT_TRUE(plain.result.finished) << plain.transcript;
        ASSERT_TRUE(plain.result.warnings.empty());
        plainLoad_ = plain.output("_LOAD.xst");
    }

    // Converts `text` as plant.SVC over the load file of the file as written, whatever the run
    // before made of it: a refused run must keep that one.
    Converted convertText(const std::string& text) {
        std::ofstream(folder() / "plant_LOAD.xst", std::ios::binary | std::ios::trunc)
            << plainLoad_;
        std::ofstream(svcPath(), std::ios::binary | std::ios::trunc) << text;
        return convertFile(svcPath());
    }

    // Refused with the stop box, or finished with the load file of the file as written; either
    // way the load file in the folder is that one. Returns whether it was refused.
    bool expectRefusedOrSameLoadFile(const TextVariant& variant) {
        SCOPED_TRACE(variant.name);
        const Converted converted = convertText(variant.text);
        EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_) << converted.transcript;
        if (converted.result.finished) {
            EXPECT_EQ(converted.transcript.rfind("msgbox \"Finished\" \"", 0), 0u)
                << converted.transcript;
            return false;
        }
        EXPECT_EQ(converted.transcript.rfind("msgbox \"OK\" \"(1) ", 0), 0u)
            << converted.transcript;
        EXPECT_NE(converted.transcript.find("\" icon stop -> OK\n"), std::string::npos);
        return true;
    }

    // Refused with `refusal` ("(1) " before it, NAME standing for the file's name).
    void expectRefusal(const Converted& converted, const std::string& refusal) const {
        std::string text = "(1) " + refusal;
        text.replace(text.find("NAME"), 4, svcPath().string());
        std::string shown;
        for (char c : text) {
            shown += c == '"' ? std::string("\\\"") : std::string(1, c);
        }
        EXPECT_FALSE(converted.result.finished);
        EXPECT_EQ(converted.transcript, "msgbox \"OK\" \"" + shown + "\" icon stop -> OK\n");
        EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_);
    }

    fs::path svcPath() const { return folder() / "plant.SVC"; }

    std::string plainLoad_;
};

TEST_F(TamselDamagedFile, EveryLineWrittenTwiceIsRefusedOrChangesNothing) {
    int refused = 0;
    const std::vector<TextVariant> variants =
        svc::testing::eachWordLineDuplicated(svcText(fieldSampleRecords()));
    for (const TextVariant& variant : variants) {
        refused += expectRefusedOrSameLoadFile(variant) ? 1 : 0;
    }
    // Only a doubled "#CMD#", or a word of a record that feeds no table, leaves the load file.
    EXPECT_GT(refused, static_cast<int>(variants.size()) * 3 / 4);
}

TEST_F(TamselDamagedFile, EveryLineLostIsRefusedOrChangesNothing) {
    for (const TextVariant& variant :
         svc::testing::eachLineDeleted(svcText(fieldSampleRecords()))) {
        expectRefusedOrSameLoadFile(variant);
    }
}

// An interrupted copy, or a file saved while it was written: cut inside a record, its head
// included, the file is refused. Cut between two records it is the file of the records before
// the cut, and gives their load file, unless those records show it incomplete: it ends among
// the records of the configuration (Initiate_ and Load_Configuration, no Terminate_) or of the
// reference list that an Initiate_ opened.
TEST_F(TamselDamagedFile, EveryCutIsRefusedOrGivesTheLoadFileOfTheRecordsItHolds) {
    const std::vector<Record> records = fieldSampleRecords();
    // The records kept whole by a cut after the Initiate_Load_Configuration, after the
    // Load_Configuration, after the Initiate_ of the reference list and after the list.
    const std::set<std::size_t> keptInsideALoad = {1, 2, 9, 10};
    std::vector<std::string> loadOfRecordsKept(records.size() + 1);
    for (std::size_t kept = 1; kept <= records.size(); ++kept) {
        if (keptInsideALoad.count(kept) != 0) {
            continue;
        }
        const Converted shorter =
            convert("shorter", std::vector<Record>(records.begin(), records.begin() + kept));
        ASSERT_TRUE(shorter.result.finished) << kept << shorter.transcript;
        loadOfRecordsKept[kept] = shorter.output("_LOAD.xst");
    }
    // The Load_Configuration, whose cut loses every device, and the reference list, whose cut
    // loses the map; it stands after a record of no data words.
    for (const TextVariant& cut : svc::testing::eachCut(records, {1, 9})) {
        // Cut inside a record, or before the first: refused, or the whole file's load file
        // where what the cut lost feeds none of it.
        const std::size_t kept = cut.wholeRecordsKept.value_or(0);
        if (kept == 0) {
            expectRefusedOrSameLoadFile(cut);
            continue;
        }
        SCOPED_TRACE(cut.name);
        const Converted converted = convertText(cut.text);
        if (keptInsideALoad.count(kept) != 0) {
            EXPECT_FALSE(converted.result.finished) << converted.transcript;
            EXPECT_EQ(converted.transcript.rfind("msgbox \"OK\" \"(1) Truncated file ", 0), 0u)
                << converted.transcript;
            EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_);
            continue;
        }
        EXPECT_TRUE(converted.result.finished) << converted.transcript;
        EXPECT_TRUE(converted.output("_LOAD.xst") == loadOfRecordsKept[kept]);
    }
}

// A file cut exactly between two records, or one that lost whole records, whose own records
// show it incomplete: refused, naming what is missing. Its neighbours that are whole by their
// own records still finish.
TEST_F(TamselDamagedFile, AFileIncompleteByItsOwnRecordsIsRefusedNamingWhatIsMissing) {
    const std::vector<Record> field = fieldSampleRecords();
    const auto firstOf = [&](std::size_t count) {
        return std::vector<Record>(field.begin(), field.begin() + static_cast<long>(count));
    };
    // 300 devices in two Load_Configuration records of 150.
    std::vector<std::pair<uint16_t, uint16_t>> firstHalf, secondHalf;
    for (uint16_t position = 1; position <= 150; ++position) {
        firstHalf.emplace_back(static_cast<uint16_t>(0x0100 + position), 0x0101);
        secondHalf.emplace_back(static_cast<uint16_t>(0x0200 + position), 0x0101);
    }
    const std::vector<Record> threeHundred = {
        {0x0306, {0x0001, 0x0001, 300}, {}},
        svc::testing::configurationRecord(1, firstHalf),
        svc::testing::configurationRecord(151, secondHalf),
        {0x0308, {}, {}},
    };
    std::vector<Record> announcesSeven = field;
    announcesSeven[0].data[2] = 7;
    std::vector<Record> announcesFive = field;
    announcesFive[0].data[2] = 5;
    const std::string line3 = std::to_string(svc::testing::recordStartLine(field, 0));
    const std::string referencesLine = std::to_string(svc::testing::recordStartLine(field, 8));
    const std::string configurationOpen =
        "Truncated file NAME: it ends inside the load that its Initiate_Load_Configuration at "
        "line " +
        line3 + " opens, before the Terminate_Load_Configuration that closes it";
    const std::string referenceListOpen =
        "Truncated file NAME: it ends inside the load that its "
        "Initiate_Load_Process_Data_Reference_List at line " +
        referencesLine +
        " opens, before the Terminate_Load_Process_Data_Reference_List that closes it";
    // The process-data descriptions sent as a load of their own, between its Initiate_ and its
    // Terminate_; and a load of action objects at the file's end.
    std::vector<Record> descriptionsLoaded = field;
    descriptionsLoaded.insert(descriptionsLoaded.begin() + 8, {0x0322, {}, {}});
    descriptionsLoaded.insert(descriptionsLoaded.begin() + 7, {0x0320, {}, {}});
    const auto descriptionsUpTo = [&](std::size_t count) {
        return std::vector<Record>(descriptionsLoaded.begin(),
                                   descriptionsLoaded.begin() + static_cast<long>(count));
    };
    const std::string descriptionsOpen =
        "Truncated file NAME: it ends inside the load that its "
        "Initiate_Put_Process_Data_Description_List at line " +
        std::to_string(svc::testing::recordStartLine(descriptionsLoaded, 7)) +
        " opens, before the Terminate_Put_Process_Data_Description_List that closes it";
    std::vector<Record> actionObjects = field;
    actionObjects.push_back({0x0140, {0x0001}, {}});
    actionObjects.push_back({0x0141, {0x0001, 0x0010}, {}});
    const std::string actionObjectsOpen =
        "Truncated file NAME: it ends inside the load that its Initiate_Load_Action_Object at "
        "line " +
        std::to_string(svc::testing::recordStartLine(actionObjects, field.size())) +
        " opens, before the Terminate_Load_Action_Object that closes it";
    std::vector<Record> actionObjectsClosed = actionObjects;
    actionObjectsClosed.push_back({0x0142, {}, {}});
    struct Row {
        const char* name;
        std::vector<Record> records;
        std::string refusal;  // empty: finished
    };
    const std::vector<Row> rows = {
        {"Device Count = 6 and no device after it", firstOf(1),
         "Truncated file NAME: its Initiate_Load_Configuration at line " + line3 +
             " announces 6 devices, and the file ends after 0"},
        {"the configuration without its Terminate_", firstOf(2), configurationOpen},
        {"the Initiate_ of the reference list without its Terminate_", firstOf(9),
         referenceListOpen},
        {"the reference list without its Terminate_", firstOf(10), referenceListOpen},
        {"the Initiate_ of the descriptions without its Terminate_", descriptionsUpTo(8),
         descriptionsOpen},
        {"the descriptions without their Terminate_", descriptionsUpTo(9), descriptionsOpen},
        {"the action objects without their Terminate_", actionObjects, actionObjectsOpen},
        {"300 devices cut between the two Load_Configuration records",
         std::vector<Record>(threeHundred.begin(), threeHundred.begin() + 2),
         "Truncated file NAME: its Initiate_Load_Configuration at line " + line3 +
             " announces 300 devices, and the file ends after 150"},
        {"a Terminate_ after fewer devices than announced", announcesSeven,
         "Missing devices in NAME: its Initiate_Load_Configuration at line " + line3 +
             " announces 7 devices, and its Load_Configuration records configure 6"},
        // Whole by their own records.
        {"the 300 devices whole", threeHundred, ""},
        {"cut after the Terminate_Load_Configuration", firstOf(3), ""},
        {"cut after the Terminate_ of the reference list", firstOf(11), ""},
        {"more devices than announced", announcesFive, ""},
        {"the descriptions as a load of their own", descriptionsLoaded, ""},
        {"cut after the Terminate_ of the descriptions", descriptionsUpTo(10), ""},
        {"the action objects closed", actionObjectsClosed, ""},
        // The demo file: its configuration is followed by other services, not closed.
        {"an Initiate_ with no Terminate_, other services after its records", tamselSampleRecords(),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Converted converted = convertText(svc::testing::svcText(row.records));
        if (row.refusal.empty()) {
            EXPECT_TRUE(converted.result.finished) << converted.transcript;
            EXPECT_EQ(converted.transcript.rfind("msgbox \"Finished", 0), 0u)
                << converted.transcript;
        } else {
            expectRefusal(converted, row.refusal);
        }
    }
}

// The demo file opens with a Set_Indication of 3 words, a service whose count mismatch is only
// warned about: a cut anywhere inside it leaves a file that configures nothing, and is refused.
// Cut right after its last word the record is whole, and the file of that record finishes.
TEST_F(TamselDamagedFile, EveryCutInsideTheDemoFilesFirstRecordIsRefused) {
    const std::vector<Record> demo = tamselSampleRecords();
    const std::string text = svc::testing::svcText(demo);
    const std::size_t recordEnd = svc::testing::svcText({demo[0]}).rfind('#') + 1;
    for (std::size_t cut = 0; cut < recordEnd; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const Converted converted = convertText(text.substr(0, cut));
        EXPECT_FALSE(converted.result.finished) << converted.transcript;
        EXPECT_EQ(converted.transcript.rfind("msgbox \"OK\" \"(1) ", 0), 0u)
            << converted.transcript;
        EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_);
    }
    const Converted whole = convertText(text.substr(0, recordEnd));
    EXPECT_TRUE(whole.result.finished) << whole.transcript;
}

// Without empty lines between the records, a lost "#CMD#" would make the record's words into
// words of the record before: the file is refused, named where the words start.
TEST_F(TamselDamagedFile, EveryRecordStartLostWithoutEmptyLinesIsRefused) {
    for (const svc::testing::SampleDamage& damage : svc::testing::fieldSampleRecordStartsLost()) {
        SCOPED_TRACE(damage.name);
        expectRefusal(convertText(damage.text), damage.refusal);
    }
}

TEST_F(TamselDamagedFile, HarmlessVariationsGiveTheSameLoadFileWithoutWarnings) {
    for (const TextVariant& variant : svc::testing::harmlessVariants(fieldSampleRecords())) {
        SCOPED_TRACE(variant.name);
        const Converted converted = convertText(variant.text);
        EXPECT_TRUE(converted.result.finished) << converted.transcript;
        EXPECT_TRUE(converted.result.warnings.empty());
        EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_);
        // Every record decoded, also those that feed nothing of the load file.
        EXPECT_EQ(svc::testing::countContaining(converted.lines("_parse.txt"), "Command = "),
                  variant.records);
    }
}

// The user is told which record does not add up and how, or which line stands outside any
// record; a record of a service that feeds nothing of the load file is read with a warning in
// the listing, where the record ends, and in the closing box.
TEST_F(TamselDamagedFile, TheBoxNamesTheRecordThatDoesNotAddUp) {
    for (const svc::testing::SampleDamage& damage : svc::testing::fieldSampleDamages()) {
        SCOPED_TRACE(damage.name);
        const Converted converted = convertText(damage.text);
        if (!damage.refusal.empty()) {
            expectRefusal(converted, damage.refusal);
            continue;
        }
        EXPECT_TRUE(converted.result.finished) << converted.transcript;
        EXPECT_EQ(converted.result.warnings, std::vector<std::string>{damage.warning});
        fs::path load = converted.root;
        load += "_LOAD.xst";
        EXPECT_EQ(converted.transcript, "msgbox \"Finished\" \" Created: " + load.string() +
                                            "\\r\\n " + damage.warning +
                                            "\" icon information -> OK\n");
        // Right after the record's last word, before the empty line that ends it.
        const std::vector<std::string> listing = converted.lines("_parse.txt");
        const int at = svc::testing::indexOf(listing, damage.warning);
        if (at < 1) {
            ADD_FAILURE() << "no warning line in the listing";
            continue;
        }
        EXPECT_EQ(listing[static_cast<std::size_t>(at) + 1], std::string(14, ' '));
        EXPECT_EQ(listing[static_cast<std::size_t>(at) - 1].rfind("#0x", 0), 0u);
        EXPECT_TRUE(converted.output("_LOAD.xst") == plainLoad_);
    }
}

}  // namespace
}  // namespace loadcode::testing
