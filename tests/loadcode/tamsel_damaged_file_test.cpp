// A realistic service file with one line lost or written twice, wherever it stands, or cut
// short: the file is refused, or it gives the very load file of the file as written (of the
// records it holds whole, for a cut between two records); never another load file under
// "Finished". The variations that editors and other tools bring in give that load file too.

#include <gtest/gtest.h>

#include <fstream>

#include "svc_field_sample.h"
#include "svc_text_variants.h"
#include "tamsel_fixture.h"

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
// the cut, and gives their load file: nothing in the grammar tells it from one written so.
TEST_F(TamselDamagedFile, EveryCutIsRefusedOrGivesTheLoadFileOfTheRecordsItHolds) {
    const std::vector<Record> records = fieldSampleRecords();
    std::vector<std::string> loadOfRecordsKept(records.size() + 1);
    for (std::size_t kept = 1; kept <= records.size(); ++kept) {
        const Converted shorter =
            convert("shorter", std::vector<Record>(records.begin(), records.begin() + kept));
        ASSERT_TRUE(shorter.result.finished) << shorter.transcript;
        loadOfRecordsKept[kept] = shorter.output("_LOAD.xst");
    }
    // The Load_Configuration, whose cut loses every device, and the reference list, whose cut
    // loses the map; it stands after a record of no data words.
    for (const TextVariant& cut : svc::testing::eachCut(records, {1, 9})) {
        // Cut inside a record, or before the first: refused, or the whole file's load file
        // where what the cut lost feeds none of it (Set_Value words after its word count).
        if (cut.wholeRecordsKept.value_or(0) == 0) {
            expectRefusedOrSameLoadFile(cut);
            continue;
        }
        SCOPED_TRACE(cut.name);
        const Converted converted = convertText(cut.text);
        EXPECT_TRUE(converted.result.finished) << converted.transcript;
        EXPECT_TRUE(converted.output("_LOAD.xst") == loadOfRecordsKept[*cut.wholeRecordsKept]);
    }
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
