/*
 * Tests the communication-call census pass by feeding it project lines one at a time and checking
 * two things: the result lines it writes through its callback, and the section and DFB tables it
 * holds afterwards. The helper take wires the pass to a Census, so each test sees both. The cases
 * cover section and DFB starts, static and dynamic addresses, other call layouts, drawn blocks,
 * entity-escaped text, comments inside arguments, and tables past a hundred entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extractor/passes/comm_call_census.h"
#include "parsers/xml_escape.h"

namespace {

using extractor::CensusPass;
using extractor::InstanceKind;
using extractor::kindIndex;

// Pairs what the pass writes as it goes with the tables it holds at the end; file keeps one string
// per written line, in the order written.
struct Census {
    std::vector<std::string> file;
    extractor::CommCallCensus tables;
};

// Feeds the lines in order, as a project is read line by line; the line numbers in the written
// results are 1-based positions in this vector.
Census take(const std::vector<std::string>& lines) {
    Census census;
    // The callback receives a string_view, and emplace_back builds an owned std::string from it,
    // so the stored text does not depend on the view.
    CensusPass pass([&](std::string_view line) { census.file.emplace_back(line); });
    for (const std::string& line : lines) {
        pass.line(line);
    }
    // The tables are read only after the last line has been fed, once every call has been counted.
    census.tables = pass.census();
    return census;
}

TEST(CommCallCensus, CallInTheThirdDfbOnLine812) {
    std::vector<std::string> lines(811,
                                   "\t\t\t<variables name=\"x\" typeName=\"INT\"></variables>");
    lines[10] = "\t<FBSource nameOfFBType=\"First\" version=\"0.01\">";
    lines[20] = "\t<FBSource nameOfFBType=\"Second\" version=\"0.01\">";
    lines[30] = "\t<FBSource nameOfFBType=\"Pump_Ctrl\" version=\"0.01\">";
    lines.push_back("  SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);");
    const Census census = take(lines);
    ASSERT_EQ(census.file.size(), 1u);
    // For a DFB the bracket holds the DFB number and the value after the equals sign is that DFB's
    // count of the kind; the filler lines write nothing.
    EXPECT_EQ(census.file[0], "DFB: Pump_Ctrl (static1) dfb_send_req_count(3) =  1  line = 812");
    EXPECT_EQ(census.tables.dfbs.size(), 3u);
    EXPECT_EQ(census.tables.dfbs[2].calls[kindIndex(InstanceKind::StaticSendReq)], 1);
}

// Shared with CallsAsTheExportStoresThem, which escapes these lines and expects the same results.
const std::vector<std::string> everyKind = {
    "send_req(Route, 16#31, Emis, Gest, Recp);",  // before the first section: section 0
    "\t\t<identProgram name=\"Main\" type=\"section\" task=\"MAST\"></identProgram>",
    "SEND_REQ(ADDR('0.3.0.SYS'), 16#31, Emis, Gest, Recp);",
    "READ_VAR(ADDR('0.3.0.7'), 'PMS', 3, 1, Gest, Tab);",
    "READ_VAR(Route, 'PMS', 3, 1, Gest, Tab);",
    "WRITE_VAR(ADDR('0.3.0.7'), 'PMS', 3, 1, Data, Gest);",
    "write_var(Route, 'pms', 3, 1, Data, Gest);",
    "\t\t<identProgram name=\"Second\" type=\"section\" task=\"MAST\"></identProgram>",
    "READ_VAR(MyAddrVar, 'PMS', 3, 1, Gest, Tab);",
    "\t<FBSource nameOfFBType=\"Comms\" version=\"0.01\">",
    "READ_VAR(Route, 'PMS', 3, 1, Gest, Tab);",
    "WRITE_VAR(Route, 'PMS', 3, 1, Data, Gest);",
    "READ_VAR(ADDR('0.3.0.2'), 'PMS', 3, 1, Gest, Tab);",
    "SEND_REQ(Route, 16#31, Emis, Gest, Recp);",
};

TEST(CommCallCensus, EveryKindInSectionsAndDfbs) {
    const Census census = take(everyKind);
    // For a section the bracket holds the call's ordinal among calls of its kind, and the value is
    // the section number. The second static READ_VAR is in Second, the second section, so it gives
    // (2) = 2. Sections and DFBs use different codes for the same kind: a static SEND_REQ is
    // static2 in a section and static1 in a DFB.
    const std::vector<std::string> expected = {
        "Section:  (dynamic4) sec_Send_Req_Instance(1) =  0  line = 1",
        "Section: Main (static2) sec_Send_Req_Instance(1) =  1  line = 3",
        "Section: Main (static6) sec_Read_Var_Instance(1) =  1  line = 4",
        "Section: Main (dynamic8) sec_read_var_count(1) =  1  line = 5",
        "Section: Main (static10) sec_WRITE_VAR_Instance(1) =  1  line = 6",
        "Section: Main (dynamic12) sec_write_var_count(1) =  1  line = 7",
        // ADDR anywhere on the line makes a call static, even inside a variable name.
        "Section: Second (static6) sec_Read_Var_Instance(2) =  2  line = 9",
        "DFB: Comms (dynamic7) dfb_read_var_count(1) =  1  line = 11",
        "DFB: Comms (dynamic11) dfb_write_var_count(1) =  1  line = 12",
        "DFB: Comms (static5) dfb_Read_Var_count(1) =  1  line = 13",
        "DFB: Comms (dynamic3) dfb_send_req_count(1) =  1  line = 14",
    };
    EXPECT_EQ(census.file, expected);
    EXPECT_EQ(census.tables.sectionCount(), 2);
    // Each kind's table holds one section number per call, in the order met; the call before any
    // section is recorded as section 0.
    EXPECT_EQ(census.tables.sectionCalls[kindIndex(InstanceKind::StaticReadVar)],
              (std::vector<int>{1, 2}));
    EXPECT_EQ(census.tables.sectionCalls[kindIndex(InstanceKind::DynamicSendReq)],
              (std::vector<int>{0}));
}

// The layouts the rewrite converts are counted as it converts them: a blank before the bracket,
// the apostrophes written as entities, parameters given by name.
TEST(CommCallCensus, CallsInOtherLayouts) {
    const Census census = take({
        "\t\t<identProgram name=\"Main\" type=\"section\" task=\"MAST\"></identProgram>",
        "SEND_REQ (ADDR('0.3.0.1'), 16#31, Emis, Gest, Recp);",
        "READ_VAR(ADDR(&apos;0.3.0.7&apos;), &apos;PMS&apos;, 3, 1, Gest, Tab);",
        "WRITE_VAR (ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, EMIS := D, GEST := "
        "G);",
    });
    const std::vector<std::string> expected = {
        "Section: Main (static2) sec_Send_Req_Instance(1) =  1  line = 2",
        "Section: Main (static6) sec_Read_Var_Instance(1) =  1  line = 3",
        "Section: Main (static10) sec_WRITE_VAR_Instance(1) =  1  line = 4",
    };
    EXPECT_EQ(census.file, expected);
}

// A block drawn by its type alone counts once a pin of it wires ADDR(...), as the rewrite
// replaces it; a one-line element or one wired to a variable does not.
TEST(CommCallCensus, BlocksNamedByTheirTypeAlone) {
    const Census census = take({
        "\t\t<identProgram name=\"Drawn\" type=\"section\" task=\"MAST\"></identProgram>",
        "\t\t<FBDSource>",
        "\t\t\t<FFBBlock instanceName=\"FBI_1\" typeName=\"READ_VAR\"></FFBBlock>",
        "\t\t\t<FFBBlock instanceName=\"FBI_2\" typeName=\"WRITE_VAR\">",
        "\t\t\t\t<inputVariable formalParameter=\"ADR\" "
        "effectiveParameter=\"ADDR('0.3.0.5')\"></inputVariable>",
        "\t\t\t</FFBBlock>",
        "\t\t\t<FFBBlock instanceName=\"FBI_3\" typeName=\"READ_VAR\">",
        "\t\t\t\t<inputVariable formalParameter=\"ADR\" "
        "effectiveParameter=\"Route\"></inputVariable>",
        "\t\t\t</FFBBlock>",
        "\t\t</FBDSource>",
    });
    ASSERT_EQ(census.file.size(), 1u);
    EXPECT_EQ(census.file[0], "Section: Drawn (static10) sec_WRITE_VAR_Instance(1) =  1  line = 5");
    EXPECT_TRUE(census.tables.sectionCalls[kindIndex(InstanceKind::StaticReadVar)].empty());
}

TEST(CommCallCensus, LinesThatAreNoCalls) {
    const Census census = take({
        "\t\t<identprogram name=\"Other\"></identprogram>",  // another case: no section start
        "READ_VAR(ADDR('0.3.0.7'), 3, 1, Gest, Tab);",       // no 'PMS': not counted
        "<EFSource name=\"SEND_REQ(\"></EFSource>",          // the block's own declaration
        "SEND_REQ_X (ADDR('0.3.0.1'));",                     // another block's name
    });
    EXPECT_TRUE(census.file.empty());
    // The lower-case element opens no section, so not even the implicit section 0 is counted.
    EXPECT_EQ(census.tables.sectionCount(), 0);
}

TEST(CommCallCensus, TablesGrowBeyondAHundred) {
    std::vector<std::string> lines;
    // Each section adds four lines: its start, two static SEND_REQ calls and a DFB start. A
    // section start ends the DFB before it, so all 300 calls land in the section table.
    for (int section = 1; section <= 150; ++section) {
        lines.push_back("<identProgram name=\"S" + std::to_string(section) + "\">");
        lines.push_back("SEND_REQ(ADDR('0.3.0.1'), 1, E, G, R);");
        lines.push_back("SEND_REQ(ADDR('0.3.0.2'), 1, E, G, R);");
        lines.push_back("<FBSource nameOfFBType=\"D" + std::to_string(section) + "\">");
    }
    const Census census = take(lines);
    EXPECT_EQ(census.tables.sectionCount(), 150);
    EXPECT_EQ(census.tables.dfbs.size(), 150u);
    const auto& calls = census.tables.sectionCalls[kindIndex(InstanceKind::StaticSendReq)];
    ASSERT_EQ(calls.size(), 300u);
    EXPECT_EQ(calls[299], 150);
    EXPECT_EQ(census.file.back(),
              "Section: S150 (static2) sec_Send_Req_Instance(300) =  150  "
              "line = 599");
    // DFBs are numbered from 1 in the order they open; a name no DFB has gives 0.
    EXPECT_EQ(census.tables.dfbNumber("D77"), 77);
    EXPECT_EQ(census.tables.dfbNumber("D"), 0);
}

// The calls as an export stores them, quotes as references ("&apos;PMS&apos;"), are the same
// calls: the census reads them as the rewrite does, with the references read.
TEST(CommCallCensus, CallsAsTheExportStoresThem) {
    std::vector<std::string> stored;
    for (const std::string& line : everyKind) {
        // Only lines holding no '<' are escaped, so the element lines still open sections and DFBs
        // as in the plain run.
        stored.push_back(line.find('<') == std::string::npos
                             ? parsers::XmlEscaped(line, parsers::XmlQuotes::Both)
                             : line);
    }
    const Census plain = take(everyKind);
    const Census escaped = take(stored);
    EXPECT_EQ(escaped.file, plain.file);
    // Both the written lines and the per-kind tables must match the unescaped run.
    EXPECT_EQ(escaped.tables.sectionCalls, plain.tables.sectionCalls);
}

// A comment in a call's arguments is skipped whatever it holds: an apostrophe or a bracket in it
// cuts no call short, so a call over two lines is still counted once.
TEST(CommCallCensus, CommentsInACallOverLines) {
    const Census census = take({
        "\t\t<identProgram name=\"Main\" type=\"section\" task=\"MAST\"></identProgram>",
        "READ_VAR(ADDR('0.3.0.7') (* it's node 7; see 2) *),",
        "    'PMS', 3, 1, Gest, Tab);",
    });
    const std::vector<std::string> expected = {
        "Section: Main (static6) sec_Read_Var_Instance(1) =  1  line = 3"};
    EXPECT_EQ(census.file, expected);
}

}  // namespace
