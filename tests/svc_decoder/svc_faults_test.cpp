// Input that would reach past a table, and runs that fail: every run ends normally, its outputs
// stay within the tables, and a failed run leaves no output that looks current.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "open_files_left.h"
#include "svc_fixture.h"

namespace svc::testing {
namespace {

// Six spaces that follow the echoed word at the start of each expected listing line below.
const std::string W6 = "      ";

// Counts elements written to an XSY output as lines that open with the three-tab
// instanceElementDesc prefix and a bracketed name; rfind with position 0 matches only at the start
// of a line.
int elementCount(const Decoded& decoded, const char* suffix) {
    int count = 0;
    for (const std::string& line : decoded.lines(suffix)) {
        count += line.rfind("\t\t\t<instanceElementDesc name=\"[", 0) == 0 ? 1 : 0;
    }
    return count;
}

// Counts devices written to the init file by their Segment_Number assignment; the bound cases
// expect this to equal the config file's element count, so a row dropped from one output must be
// dropped from both.
int initDeviceCount(const Decoded& decoded) {
    int count = 0;
    for (const std::string& line : decoded.lines("_init.xst")) {
        count +=
            line.rfind("\tIBS_Manage_d0_s0.Config[IBS_Manage_d0_s0.Entry].Segment_Number :=   ",
                       0) == 0
                ? 1
                : 0;
    }
    return count;
}

// Same counting for map entries, keyed on the PDR_Index assignment; the trailing spaces in the
// prefix are part of the match.
int initMapCount(const Decoded& decoded) {
    int count = 0;
    for (const std::string& line : decoded.lines("_init.xst")) {
        count +=
            line.rfind("\tIBS_Manage_d0_s0.Map[IBS_Manage_d0_s0.Entry].PDR_Index :=    ", 0) == 0
                ? 1
                : 0;
    }
    return count;
}

// Builds a 0x0307 record of count one-word device entries from row startEntry, with the count in
// the third header word; device words stay between 0x0101 and 0x01C8, so i = 205 gives 0x0106.
Record oneWordDevices(uint16_t startEntry, int count) {
    Record record{0x0307, {0x0001, startEntry, static_cast<uint16_t>(count)}, {}};
    for (int i = 0; i < count; ++i) {
        record.data.push_back(static_cast<uint16_t>(0x0100 + (i % 200) + 1));
    }
    return record;
}

// One bound scenario: the records to decode, the counts the result must report, the elements the
// XSY and init outputs must hold, and listing lines that must each appear once.
struct BoundCase {
    const char* name;
    std::vector<Record> records;
    int devices;  // rows the decoder reports stored
    // MAP entries the decoder reports stored.
    int mapEntries;
    int xsyDevices;  // elements written
    // MAP elements written.
    int xsyEntries;
    std::vector<std::string> listingLines;  // present in the listing
};

// A MAP count announced as 0xFFFF with one entry present stores just that entry; 1100 entries
// store 1000 and write 511; all 305 PCP devices stay stored, while the attribute for reference 305
// appears only in the listing.
std::vector<BoundCase> boundCases() {
    // Each device is a number word and 0x01C1; 305 of them go past the node table that the PCP
    // attribute record below reaches into.
    Record pcpDevices = configurationRecord(1, {});
    for (int i = 0; i < 305; ++i) {
        pcpDevices.data.push_back(static_cast<uint16_t>(0x0100 + (i % 250) + 1));
        pcpDevices.data.push_back(0x01C1);
    }
    // Word 2 carries the entry count, as in oneWordDevices; setting it to 305 makes the record
    // announce every pair pushed above.
    pcpDevices.data[2] = 305;
    // Announces 1100 entries of five words, each opened by PDR index i + 1, so the indexes run
    // from 1 to 1100 and none is 0.
    Record manyEntries{0x0321, {0x0101, 1100}, {}};
    for (int i = 0; i < 1100; ++i) {
        manyEntries.data.insert(manyEntries.data.end(),
                                {static_cast<uint16_t>(i + 1), 0x0203, 0x0004, 0x0508, 0x0000});
    }
    // One whole entry of 65532 words, of which only the first places have a kind.
    Record wideEntry{0x0307, {0x4003, 0x0001, 0x0001, 0x0101, 0x0202}, {}};
    // Pads the data to 0xFFFF = 65535 words; less the three header words, that leaves the 65532
    // that the listing reports as vwordcount for a single entry.
    wideEntry.data.resize(0xFFFF, 0x0000);
    // Start entry 599 with three devices uses rows 599, 600 and 601; the table ends at row 600, so
    // 600 is reported, the listing still names Devicenumber(601), and only 511 are written. Start
    // entry 0 uses rows 0 and 1, and only row 1 is stored.
    return {
        {"announced map count beyond the table",
         {{0x0325, {0xFFFF, 0x0001, 0x0101, 0x6010, 0x0200, 0x0000, 0x0000}, {}}},
         0,
         1,
         0,
         1,
         {"  \t\tTotal MAP Count = 65535"}},
        {"start entry 0 stores nothing in row 0",
         {configurationRecord(0, {{0x0101, 0x0202}, {0x0102, 0x0202}})},
         1,
         0,
         1,
         0,
         {"#0x0101#" + W6 + "    --- Bus_Segment_Number = 1  Position = 1 Devicenumber(0) = x101",
          "#0x0102#" + W6 + "    --- Bus_Segment_Number = 1  Position = 2 Devicenumber(1) = x102"}},
        {"start entry near the end of the table",
         {configurationRecord(599, {{0x0101, 0x0202}, {0x0102, 0x0202}, {0x0103, 0x0202}})},
         600,
         0,
         511,
         0,
         {"#0x0103#" + W6 +
          "    --- Bus_Segment_Number = 1  Position = 3 Devicenumber(601) = x103"}},
        {"start entry far above the table",
         {configurationRecord(0xFFFF, {{0x0101, 0x0202}})},
         0,
         0,
         0,
         0,
         {"#0x0101#" + W6 +
          "    --- Bus_Segment_Number = 1  Position = 1 Devicenumber(65535) = x101"}},
        {"word count 3 leaves no words for entries",
         {{0x0307, {0x0003, 0x0001, 0x0002}, {}}},
         0,
         0,
         0,
         0,
         {"#0x0002#" + W6 + "  Entry Count = 2   vwordcount = 0"}},
        {"entry count 0 gives no entries",
         {{0x0307, {0x0003, 0x0001, 0x0000, 0x0101, 0x0202}, {}}},
         0,
         0,
         0,
         0,
         {"#0x0000#" + W6 + "  Entry Count = 0   vwordcount = 0"}},
        {"an entry wider than its layout",
         {wideEntry},
         1,
         0,
         1,
         0,
         {"#0x0001#" + W6 + "  Entry Count = 1   vwordcount = 65532"}},
        {"PCP nodes beyond the node table",
         {pcpDevices, {0x0264, {0x000E, 0x0002, 0x012C, 0x0011, 0x0131, 0x0022}, {}}},
         305,
         0,
         305,
         0,
         {"#0x0131#" + W6 + "  Communication Reference = 305"}},
        {"more map entries than the table",
         {manyEntries},
         0,
         1000,
         0,
         511,
         {"  \t\tTotal MAP Count = 1100"}},
        // Words that open no entry keep no row: the entry after them is row 1, and nothing is
        // written for them, least of all a PDR_Index 0 that would end the PLC map.
        {"PDR indexes 0 and from 16#C000 open no entry",
         {configurationRecord(1, {{0x0101, 0x0202}}),
          {0x0325,
           {0x0001, 0x0000, 0xC001, 0x0001, 0x0101, 0x6010, 0x0200, 0x0000, 0x0000, 0xFFFF},
           {}}},
         1,
         1,
         1,
         1,
         {"#0x0000#" + W6 + "  ----- MAP_PDR_Index = x0  (MAP_Index = 1) " + std::string(12, ' ') +
          "#0xC001#" + W6 + "  ----- MAP_PDR_Index = xC001  (MAP_Index = 1) " +
          std::string(9, ' ') + "#0x0001#" + W6 + "  ----- MAP_PDR_Index = x1  (MAP_Index = 1) " +
          std::string(12, ' ') + "(Input)\tPDR Index =  x0001 (Input)"}},
        {"zero-count reference list before another",
         {{0x0325, {0x0000}, {}},
          {0x0325, {0x0001, 0x4002, 0x0004, 0x0000, 0x0101, 0x6011, 0x0000}, {}}},
         0,
         1,
         0,
         1,
         {"#0x4002#" + W6 + "  ----- MAP_PDR_Index = x4002  (MAP_Index = 1) " +
          std::string(9, ' ') + "(Output)\tPDR Index =  x4002 (Output)"}},
    };
}

// Each case decodes in a fresh folder. Stored counts come from the result, and written counts are
// read back from both XSY files and the init file. Every XML output must show no problem even
// where rows were dropped.
TEST(SvcFaults, TablesAndOutputsStayWithinTheirBounds) {
    for (const BoundCase& c : boundCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        std::vector<Record> records = c.records;
        records.push_back({0x0701, {0x0001}, {}});  // ends an echo left open by the case
        const Decoded decoded = decode(folder, "bound", records);
        ASSERT_TRUE(decoded.result.ok) << decoded.result.errorText;
        EXPECT_EQ(decoded.result.deviceCount, c.devices);
        EXPECT_EQ(decoded.result.mapEntryCount, c.mapEntries);
        EXPECT_EQ(elementCount(decoded, "_config.xsy"), c.xsyDevices);
        EXPECT_EQ(elementCount(decoded, "_map.xsy"), c.xsyEntries);
        // The init file must hold one assignment per XSY element for devices and for map entries
        // alike.
        EXPECT_EQ(initDeviceCount(decoded), c.xsyDevices);
        EXPECT_EQ(initMapCount(decoded), c.xsyEntries);
        for (const char* suffix : {"_config.xsy", "_map.xsy", "_init.xst"}) {
            EXPECT_EQ(xmlProblem(decoded.output(suffix)), "") << suffix;
        }
        const std::vector<std::string> listing = decoded.lines("_parse.txt");
        // The count must be exactly 1, so a line echoed twice fails as surely as a missing one.
        for (const std::string& line : c.listingLines) {
            EXPECT_EQ(countOf(listing, line), 1) << line;
        }
    }
}

// 302 devices fill rows 1 to 302, more than the node table holds, so attributes for nodes beyond
// it must reach no row.
TEST(SvcFaults, PcpAttributesReachOnlyTheirOwnDevice) {
    Record pcpDevices = configurationRecord(1, {});
    for (int i = 0; i < 302; ++i) {
        pcpDevices.data.push_back(static_cast<uint16_t>(0x0100 + (i % 250) + 1));
        pcpDevices.data.push_back(0x01C1);
    }
    pcpDevices.data[2] = 302;
    // Node 300 is device 299; nodes 301 and 302 have no place in the node table.
    const Record attributes{0x0264, {0x000E, 0x0003, 300, 0x0030, 301, 0x0031, 302, 0x0032}, {}};
    ScratchFolder folder;
    // The attribute record gives code 0x000E three reference/value pairs: 300 to 0x0030, 301 to
    // 0x0031 and 302 to 0x0032.
    const Decoded decoded = decode(folder, "pcp", {pcpDevices, attributes});
    ASSERT_TRUE(decoded.result.ok);
    const std::vector<std::string> init = decoded.lines("_init.xst");
    const std::string tx = "\tIBS_Manage_d0_s0.Config[IBS_Manage_d0_s0.Entry].PCP_TX_Max_PDU :=   ";
    // Only node 300's value 0x0030 = 48 reaches the init file; the other 301 written devices keep
    // 0, so the values for nodes 301 and 302 landed in no row.
    EXPECT_EQ(countOf(init, tx + "48;"), 1);
    EXPECT_EQ(countOf(init, tx + "0;"), 301);
}

TEST(SvcFaults, MoreDevicesThanThePlcArrayAreLeftOutAndSaidSo) {
    ScratchFolder folder;
    // 520 one-word devices from row 1 fit the 600-row table, so all are reported stored, but only
    // 511 are written; the single warning names the count and must also reach the console followed
    // by a newline.
    const Decoded decoded = decode(folder, "many", {oneWordDevices(1, 520)});
    ASSERT_TRUE(decoded.result.ok);
    EXPECT_EQ(decoded.result.deviceCount, 520);
    EXPECT_EQ(elementCount(decoded, "_config.xsy"), 511);
    EXPECT_EQ(initDeviceCount(decoded), 511);
    ASSERT_EQ(decoded.result.warnings.size(), 1u);
    EXPECT_NE(decoded.console.find(decoded.result.warnings[0] + "\n"), std::string::npos);
    EXPECT_NE(decoded.result.warnings[0].find("520 devices"), std::string::npos);
}

// An unknown attribute code before any known one takes one value word per reference, so the
// next word is read as a reference again.
TEST(SvcFaults, UnknownAttributeCodeKeepsItsRecordInReferences) {
    ScratchFolder folder;
    // The unknown code 0x63 carries two pairs, (2, 0x11) and (3, 0x12); the next record, code
    // 0x10, gives reference 3 the value 0x0080.
    const Decoded decoded = decode(folder, "crl",
                                   {configurationRecord(1, {{0x0101, 0x01C1}, {0x0102, 0x01C1}}),
                                    {0x0264, {0x0063, 0x0002, 0x0002, 0x0011, 0x0003, 0x0012}, {}},
                                    {0x0264, {0x0010, 0x0001, 0x0003, 0x0080}, {}}});
    const std::vector<std::string> listing = decoded.lines("_parse.txt");
    EXPECT_EQ(countOf(listing, "#0x0063#" + W6 + "  Attribute Code = x63" + std::string(6, ' ') +
                                   "(unknown)"),
              1);
    // Reference 3 is echoed twice, once as the second pair of the unknown-code record and once in
    // the next record, which shows the unknown code still read its words as reference/value pairs.
    EXPECT_EQ(countOf(listing, "#0x0003#" + W6 + "  Communication Reference = 3"), 2);
    const std::vector<std::string> init = decoded.lines("_init.xst");
    // 0x0080 = 128 lands as PCP_RX_Max_PDU, so the record after the unknown one is still applied.
    EXPECT_EQ(countOf(init,
                      "\tIBS_Manage_d0_s0.Config[IBS_Manage_d0_s0.Entry].PCP_RX_Max_PDU :=   "
                      "128;"),
              1);
}

// Hexadecimal forms show the low 16 bits; a rounded -0.5 prints 0, never "-0".
TEST(SvcFaults, NumbersNeverPrintSignExtendedOrNegativeZero) {
    ScratchFolder folder;
    // Two map entries with destination words 0x01FF and 0x0000; the expected listing shows that
    // their printed ranges come out negative (-256) and fractional (-0.5).
    const Decoded decoded = decode(folder, "numbers",
                                   {configurationRecord(1, {{0x0101, 0x0102}}),
                                    {0x0325,
                                     {0x0002, 0x0001, 0x0101, 0x6010, 0x01FF, 0x0000, 0x0000,
                                      0x0002, 0x0909, 0x6010, 0x0000, 0x0000, 0x0000},
                                     {}}});
    const std::vector<std::string> listing = decoded.lines("_parse.txt");
    // The range end xFFFE is printed as four hex digits, the low 16 bits, not as a longer
    // sign-extended form.
    EXPECT_EQ(countOf(listing, "#0x0000#" + W6 +
                                   "     Destination Address = 0  x0\t\tDPM Location = x0000 - "
                                   "xFFFE\t%IW0.0.0.-256 - %IW0.0.0.-257"),
              1);
    EXPECT_EQ(countOf(listing, "#0x01FF#" + W6 +
                                   "     Destination Address = 511  x1FF\t\tDPM Location = x01FF - "
                                   "x01FF\t%IW0.0.0.-0.5 - %IW0.0.0.-0.5"),
              1);
    const std::vector<std::string> csv = decoded.lines("_excel.csv");
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1], "1,1,2,1,0,x0001,x01FF,0.0.0.0,,,");
}

// The first extension byte stands in the extension-length word itself: an entry with one byte
// of extension ends there, and the next word opens the next entry.
TEST(SvcFaults, OneByteExtensionEndsItsEntry) {
    ScratchFolder folder;
    // The extension word 0x0105 holds length 1 in its high byte and the extension byte 0x05 in its
    // low byte, as the listing line below confirms, so no further word belongs to entry 1.
    const Decoded decoded = decode(folder, "onebyte",
                                   {configurationRecord(1, {{0x0101, 0x0202}, {0x0102, 0x0101}}),
                                    {0x0325,
                                     {0x0002, 0x0001, 0x0101, 0x6010, 0x0200, 0x0000, 0x0105,
                                      0x4001, 0x0000, 0x0000, 0x0102, 0x6011, 0x0000},
                                     {}}});
    ASSERT_TRUE(decoded.result.ok) << decoded.result.errorText;
    EXPECT_EQ(decoded.result.mapEntryCount, 2);
    const std::vector<std::string> listing = decoded.lines("_parse.txt");
    EXPECT_EQ(countOf(listing, "#0x0105#" + W6 + "     MAP_Extension = 1  Extension = x5"), 1);
    // 0x4001 is therefore read as entry 2's PDR index, straight after the extension word.
    EXPECT_EQ(countOf(listing, "#0x4001#" + W6 + "  ----- MAP_PDR_Index = x4001  (MAP_Index = 2) " +
                                   std::string(9, ' ') + "(Output)\tPDR Index =  x4001 (Output)"),
              1);
    EXPECT_EQ(initMapCount(decoded), 2);
    EXPECT_EQ(elementCount(decoded, "_map.xsy"), 2);
    // The output entry found its device.
    const std::vector<std::string> csv = decoded.lines("_excel.csv");
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[3], "1,2,1,1,0,,,,x4001,x0000,0.0.0.0");
}

// GCC 12 at -O3 takes the table's rows for uninitialised in the clean-up it adds in case a later
// row's construction throws (a false alarm of GCC 12 that GCC 13 no longer gives).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// A file cut off inside an entry is an error, and so is one cut between two entries: the entries
// after the cut are missing. A record whose words make up its count is read as it is, even when
// its last entry announces more.
TEST(SvcFaults, FileEndingInsideAnEntryIsTruncated) {
    // One damaged last record per case; error is the expected text after the input's name, or
    // nullopt where the record is complete and must decode.
    struct Case {
        const char* name;
        Record last;
        std::optional<std::string> error;  // the text after the input's name
    };
    // The third field announces the record's word count: 7 against three words given yields "ends
    // after 3 of its 7", while {} lets the count follow the words.
    const Case cases[] = {
        {"reference entry cut after its source number",
         {0x0325, {0x0001, 0x0001, 0x0101}, 7},
         ": its last record ends after 3 of its 7 data words"},
        {"description entry cut after its PDD index",
         {0x0321, {0x0101, 0x0001, 0x0010}, 7},
         ": its last record ends after 3 of its 7 data words"},
        {"device entry cut after its number",
         {0x0307, {0x0003, 0x0001, 0x0002, 0x0101}, 7},
         ": its last record ends after 4 of its 7 data words"},
        {"variable cut before its value word",
         {0x0750, {0x0001, 0x0201}, 3},
         ": its last record ends after 2 of its 3 data words"},
        {"PCP attribute cut after its reference",
         {0x0264, {0x000E, 0x0001, 0x0002}, 4},
         ": its last record ends after 3 of its 4 data words"},
        {"cut between two device entries",
         {0x0307, {0x0003, 0x0001, 0x0002, 0x0101, 0x0202}, 7},
         ": its last record ends after 5 of its 7 data words"},
        {"complete record whose last entry announces more",
         {0x0325, {0x0001, 0x0001, 0x0101}, {}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // Each case decodes one record in its own folder, so the directory listing below belongs
        // to this case alone.
        const Decoded decoded = decode(folder, "cut", {c.last});
        if (!c.error) {
            EXPECT_TRUE(decoded.result.ok) << decoded.result.errorText;
            continue;
        }
        EXPECT_FALSE(decoded.result.ok);
        // The refusal carries file number 11, the input path with .svc, and then the case's text.
        EXPECT_EQ(decoded.result.errorText,
                  "(11) Truncated file " + decoded.root.string() + ".svc" + *c.error);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            left.push_back(entry.path().filename().string());
        }
        // A refused run must leave only the input: no outputs and no other files.
        EXPECT_EQ(left, std::vector<std::string>{"cut.svc"});
    }
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic pop
#endif

// A record that ends short of its words anywhere in the file, inside an entry or between two,
// or a word line that is no word, is refused as a file cut at its end is.
TEST(SvcFaults, RecordEndingInsideAnEntryOrAMalformedWordIsRefused) {
    // busRecords supplies a valid file; each case damages one copy of it.
    const std::vector<Record> bus = busRecords();
    // Index into busRecords of the record that the cases cut, shorten, or insert the cut record
    // after.
    constexpr std::size_t kReferences = 3;
    const Record cut{0x0325, {0x0001, 0x0001, 0x0101}, 7};
    std::vector<Record> cutLast = bus;
    cutLast.push_back(cut);
    std::vector<Record> cutMiddle = bus;
    // Inserts the cut record right after index 3, so the error names the line where record 4
    // starts.
    cutMiddle.insert(cutMiddle.begin() + kReferences + 1, cut);
    std::vector<Record> wordDeleted = bus;
    // Pins the announced count to the record's 20 words before one is erased, leaving 19 present;
    // a count left to follow the data would shrink with it and hide the loss.
    wordDeleted[kReferences].wordCount = static_cast<uint16_t>(bus[kReferences].data.size());
    wordDeleted[kReferences].data.erase(wordDeleted[kReferences].data.begin() + 2);
    std::vector<Record> shortAtBoundary = bus;
    shortAtBoundary[kReferences].wordCount = static_cast<uint16_t>(bus[kReferences].data.size());
    // Drops the last 7 words at an entry boundary, so the error reports 13 of 20.
    shortAtBoundary[kReferences].data.resize(bus[kReferences].data.size() - 7);
    std::string malformed = svcText(bus);
    // Replaces the first #0x0202# with #0x1#, which lacks four hex digits; the expected line
    // number puts it 7 lines below the first record's start.
    malformed.replace(malformed.find("#0x0202#"), 8, "#0x1#");
    // Builds the "its record at line N" part from the line where the record at index starts in the
    // text that svcText writes.
    const auto atLine = [](const std::vector<Record>& records, std::size_t index) {
        return ": its record at line " + std::to_string(recordStartLine(records, index));
    };
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> error;  // after "(11) "; the name stands for the file's
    } cases[] = {
        {"last record", svcText(cutLast),
         "Truncated file NAME: its last record ends after 3 of its 7 data words"},
        {"last record, empty lines after it", svcText(cutLast) + "\r\n\r\n",
         "Truncated file NAME: its last record ends after 3 of its 7 data words"},
        {"a record in the middle", svcText(cutMiddle),
         "Truncated file NAME" + atLine(cutMiddle, kReferences + 1) +
             " ends after 3 of its 7 data words"},
        {"one word line deleted from the reference list", svcText(wordDeleted),
         "Truncated file NAME" + atLine(wordDeleted, kReferences) +
             " ends after 19 of its 20 data words"},
        {"a word line #0x1#", malformed,
         "Malformed line " + std::to_string(recordStartLine(bus, 0) + 7) +
             " in NAME: a word line is \"#0x\", four hexadecimal digits and \"#\""},
        {"a record short at an entry boundary", svcText(shortAtBoundary),
         "Truncated file NAME" + atLine(shortAtBoundary, kReferences) + " ends after " +
             std::to_string(bus[kReferences].data.size() - 7) + " of its " +
             std::to_string(bus[kReferences].data.size()) + " data words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // The text is written exactly as given, so damaged texts that no Record list can produce
        // still reach the decoder.
        const std::filesystem::path root = folder.writeSvc("cut", c.text);
        SvcDecodeOptions options;
        std::ostringstream console;
        options.console = &console;
        const SvcDecodeResult result = decodeSvcFile(root, options);
        if (!c.error) {
            EXPECT_TRUE(result.ok) << result.errorText;
            continue;
        }
        EXPECT_FALSE(result.ok);
        std::string expected = "(11) " + *c.error;
        // NAME stands for the input path, root plus .svc, as the decoder reports it.
        expected.replace(expected.find("NAME"), 4, root.string() + ".svc");
        EXPECT_EQ(result.errorText, expected);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"cut.svc"});
    }
}

// The longest root whose outputs all fit the file system's name limit decodes.
TEST(SvcFaults, RootAsLongAsTheNameLimitAllowsDecodes) {
    ScratchFolder folder;
    // pathconf gives the longest name this folder's file system allows; "_config.xsy" is the
    // longest output suffix at 11 characters, so a limit of 255 gives a 244-character root and
    // every output name fits.
    const long nameMax = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const std::string name(static_cast<std::size_t>(nameMax) - std::string("_config.xsy").size(),
                           'r');
    const Decoded decoded = decode(folder, name, busRecords());
    ASSERT_TRUE(decoded.result.ok) << decoded.result.errorText;
    EXPECT_FALSE(decoded.lines("_config.xsy").empty());
    // Seven CSV lines, the count busRecords gives, show that the whole file was decoded and not
    // only the config output.
    EXPECT_EQ(decoded.lines("_excel.csv").size(), 7u);
}

TEST(SvcFaults, WarningsCountWhatWasAnnouncedAndWhatWasNotStored) {
    Record entries{0x0321, {0x0101, 1100}, {}};
    for (int i = 0; i < 1100; ++i) {
        entries.data.insert(entries.data.end(),
                            {static_cast<uint16_t>(i + 1), 0x0203, 0x0004, 0x0508, 0x0000});
    }
    ScratchFolder folder;
    // 605 devices from row 1 reach rows 1 to 605 of a table ending at 600, so 5 are not stored; of
    // the 600 stored, 511 are written and 89 left out. Likewise 1100 MAP entries store 1000, of
    // which 489 are left out.
    const Decoded decoded = decode(folder, "beyond", {oneWordDevices(1, 605), entries});
    ASSERT_TRUE(decoded.result.ok);
    // The order is fixed: table overflows first, then PLC array limits, with devices before MAP
    // entries in each pair.
    EXPECT_EQ(decoded.result.warnings,
              (std::vector<std::string>{
                  "WARNING: 605 devices announced, 5 not stored: the device table holds rows 1 "
                  "to 600",
                  "WARNING: 1100 MAP entries announced, 100 not stored: the MAP table holds rows "
                  "1 to 1000",
                  "WARNING: 600 devices, but the PLC array holds 511 and its end entry; only the "
                  "first 511 are written, 89 are left out",
                  "WARNING: 1000 MAP entries, but the PLC array holds 511 and its end entry; only "
                  "the first 511 are written, 489 are left out"}));
    // Every warning is also printed to the console on a line of its own.
    for (const std::string& warning : decoded.result.warnings) {
        EXPECT_NE(decoded.console.find(warning + "\n"), std::string::npos) << warning;
    }
}

TEST(SvcFaults, MissingInputFailsAndRemovesEarlierOutputs) {
    ScratchFolder folder;
    // Outputs of an earlier run under the same root must go even though the input is missing.
    const std::filesystem::path root = folder.path() / "gone";
    for (const char* suffix :
         {"_parse.txt", "_config.xsy", "_map.xsy", "_init.xst", "_excel.csv"}) {
        std::filesystem::path stale = root;
        stale += suffix;
        std::ofstream(stale) << "an earlier run";
    }
    std::ostringstream console;
    SvcDecodeOptions options;
    options.console = &console;
    const SvcDecodeResult result = decodeSvcFile(root, options);
    EXPECT_FALSE(result.ok);
    std::filesystem::path input = root;
    input += ".svc";
    // Err = 2 is the run-time error number for a file that does not exist.
    EXPECT_EQ(result.errorText, "(11) Unable to open " + input.string() + " Err = 2");
    // Every stale output was removed, not just left in place.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // A folder under the input's name is no service file either.
    std::filesystem::create_directory(input);
    // A directory at the input path fails to open as a file; only the prefix is compared, so the
    // error number is not pinned.
    const SvcDecodeResult folderResult = decodeSvcFile(root, options);
    EXPECT_FALSE(folderResult.ok);
    EXPECT_EQ(folderResult.errorText.rfind("(11) Unable to open " + input.string() + " Err = ", 0),
              0u)
        << folderResult.errorText;
}

TEST(SvcFaults, UnwritableOutputFailsWithItsFileNumberAndLeavesNothingBehind) {
    ScratchFolder folder;
    // The earlier listing written below must be gone after the failed run as well.
    const std::filesystem::path root = folder.writeSvc("blocked", svcText(busRecords()));
    std::filesystem::path earlierListing = root;
    earlierListing += "_parse.txt";
    std::ofstream(earlierListing) << "an earlier run";
    std::ostringstream console;
    SvcDecodeOptions options;
    options.console = &console;
    // The service file, the listing and the configuration take the open files left: the map
    // file's cannot be made. The sanitizers open files of their own the first time their
    // checks meet a type: a run in another folder has them meet every type first.
    {
        ScratchFolder other;
        ASSERT_TRUE(decode(other, "other", busRecords()).result.ok);
    }
    SvcDecodeResult result;
    {
        const test_common::OpenFilesLeft left(3);
        result = decodeSvcFile(root, options);
    }
    EXPECT_FALSE(result.ok);
    std::filesystem::path mapPath = root;
    mapPath += "_map.xsy";
    // The failure carries file number 14 and the map file's path; only the prefix is compared, so
    // the error number is not pinned.
    EXPECT_EQ(result.errorText.rfind("(14) Unable to open " + mapPath.string() + " Err = ", 0), 0u)
        << result.errorText;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    // The earlier listing and the outputs made before the failure are all gone, and the input
    // below is left byte for byte unchanged.
    EXPECT_EQ(left, std::vector<std::string>{"blocked.svc"});
    EXPECT_EQ(readFile(root.string() + ".svc"), svcText(busRecords()));
}

TEST(SvcFaults, SecondRunReplacesTheOutputsOfTheFirst) {
    ScratchFolder folder;
    const Decoded first = decode(folder, "again", busRecords());
    ASSERT_TRUE(first.result.ok);
    // Decoding the same root with no records must replace the first run's outputs, not add to
    // them: the listing ends empty and the CSV keeps one line.
    const Decoded second = decode(folder, "again", {});
    ASSERT_TRUE(second.result.ok);
    EXPECT_EQ(second.output("_parse.txt"), "");
    EXPECT_EQ(second.lines("_excel.csv").size(), 1u);
    // No .tmp file from either run may remain in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

}  // namespace
}  // namespace svc::testing
