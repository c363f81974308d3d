// The "_parse.txt" listing and its console copy, line by line.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "svc/svc_spreadsheet.h"
#include "svc_fixture.h"
#include "transcript.h"

namespace svc::testing {
namespace {

// Fourteen blanks, one whole print zone: each echo below fills one zone, and an empty line of the
// service file lists as this alone, so recordStart opens with two of them for the two empty lines
// before each "#CMD#".
const std::string kZone(14, ' ');

// A word line echoed and padded to the next print zone: eight characters and six blanks.
std::string W(const std::string& wordText) {
    // The eight-character word token plus six blanks makes one fourteen-character zone, the same
    // width as kZone and as "#CMD#" followed by nine blanks.
    return wordText + "      ";
}

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// The five listing lines every record begins with: the two empty separator lines, the "#CMD#"
// echo, the command word with its code and service name one zone apart, and the word-count word
// with its count in decimal.
std::vector<std::string> recordStart(const std::string& code, const std::string& name,
                                     int wordCount) {
    return {kZone, kZone, "#CMD#" + blanks(9),
            W("#0x" + code + "#") + "Command = " + code + kZone + name,
            W(wordLine(static_cast<uint16_t>(wordCount))) +
                "Word Count = " + std::to_string(wordCount)};
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// The whole expected listing of busRecords() on busModule, record by record in the order the
// fixture writes them; lines are compared byte for byte, so blanks, tabs and spelling must stay
// exactly as the decoder writes them.
std::vector<std::string> expectedBusListing() {
    std::vector<std::string> lines;
    // Eleven words: three header words (used attributes, start entry, entry count) and four
    // entries of two words each, as attribute bits 0 and 1 give a device number and a device code
    // per entry (3 + 4 × 2 = 11).
    append(lines, recordStart("0307", "Load_Configuration", 11));
    // Each device code lists its high byte in hex as length_code and its low byte in decimal as
    // ID_Code, so 0x01C1 gives x1 and 193; device 1.3 shows PCP node 2, the node the bus gives it.
    append(lines,
           {W("#0x0003#") + "  Used Atributes:", "                   bit 0 - Device Number Present",
            "                   bit 1 - Device Code Present",
            W("#0x0001#") + "  Start Entry Number = 1",
            W("#0x0004#") + "  Entry Count = 4   vwordcount = 2",
            W("#0x0101#") + "    --- Bus_Segment_Number = 1  Position = 1 Devicenumber(1) = x101",
            W("#0x0202#") + "               length_code = x2 (Word 2)    ID_Code = 2  "
                            "StationClass = 0  (Input)   PCP_true = 0   PCP_Node = 0   "
                            "PCP_Length = 0",
            W("#0x0102#") + "    --- Bus_Segment_Number = 1  Position = 2 Devicenumber(2) = x102",
            W("#0x0101#") + "               length_code = x1 (Word 1)    ID_Code = 1  "
                            "StationClass = 0  (Output)   PCP_true = 0   PCP_Node = 0   "
                            "PCP_Length = 0",
            W("#0x0103#") + "    --- Bus_Segment_Number = 1  Position = 3 Devicenumber(3) = x103",
            W("#0x01C1#") + "               length_code = x1 (Word 1)    ID_Code = 193  "
                            "StationClass = 12  (Input+Output)   PCP_true = 1   PCP_Node = 2   "
                            "PCP_Length = 4",
            W("#0x0201#") + "    --- Bus_Segment_Number = 2  Position = 1 Devicenumber(4) = x201",
            W("#0x0203#") + "               length_code = x2 (Word 2)    ID_Code = 3  "
                            "StationClass = 0  (Input+Output)   PCP_true = 0   PCP_Node = 0   "
                            "PCP_Length = 0"});
    // Each attribute record holds four words: attribute code, entry count, communication reference
    // 2 (node 2 of device 1.3) and one value word.
    append(lines, recordStart("0264", "Load_CRL_Attributes_Loc", 4));
    append(lines,
           {W("#0x000E#") + "  Attribute Code = xE" + blanks(7) + "(Max PDU Sending Low)",
            W("#0x0001#") + "  Entry Count = 1", W("#0x0002#") + "  Communication Reference = 2",
            W("#0x0040#") + "     Attribute Value = x40" + blanks(2)});
    // The second attribute, x12, lists each set bit of its value x90 on a line of its own, by the
    // decoder's own bit names.
    append(lines, recordStart("0264", "Load_CRL_Attributes_Loc", 4));
    append(lines,
           {W("#0x0012#") + "  Attribute Code = x12" + blanks(6) +
                "(Services Supported - Client byte 0)",
            W("#0x0001#") + "  Entry Count = 1", W("#0x0002#") + "  Communication Reference = 2",
            W("#0x0090#") + "     Attribute Value = x90" + blanks(2),
            "                      bit 0 - (Client - Get_OD)",
            "                      bit 3 - (Client - Download Sequence)"});
    append(lines, recordStart("0325", "Load_Process_Data_Reference_List", 20));
    append(lines, {W("#0x0003#") + "  MAP Count = 3",
                   "  \t\tTotal MAP Count = 3",
                   W("#0x0001#") + "  ----- MAP_PDR_Index = x1  (MAP_Index = 1) " + blanks(12) +
                       "(Input)\tPDR Index =  x0001 (Input)",
                   W("#0x0101#") + "     Source Device Number = 257  x101\t\tDevice 1.1",
                   W("#0x6010#") + "     Source PDD Index = 24592  x6010\t\t(Input)",
                   W("#0x0200#") + "     Destination Address = 512  x200\t\tDPM Location = x0200 - "
                                   "x0202\t%IW0.3.0.0 - %IW0.3.0.1",
                   W("#0x0000#") + "     MAP_Start_Bit = 0  DataCons = 0\t\t(16 bit consistancy)",
                   W("#0x0000#") + "     MAP_Extension = 0  Extension = x0",
                   W("#0x4001#") + "  ----- MAP_PDR_Index = x4001  (MAP_Index = 2) " + blanks(9) +
                       "(Output)\tPDR Index =  x4001 (Output)",
                   W("#0x0000#") + "     MAP_Source_Number = 0  x0\t\t\t\tDPM Location = x0000",
                   W("#0x0000#") + "     MAP_Start_Bit = 0  DataCons = 0\t\t(16 bit consistancy)",
                   W("#0x0102#") + "     MAP_Destination_Number = 258  x0102\t\t\tDevice 1.2  DPM "
                                   "Location = x0000 - x0000\t%QW0.3.0.0 - %QW0.3.0.0",
                   W("#0x6011#") + "     MAP_Destination_Index = 6011  x6011\t\t(Output)",
                   W("#0x0000#") + "     MAP_Extension_Length = x0, x0",
                   W("#0x8001#") + "  ----- MAP_PDR_Index = x8001  (MAP_Index = 3) " + blanks(9) +
                       "(Direct_Link)\tPDR Index =  x8001 (Direct Link)",
                   W("#0x0201#") + "     MAP_Source_Number = 513  x201",
                   W("#0x6010#") + "     MAP_Source_Index = 24592  x6010",
                   W("#0x0102#") + "     MAP_Destination_Number = 258  x102",
                   W("#0x6011#") + "     MAP_Destination_Index = 24593  x6011",
                   W("#0x0302#") + "     MAP_Extension = 3  Extension = x2",
                   W("#0x4142#") + "     (else) Extension = x41, x42"});
    // Four words: count, variable ID and the two words of a 32-bit value, high word first, so
    // longdata is 1 × 65536 + 34464 = 100000.
    append(lines, recordStart("0750", "Set_Value", 4));
    append(lines, {W("#0x0001#") + "  Variable Count = 1",
                   W("#0x2210#") + "  Variable ID = 2210  Varible Word Count = 2" + blanks(12) +
                       "Process Data Cycle Time in uS (32-bit)",
                   W("#0x0001#") + "    data[5] = 1" + blanks(13),
                   W("#0x86A0#") + "    data[6] = 34464" + blanks(9) + " longdata = 100000"});
    // The single data word of Start_Data_Transfer is listed as data[3] straight after its echo,
    // with no label zone between.
    append(lines, recordStart("0701", "Start_Data_Transfer", 1));
    append(lines, {W("#0x0005#") + "data[3] = 5"});
    return lines;
}

// The size check comes first so that one missing or extra line fails once instead of shifting
// every later comparison; each mismatch names its line counted from one.
TEST(SvcListing, ListsEveryLineOfTheBusFileAsDecoded) {
    ScratchFolder folder;
    const Decoded decoded = decode(folder, "bus", busRecords(), busModule);
    ASSERT_TRUE(decoded.result.ok) << decoded.result.errorText;
    const std::vector<std::string> listing = decoded.lines("_parse.txt");
    const std::vector<std::string> expected = expectedBusListing();
    ASSERT_EQ(listing.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listing[i], expected[i]) << "listing line " << i + 1;
    }
}

// The console shows the listing line by line, with its own forms of a few texts.
TEST(SvcListing, ConsoleCopyFollowsTheListingWithItsOwnTexts) {
    // The console's expectations start from the listing's and change only the lines the console
    // words differently, so any other change to the listing shows up in both tests.
    ScratchFolder folder;
    const Decoded decoded = decode(folder, "bus", busRecords(), busModule);
    std::vector<std::string> expected = expectedBusListing();
    // Fails the test when a listing line to be replaced is not among the expectations, so a
    // wording change in expectedBusListing cannot silently skip a replacement; indexOf finds the
    // first equal line.
    const auto replace = [&expected](const std::string& listingLine, const std::string& console) {
        const int at = indexOf(expected, listingLine);
        ASSERT_GE(at, 0) << listingLine;
        expected[static_cast<std::size_t>(at)] = console;
    };
    // The console copy has no "Total MAP Count" line, so it is dropped before the lines are
    // compared by position.
    expected.erase(expected.begin() + indexOf(expected, "  \t\tTotal MAP Count = 3"));
    // The console leaves out "(MAP_Index = n)" and pads the entry index its own way: two blanks
    // after x1, thirteen after x4001 and x8001, and the direct link gets a second tab.
    replace(W("#0x0001#") + "  ----- MAP_PDR_Index = x1  (MAP_Index = 1) " + blanks(12) +
                "(Input)\tPDR Index =  x0001 (Input)",
            W("#0x0001#") + "  ----- MAP_PDR_Index = x1" + blanks(2) +
                "(Input)\tPDR Index =  x0001 (Input)");
    replace(W("#0x4001#") + "  ----- MAP_PDR_Index = x4001  (MAP_Index = 2) " + blanks(9) +
                "(Output)\tPDR Index =  x4001 (Output)",
            W("#0x4001#") + "  ----- MAP_PDR_Index = x4001" + blanks(13) +
                "(Output)\tPDR Index =  x4001 (Output)");
    replace(W("#0x8001#") + "  ----- MAP_PDR_Index = x8001  (MAP_Index = 3) " + blanks(9) +
                "(Direct_Link)\tPDR Index =  x8001 (Direct Link)",
            W("#0x8001#") + "  ----- MAP_PDR_Index = x8001" + blanks(13) +
                "(Direct_Link)\t\tPDR Index =  x8001 (Direct Link)");
    // The console calls both extension words MAP_Extension_Length and drops "(else)" from the word
    // after them.
    replace(W("#0x0000#") + "     MAP_Extension = 0  Extension = x0",
            W("#0x0000#") + "     MAP_Extension_Length = 0  Extension = x0");
    replace(W("#0x0302#") + "     MAP_Extension = 3  Extension = x2",
            W("#0x0302#") + "     MAP_Extension_Length = 3  Extension = x2");
    replace(W("#0x4142#") + "     (else) Extension = x41, x42",
            W("#0x4142#") + "     Extension = x41, x42");

    // Only at least as many lines are required, because the console goes on past the listing with
    // the spreadsheet rows.
    const std::vector<std::string> console = test_common::TranscriptLines(decoded.console);
    ASSERT_GE(console.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(console[i], expected[i]) << "console line " << i + 1;
    }
    // The spreadsheet rows follow after an empty line.
    ASSERT_GT(console.size(), expected.size() + 1);
    // The empty line sits right after the listing's last line, at index expected.size(), and the
    // spreadsheet header follows it.
    EXPECT_EQ(console[expected.size()], "");
    EXPECT_EQ(
        console[expected.size() + 1],
        "IBS_Main,IBS_Sub,Module_ID,Word_len,PCP_len,PDR(IN),DPM (IN),%IW,PDR(OUT),DPM(OUT),%QW");
}

// The listing line of a device-code word: unit, station class (halves to even), direction.
struct DeviceCodeCase {
    // The device-code word under test, written as the code of device 0x0101 in a one-entry
    // configuration record.
    uint16_t code;
    const char* line;
};

// Each case expects its line exactly once; the high byte x41, x83 or xC0 selects the nibble, byte
// or bit unit where x1 and x2 give words, and a failure message shows the code in hex.
TEST(SvcListing, DeviceCodeWordsDecodeToTheirLine) {
    const DeviceCodeCase cases[] = {
        {0x0203,
         "               length_code = x2 (Word 2)    ID_Code = 3  StationClass = 0  "
         "(Input+Output)   PCP_true = 0   PCP_Node = 0   PCP_Length = 0"},
        {0x0118,
         "               length_code = x1 (Word 1)    ID_Code = 24  StationClass = 2  "
         "(Bus Term)   PCP_true = 0   PCP_Node = 0   PCP_Length = 0"},
        {0x0128,
         "               length_code = x1 (Word 1)    ID_Code = 40  StationClass = 2  "
         "(Bus Term)   PCP_true = 0   PCP_Node = 0   PCP_Length = 0"},
        {0x4102,
         "               length_code = x41 (Nibble 1)    ID_Code = 2  StationClass = 0  "
         "(Input)   PCP_true = 0   PCP_Node = 0   PCP_Length = 0"},
        {0x8301,
         "               length_code = x83 (Byte 3)    ID_Code = 1  StationClass = 0  "
         "(Output)   PCP_true = 0   PCP_Node = 0   PCP_Length = 0"},
        {0xC0C3,
         "               length_code = xC0 (Bit 0)    ID_Code = 195  StationClass = 12  "
         "(Input+Output)   PCP_true = 1   PCP_Node = 2   PCP_Length = 1"},
        {0x01C2,
         "               length_code = x1 (Word 1)    ID_Code = 194  StationClass = 12  "
         "(Input+Output)   PCP_true = 1   PCP_Node = 2   PCP_Length = 0"},
        {0x01C0,
         "               length_code = x1 (Word 1)    ID_Code = 192  StationClass = 12  "
         "(Input+Output)   PCP_true = 1   PCP_Node = 2   PCP_Length = 2"},
    };
    // A fresh scratch folder per case keeps one case's output files from being read by the next.
    for (const DeviceCodeCase& c : cases) {
        ScratchFolder folder;
        const Decoded decoded =
            decode(folder, "code", {configurationRecord(1, {{0x0101, c.code}})});
        const std::vector<std::string> listing = decoded.lines("_parse.txt");
        EXPECT_EQ(countOf(listing, W(wordLine(c.code)) + c.line), 1) << std::hex << c.code;
    }
}

// Services with a short decoding of their own, and the record reader's edges.
struct ServiceCase {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> lines;  // expected somewhere in the listing, in this order
};

// A case's lines need not be adjacent, only in order. In the count-0 case a Set_Value count of 0
// lists nothing more, and the next word is read as a new count; in the signed case 0xFFFF, 0xFFFE
// give 65535 × 65536 + 65534 = 2^32 - 2, listed as the 32-bit value -2.
TEST(SvcListing, ServicesDecodeTheirWordsByPosition) {
    const ServiceCase cases[] = {
        {"Set_Indication",
         {{0x0152, {0x0002, 0x0081, 0x0307, 0x0009}, {}}},
         {W("#0x0002#") + "  Indication Ability = 2 (Disable)",
          W("#0x0081#") + "  Distribution = x81", "                   bit 0 - Front Panel Display",
          "                   bit 7 - MPM3",
          W("#0x0307#") + "  Indication_Code = 307" + blanks(5) + "Load_Configuration",
          W("#0x0009#") + kZone}},
        {"Initiate_Load_Configuration",
         {{0x0306, {0x0001, 0x0002, 0x0003, 0x0A0B}, {}}},
         {W("#0x0001#") + "  New Config = 1", W("#0x0002#") + "  Frame Reference = 2",
          W("#0x0003#") + "  Device Count = 3",
          W("#0x0A0B#") + "  Extension Length = 10    Extension = 11"}},
        {"Activate_Configuration",
         {{0x0711, {0x0004, 0x0005}, {}}},
         {W("#0x0004#") + "  Frame = 4", W("#0x0005#") + kZone}},
        {"Set_Value count 0 then a count",
         {{0x0750, {0x0000, 0x0001, 0x0103, 0xFFFF}, {}}},
         {W("#0x0000#") + "  Variable Count = 0", W("#0x0001#") + "  Variable Count = 1",
          W("#0x0103#") + "  Variable ID = 0103  Varible Word Count = 1" + blanks(12) +
              "Address of the Diagnostic Parameter Register",
          W("#0xFFFF#") + "    data[6] = 65535" + blanks(9) + " longdata = 65535"}},
        {"Set_Value long value is signed",
         {{0x0750, {0x0001, 0x2210, 0xFFFF, 0xFFFE}, {}}},
         {W("#0xFFFF#") + "    data[5] = 65535" + blanks(9),
          W("#0xFFFE#") + "    data[6] = 65534" + blanks(9) + " longdata = -2"}},
    };
    for (const ServiceCase& c : cases) {
        ScratchFolder folder;
        std::vector<Record> records = c.records;
        records.push_back({0x0701, {0x0001}, {}});  // ends an echo left open by the case
        const Decoded decoded = decode(folder, "service", records);
        const std::vector<std::string> listing = decoded.lines("_parse.txt");
        int from = 0;
        for (const std::string& line : c.lines) {
            const auto found = std::find(listing.begin() + from, listing.end(), line);
            ASSERT_NE(found, listing.end()) << c.name << ": " << line;
            // The next search starts one past this match, so a line listed twice in a case must
            // appear twice in the listing.
            from = static_cast<int>(found - listing.begin()) + 1;
        }
    }
}

TEST(SvcListing, WordLinesOutsideRecordsAreOnlyEchoedOnOneLine) {
    ScratchFolder folder;
    // The file has LF line ends, no line end after its last word and no record; its empty third
    // line closes the open echo with a zone of blanks.
    const std::filesystem::path root = folder.writeSvc("stray", "#0x0001#\n#0x0002#\n\n#0x0307#");
    std::ostringstream console;
    SvcDecodeOptions options;
    options.console = &console;
    ASSERT_TRUE(decodeSvcFile(root, options).ok);
    // The listing sits beside the service file, named by the root path plus "_parse.txt".
    std::filesystem::path listingPath = root;
    listingPath += "_parse.txt";
    // A stray word leaves its echo open, so the next echo goes on along the same line; the
    // line still open at the end of the file is ended like every other.
    EXPECT_EQ(readFile(listingPath),
              W("#0x0001#") + "#0x0002#" + blanks(6) + kZone + "\r\n" + W("#0x0307#") + "\r\n");
}

// A file whose last word prints nothing leaves that word's echo open; the listing still ends
// with CR LF, and the console copy is ended by the spreadsheet's empty line.
struct OpenLastLineCase {
    const char* name;
    std::vector<Record> records;
    std::string lastLine;
    std::string consoleLine;  // the console's form of the same line
};

// In each case the last word prints nothing after its echo. The console gives that line no line
// end of its own; the break before the spreadsheet's empty line ends it, so the line just above
// the header is this open line, and for the reference-list case it takes the console's shorter
// form.
TEST(SvcListing, LastLineLeftOpenIsEndedAtTheEndOfTheFile) {
    const OpenLastLineCase cases[] = {
        {"Activate_Configuration", {{0x0711, {0x0004, 0x0005}, {}}}, W("#0x0005#"), W("#0x0005#")},
        {"Set_Indication",
         {{0x0152, {0x0001, 0x0000, 0x0307, 0x0009}, {}}},
         W("#0x0009#"),
         W("#0x0009#")},
        {"additional device information",
         {{0x0307, {0x4001, 0x0001, 0x0001, 0x0101, 0x1234}, {}}},
         W("#0x1234#"),
         W("#0x1234#")},
        {"reference list word that opens no entry",
         {{0x0325, {0x0001, 0xC000}, {}}},
         W("#0xC000#") + "  ----- MAP_PDR_Index = xC000  (MAP_Index = 1) " + blanks(9),
         W("#0xC000#") + "  ----- MAP_PDR_Index = xC000" + blanks(13)},
    };
    for (const OpenLastLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const Decoded decoded = decode(folder, "open", c.records);
        ASSERT_TRUE(decoded.result.ok) << decoded.result.errorText;
        const std::vector<std::string> listing = decoded.lines("_parse.txt");
        ASSERT_FALSE(listing.empty());
        EXPECT_EQ(listing.back(), c.lastLine);
        const std::vector<std::string> console = test_common::TranscriptLines(decoded.console);
        const int header = indexOf(console, svcSpreadsheetHeader);
        // The header must not be the first console line, so header - 1 is a valid index.
        ASSERT_GT(header, 0);
        EXPECT_EQ(console[static_cast<std::size_t>(header) - 1], c.consoleLine);
    }
}

TEST(SvcListing, TwoRecordsWithoutSeparatorAndLowerCaseDigits) {
    ScratchFolder folder;
    // Two records with LF line ends, no empty line between them and lower-case hex: the second
    // "#CMD#" still opens a new record, 0x014a is found as Initiate_Load_Event_Object, and each
    // echo keeps its digits as written.
    const std::filesystem::path root = folder.writeSvc(
        "joined", "#CMD#\n#0x0711#\n#0x0001#\n#0x0007#\n#CMD#\n#0x014a#\n#0x0001#\n#0x0002#\n");
    std::ostringstream console;
    SvcDecodeOptions options;
    options.console = &console;
    ASSERT_TRUE(decodeSvcFile(root, options).ok);
    std::filesystem::path listingPath = root;
    listingPath += "_parse.txt";
    // crlfLines fails the test when any listing line ends in anything but CR LF, though the input
    // used LF alone.
    const std::vector<std::string> listing = crlfLines(readFile(listingPath));
    EXPECT_EQ(countOf(listing, W("#0x0007#") + "  Frame = 7"), 1);
    EXPECT_EQ(
        countOf(listing, W("#0x014a#") + "Command = 014a" + kZone + "Initiate_Load_Event_Object"),
        1);
    EXPECT_EQ(countOf(listing, W("#0x0002#") + "data[3] = 2"), 1);
}

}  // namespace
}  // namespace svc::testing
