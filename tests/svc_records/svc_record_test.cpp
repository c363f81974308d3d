/*
 * Tests the record layer from single lines up to whole records: classifySvcLine and
 * isWellFormedWordLine on one line each, SvcLineSource and svcTextIsUtf16 on raw bytes,
 * readSvcRecords on a whole text, and SvcRecordReader fed one line at a time. The helpers
 * sourceLines and readAll wrap a string in an istringstream, so each case states its input as
 * literal text and compares the whole result at once. The line-source cases pin which bytes are
 * dropped: a byte-order mark only at the very start, CRs only around a line end, and Ctrl-Zs only
 * at the end of the file.
 */
#include "svc/svc_record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using svc::SvcLineKind;
using svc::SvcStep;

// One row of the token table: the raw line, the kind it must get, the value read from its digits,
// and the digit text exactly as cut from the token.
struct LineCase {
    const char* line;
    SvcLineKind kind;
    uint16_t value;
    const char* digits;
};

// Lets gtest name a failing parameter by its line text in quotes, so blanks and tabs at either end
// stay visible.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class ClassifyLine : public ::testing::TestWithParam<LineCase> {};

// Value and digits are checked apart because they can differ: the digits keep the token as
// written, while the value stops at the first character that is not hexadecimal, so "#0x12G4#"
// gives digits "12G4" but value 0x12, and "#0xZZZZ#" gives 0.
TEST_P(ClassifyLine, CutsTheTokenAndReadsItsDigits) {
    const LineCase& c = GetParam();
    const svc::SvcLine cut = svc::classifySvcLine(c.line);
    EXPECT_EQ(cut.kind, c.kind);
    EXPECT_EQ(cut.value, c.value);
    EXPECT_EQ(cut.digits, c.digits);
}

// A line with no "#" token is a separator, "#CMD" starts a record whatever follows it, and any
// other "#" token is a word, even "#" alone, which reads as 0.
INSTANTIATE_TEST_SUITE_P(
    TokenRule, ClassifyLine,
    ::testing::Values(LineCase{"", SvcLineKind::Separator, 0, ""},
                      LineCase{"   comment text", SvcLineKind::Separator, 0, ""},
                      LineCase{"#CMD#", SvcLineKind::RecordStart, 0, ""},
                      LineCase{"#CMD", SvcLineKind::RecordStart, 0, ""},
                      LineCase{"#CMD#trailing", SvcLineKind::RecordStart, 0, ""},
                      LineCase{"#0x0307#", SvcLineKind::Word, 0x0307, "0307"},
                      LineCase{"#0xFFFF#", SvcLineKind::Word, 0xFFFF, "FFFF"},
                      LineCase{"#0x014a#", SvcLineKind::Word, 0x014A, "014a"},
                      LineCase{"#0x1#", SvcLineKind::Word, 1, "1"},
                      LineCase{"#0x12G4#", SvcLineKind::Word, 0x12, "12G4"},
                      LineCase{"#0xZZZZ#", SvcLineKind::Word, 0, "ZZZZ"},
                      LineCase{"#0x#", SvcLineKind::Word, 0, ""},
                      LineCase{"#", SvcLineKind::Word, 0, ""},
                      // Only four digits are read; the fifth is not part of the word.
                      LineCase{"#0x123456#", SvcLineKind::Word, 0x1234, "1234"},
                      // No closing "#": the token is the rest of the line.
                      LineCase{"#0x00AB", SvcLineKind::Word, 0x00AB, "00AB"},
                      // Blanks and tabs before the first "#" are indentation.
                      LineCase{" #0x0307#", SvcLineKind::Word, 0x0307, "0307"},
                      LineCase{"\t  #0x0307#", SvcLineKind::Word, 0x0307, "0307"},
                      LineCase{" #CMD#", SvcLineKind::RecordStart, 0, ""},
                      LineCase{"\t#CMD#  ", SvcLineKind::RecordStart, 0, ""},
                      // Other text before it is none: the token is empty, hence 0.
                      LineCase{"x #0x0307#", SvcLineKind::Word, 0, ""},
                      // The token ends at the second "#", whatever note follows.
                      LineCase{"#0x0307#  ; Load_Configuration", SvcLineKind::Word, 0x0307,
                               "0307"}));

// A word line is "#0x", four hexadecimal digits and "#", indented or not; a note may follow it,
// but not a second word.
TEST(IsWellFormedWordLine, TakesANoteAfterTheWordButNoSecondWord) {
    // The NUL case is built with an explicit length of 9 so that the NUL stays in the string; a
    // note may be any text after the word, including a further "#", but not a second word in
    // either case of the "0x" prefix.
    const struct {
        std::string line;
        bool wellFormed;
    } cases[] = {
        {"#0x0307#", true},
        {"#0x01c1#", true},
        {"#0x0307#  ", true},
        {"#0x0307#\t", true},
        {"#0x0307#\r", true},
        {"#0x0307# \t\r ", true},
        {"#0x0307# x", true},
        {"#0x0307#  ; Load_Configuration", true},
        {"#0x0307#; device #3", true},
        {"#0x0307##", true},
        {" #0x0307#", true},
        {"\t #0x0307#  ; note", true},
        {"#0x0307##0x0006#", false},
        {"#0x0307# #0X0006#", false},
        {std::string("#0x0307#\0", 9), false},
        {"#0x030G#", false},
        {"#0x 307#", false},
        {"#0x307#", false},
        {"#0x0307", false},
        {"#0X0307#", false},
        {"x#0x0307#", false},
        {"x #0x0307#", false},
    };
    // The line is printed in quotes so that a trailing blank, tab or CR shows in the failure
    // message.
    for (const auto& c : cases) {
        EXPECT_EQ(svc::isWellFormedWordLine(c.line), c.wellFormed) << '"' << c.line << '"';
    }
}

// Collects every line the source gives until next() returns false.
std::vector<std::string> sourceLines(const std::string& text) {
    std::istringstream in(text);
    svc::SvcLineSource source(in);
    std::vector<std::string> lines;
    std::string line;
    while (source.next(line)) {
        lines.push_back(line);
    }
    return lines;
}

// All the CRs before an LF belong to one line end: "\r\r\r\n" yields a single empty line, not
// three. An empty input yields no lines at all, not one empty line.
TEST(SvcLineSource, DropsTheCarriageReturnsBeforeALineFeed) {
    EXPECT_EQ(sourceLines("#CMD#\r\n#0x0701#\r\r\n\r\r\r\n#0x0000#"),
              (std::vector<std::string>{"#CMD#", "#0x0701#", "", "#0x0000#"}));
    EXPECT_TRUE(sourceLines("").empty());
}

// Files saved with CR line ends (old Macintosh editors) or LF CR line ends read as the same
// lines, their empty lines kept: an empty line ends a record.
TEST(SvcLineSource, ReadsCrAndLfCrLineEnds) {
    // The leading empty line and the one between the records are part of the expected list, since
    // an empty line ends a record.
    const std::vector<std::string> lines = {"", "#CMD#", "#0x0701#", "#0x0001#", "", "#CMD#"};
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR LF", "\r\n#CMD#\r\n#0x0701#\r\n#0x0001#\r\n\r\n#CMD#\r\n"},
        {"CR", "\r#CMD#\r#0x0701#\r#0x0001#\r\r#CMD#\r"},
        {"CR, none after the last line", "\r#CMD#\r#0x0701#\r#0x0001#\r\r#CMD#"},
        {"LF CR", "\n\r#CMD#\n\r#0x0701#\n\r#0x0001#\n\r\n\r#CMD#\n\r"},
        {"LF CR, none after the last line", "\n\r#CMD#\n\r#0x0701#\n\r#0x0001#\n\r\n\r#CMD#"},
        {"LF", "\n#CMD#\n#0x0701#\n#0x0001#\n\n#CMD#\n"},
        {"CR, a Ctrl-Z after the last line end", "\r#CMD#\r#0x0701#\r#0x0001#\r\r#CMD#\r\x1A"},
        {"CR, a byte-order mark first", "\xEF\xBB\xBF\r#CMD#\r#0x0701#\r#0x0001#\r\r#CMD#\r"},
        {"CR, a CR LF among them", "\r#CMD#\r\n#0x0701#\r#0x0001#\r\r#CMD#\r"},
    };
    // Every line-end style, including a mix of CR and CR LF, must give the same six lines; the
    // name tells which style failed.
    for (const auto& c : cases) {
        EXPECT_EQ(sourceLines(c.text), lines) << c.name;
    }
}

// Each text is checked for two things: the answer, and that the stream is left at its start so the
// same stream can be read afterwards.
TEST(SvcTextIsUtf16, TellsUtf16FromSingleByteText) {
    const struct {
        std::string text;
        bool utf16;
    } cases[] = {
        {"\xFF\xFE#\0C\0M\0D\0#\0", true},  // Notepad's "Unicode"
        {"\xFE\xFF\0#\0C\0M\0D\0#", true},  // "Unicode big endian"
        {std::string("#\0C\0", 4), true},   // without its mark
        {std::string("\0#\0C", 4), true},
        {"#CMD#\r\n", false},
        {"\xEF\xBB\xBF#CMD#", false},  // UTF-8 with its mark
        {"\r\n", false},
        {"#", false},
        {"", false},
    };
    // The message prints the size rather than the text, because several of these texts hold NULs.
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(svc::svcTextIsUtf16(in), c.utf16) << c.text.size();
        // The input is left where it was.
        EXPECT_EQ(in.tellg(), std::streampos(0));
    }
}

// A second mark later in the file is ordinary text and stays in its line.
TEST(SvcLineSource, DropsAByteOrderMarkAtTheStartOfTheFileOnly) {
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(sourceLines(mark + "#CMD#\r\n" + mark + "#CMD#\r\n"),
              (std::vector<std::string>{"#CMD#", mark + "#CMD#"}));
    // After a mark, the line end still makes an empty first line, and a mark alone gives one empty
    // line, whereas empty input gives none.
    EXPECT_EQ(sourceLines(mark + "\r\n#CMD#"), (std::vector<std::string>{"", "#CMD#"}));
    EXPECT_EQ(sourceLines(mark), std::vector<std::string>{""});
    // Only the whole mark: a file of another encoding keeps its first bytes.
    EXPECT_EQ(sourceLines("\xEF\xBB#CMD#"), std::vector<std::string>{"\xEF\xBB#CMD#"});
}

// Old DOS tools end a text file with a Ctrl-Z (or more, in files they joined), and an editor
// may put a line end after it; anywhere before the last line it is the line's own.
TEST(SvcLineSource, DropsACtrlZThatEndsTheFileOnly) {
    // A Ctrl-Z is dropped only when nothing but more Ctrl-Zs or the file's last line end follows
    // it; one followed by a further empty line stays part of its line.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"right after the last #", "#CMD#\r\n#0x0701#\x1A", {"#CMD#", "#0x0701#"}},
        {"after a CR without LF", "#0x0701#\r\x1A", {"#0x0701#"}},
        {"after the last line end", "#0x0701#\r\n\x1A", {"#0x0701#", ""}},
        {"inside a line", "#0x0701#\x1A\r\n#0x0000#", {"#0x0701#\x1A", "#0x0000#"}},
        {"inside a line of LF lines", "#0x0701#\x1A\n#0x0000#", {"#0x0701#\x1A", "#0x0000#"}},
        {"two at the end", "#0x0701#\x1A\x1A", {"#0x0701#"}},
        {"before the line end that ends the file", "#0x0701#\x1A\r\n", {"#0x0701#"}},
        {"before the LF that ends the file", "#0x0701#\x1A\n", {"#0x0701#"}},
        {"between the CR and LF that end the file", "#0x0701#\r\x1A\n", {"#0x0701#"}},
        {"before an empty last line", "#0x0701#\x1A\r\n\r\n", {"#0x0701#\x1A", ""}},
    };
    // The case name in the message tells which placement failed.
    for (const auto& c : cases) {
        EXPECT_EQ(sourceLines(c.text), c.lines) << c.name;
    }
}

// Reads the records of a literal text through an istringstream.
std::vector<svc::SvcRecord> readAll(const std::string& text) {
    std::istringstream in(text);
    return svc::readSvcRecords(in);
}

// Empty lines before the first "#CMD#" make no record; inside a record the first word is the
// service code, the second the word count, and the rest are data words.
TEST(ReadSvcRecords, ReadsWellFormedRecordsWithCrLf) {
    const auto records = readAll(
        "\r\n\r\n#CMD#\r\n#0x0750#\r\n#0x0003#\r\n#0x0001#\r\n#0x2200#\r\n#0x0004#\r\n"
        "\r\n\r\n#CMD#\r\n#0x0711#\r\n#0x0001#\r\n#0x0000#\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].hasServiceCode);
    EXPECT_EQ(records[0].serviceCode, 0x0750);
    EXPECT_EQ(records[0].codeDigits, "0750");
    EXPECT_TRUE(records[0].hasWordCount);
    EXPECT_EQ(records[0].wordCount, 3);
    EXPECT_EQ(records[0].dataWords, (std::vector<uint16_t>{0x0001, 0x2200, 0x0004}));
    EXPECT_EQ(records[1].serviceCode, 0x0711);
    EXPECT_EQ(records[1].dataWords, (std::vector<uint16_t>{0x0000}));
}

// codeDigits keep the case as written ("014a") while the value is the same as for upper-case
// digits.
TEST(ReadSvcRecords, AcceptsLowerCaseDigitsAndKeepsTheirText) {
    const auto records = readAll("#CMD#\n#0x014a#\n#0x0001#\n#0xbeef#\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].serviceCode, 0x014A);
    EXPECT_EQ(records[0].codeDigits, "014a");
    EXPECT_EQ(records[0].dataWords, (std::vector<uint16_t>{0xBEEF}));
}

// A "#CMD#" line closes the open record just as an empty line would.
TEST(ReadSvcRecords, NewRecordStartEndsThePreviousOneWithoutSeparator) {
    const auto records =
        readAll("#CMD#\n#0x0701#\n#0x0001#\n#0x0000#\n#CMD#\n#0x0702#\n#0x0000#\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dataWords.size(), 1u);
    EXPECT_EQ(records[1].serviceCode, 0x0702);
    EXPECT_TRUE(records[1].dataWords.empty());
}

// The count says 1, yet all three following words are kept as data words, so readers must not
// trust wordCount for the size of dataWords.
TEST(ReadSvcRecords, WordCountDoesNotLimitTheDataWords) {
    const auto records = readAll("#CMD#\n#0x0321#\n#0x0001#\n#0x0A0B#\n#0x0C0D#\n#0x0E0F#\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].wordCount, 1);
    EXPECT_EQ(records[0].dataWords.size(), 3u);
}

// 0x1111 comes before any "#CMD#" and 0x2222 after the separator, so neither joins a record.
TEST(ReadSvcRecords, WordsOutsideARecordAreSkipped) {
    const auto records = readAll("#0x1111#\n#CMD#\n#0x0701#\n#0x0000#\n\n#0x2222#\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].serviceCode, 0x0701);
    EXPECT_TRUE(records[0].dataWords.empty());
}

// The text holds three records: "#CMD#" then an empty line has no service code; the second has
// code 0x0307 but no count; the third ends on "#0x2" with no closing "#" and no line end, which
// still reads as a count of 2.
TEST(ReadSvcRecords, PartialRecordsKeepWhatWasRead) {
    const auto records = readAll("#CMD#\n\n#CMD#\n#0x0307#\n\n#CMD#\n#0x0307#\n#0x2");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].hasServiceCode);
    EXPECT_TRUE(records[1].hasServiceCode);
    EXPECT_FALSE(records[1].hasWordCount);
    // The last line has no line end and is cut short: still a word, read as far as it goes.
    EXPECT_TRUE(records[2].hasWordCount);
    EXPECT_EQ(records[2].wordCount, 2);
}

// The mark is dropped before "#CMD#", and "\r\r\n" ends that line as one line end.
TEST(ReadSvcRecords, ReadsTheFirstRecordBehindAByteOrderMark) {
    const auto records = readAll("\xEF\xBB\xBF#CMD#\r\r\n#0x0711#\r\n#0x0001#\r\n#0x0001#");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].serviceCode, 0x0711);
    EXPECT_EQ(records[0].dataWords, (std::vector<uint16_t>{0x0001}));
}

// Empty lines alone open no record.
TEST(ReadSvcRecords, EmptyStreamGivesNoRecords) {
    EXPECT_TRUE(readAll("").empty());
    EXPECT_TRUE(readAll("\r\n\r\n").empty());
}

TEST(ReadSvcRecords, ReadsAVeryLongLineWhole) {
    // Were the line cut into pieces, its tail would count as a separator and end the record.
    const std::string longTail(100000, 'x');
    const auto records = readAll("#CMD#\n#0x0701#\n#0x0009#" + longTail + "\n#0x0005#\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].wordCount, 9);
    EXPECT_EQ(records[0].dataWords, (std::vector<uint16_t>{0x0005}));
}

// A word before any "#CMD#" is StrayWord; after "#CMD#" come ServiceCode, WordCount and then
// DataWord numbered 1, 2, and so on. A new "#CMD#" starts the numbering again at 1, and an empty
// line gives Separator and leaves the record.
TEST(SvcRecordReader, NumbersDataWordsFromOneAndResetsPerRecord) {
    svc::SvcRecordReader reader;
    EXPECT_EQ(reader.feed("#0x0001#").step, SvcStep::StrayWord);
    EXPECT_EQ(reader.feed("#CMD#").step, SvcStep::RecordStart);
    EXPECT_TRUE(reader.inRecord());
    EXPECT_EQ(reader.feed("#0x0750#").step, SvcStep::ServiceCode);
    EXPECT_EQ(reader.feed("#0x0002#").step, SvcStep::WordCount);
    EXPECT_EQ(reader.feed("#0x0001#").dataWordNumber, 1);
    const svc::SvcLineEvent second = reader.feed("#0x2200#");
    EXPECT_EQ(second.step, SvcStep::DataWord);
    EXPECT_EQ(second.dataWordNumber, 2);
    EXPECT_EQ(second.value, 0x2200);
    EXPECT_EQ(reader.feed("#CMD#").step, SvcStep::RecordStart);
    reader.feed("#0x0711#");
    reader.feed("#0x0001#");
    EXPECT_EQ(reader.feed("#0x0000#").dataWordNumber, 1);
    EXPECT_EQ(reader.feed("").step, SvcStep::Separator);
    EXPECT_FALSE(reader.inRecord());
}

}  // namespace
