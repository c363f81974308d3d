// What the scan of the converted project names as calls still made to the removed module
// (rack 0, slot 3), as a table of project texts.

#include "extractor/project/left_comm_calls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "parsers/xml_escape.h"
#include "test_name.h"
#include "toolshell/element_attributes.h"

namespace {

struct ScanCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> named;  // "<line>:<text>:<where>", a call's text marked "call "
};

// gtest prints a parameter through PrintTo; printing only the row's name lets a failure name its
// row without dumping its lines.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.what;
}

class LeftCommCalls : public ::testing::TestWithParam<ScanCase> {};

// The scan is set to rack 0, slot 3. Findings from each line and then from finish() go through the
// same note, so named keeps their order. finish() runs after the last line so that findings the
// scan returns only at the end are compared too.
TEST_P(LeftCommCalls, NameWhatStillAddressesTheModule) {
    extractor::LeftCommCallScan scan(0, 3);
    std::vector<std::string> named;
    const auto note = [&](const std::vector<extractor::LeftCommCall>& found) {
        for (const extractor::LeftCommCall& call : found) {
            // The "call " mark tells a call found by its name from an ADDR text; where names the
            // part of the project, Main from the section tag or data block for the variables.
            named.push_back(std::to_string(call.lineNumber) + ":" + (call.call ? "call " : "") +
                            call.text + ":" + call.where);
        }
    };
    // Pre-incremented, so the first line is number 1.
    long number = 0;
    for (const std::string& line : GetParam().lines) {
        note(scan.line(line, ++number));
    }
    note(scan.finish());
    EXPECT_EQ(named, GetParam().named);
}

// The same project texts as an export stores them, quotes as references: the scan names the same
// things, each as written there.
TEST_P(LeftCommCalls, NameTheSameAsTheExportStoresThem) {
    // The same rows written as an export writes them: text outside markup gets its quotes as
    // entities, and markup lines stay as they are. Each finding's text is decoded before
    // comparing, so the expected list stays the same.
    std::vector<std::string> stored;
    bool inTag = false;  // the line goes on a start tag begun earlier: markup, stored as it is
    for (const std::string& line : GetParam().lines) {
        // A row already holding an entity is skipped, since escaping it again would double its
        // entities; the return ends the test as passed.
        if (line.find('&') != std::string::npos) {
            return;  // written as an export writes it already
        }
        // A line counts as markup when it holds a '<' or goes on with a start tag left open by an
        // earlier line.
        const bool markup = inTag || line.find('<') != std::string::npos;
        stored.push_back(markup ? line : parsers::XmlEscaped(line, parsers::XmlQuotes::Both));
        // inTag says whether a start tag is still open at the line's end. With a '<', the tag is
        // open when no '>' follows the last '<'; without one, it stays open only if no '>' closes
        // it here. For example, <FFBBlock instanceName="F1" leaves it open, and the next line,
        // ending in typeName="READ_VAR">, is stored as markup and closes it.
        const std::size_t lastOpen = line.rfind('<');
        inTag = lastOpen != std::string::npos ? line.find('>', lastOpen) == std::string::npos
                                              : inTag && line.find('>') == std::string::npos;
    }
    extractor::LeftCommCallScan scan(0, 3);
    std::vector<std::string> named;
    const auto note = [&](const std::vector<extractor::LeftCommCall>& found) {
        for (const extractor::LeftCommCall& call : found) {
            named.push_back(std::to_string(call.lineNumber) + ":" + (call.call ? "call " : "") +
                            toolshell::decodeEntities(call.text) + ":" + call.where);
        }
    };
    long number = 0;
    for (const std::string& line : stored) {
        note(scan.line(line, ++number));
    }
    note(scan.finish());
    EXPECT_EQ(named, GetParam().named);
}

// A section start tag named Main opens most rows, which is why their findings give Main as where.
const std::string section = "\t\t<identProgram type=\"section\" name='Main'></identProgram>";

// The rows pin what counts. An ADDR naming rack 0, slot 3 is reported as written, even with
// leading zeros or blanks; other racks and slots are not. READ_VAR, SEND_REQ and WRITE_VAR whose
// address is a variable, an ADDR of a variable or an unclosed bracket are reported as calls,
// upper-cased. A call with another module's constant ADDR, even on the next line, is not reported,
// and neither are generated IBY_ blocks, strings, comments, initial values, typeName texts or a
// drawn block without an ADR pin.
INSTANTIATE_TEST_SUITE_P(
    Table, LeftCommCalls,
    ::testing::Values(
        ScanCase{"an ADDR of the module",
                 {section, "x := ADDR('0.3.0.7');"},
                 {"2:ADDR('0.3.0.7'):Main"}},
        ScanCase{"blanks and entities",
                 {section, "READ_VAR(addr ( &apos;00.3.0.SYS&apos;), x);"},
                 {"2:addr ( &apos;00.3.0.SYS&apos;):Main"}},
        ScanCase{
            "another slot, another rack", {section, "A(ADDR('0.30.0.7'), ADDR('1.3.0.7'));"}, {}},
        ScanCase{"a call whose address is a variable",
                 {section, "SEND_REQ (Route, 1, E, G, R);"},
                 {"2:call SEND_REQ:Main"}},
        ScanCase{"a call in lower case whose address is a variable",
                 {section, "send_req (Route, 1, E, G, R);"},
                 {"2:call SEND_REQ:Main"}},
        ScanCase{
            "a call of another module", {section, "SEND_REQ(ADDR('0.5.0.2'), 1, E, G, R);"}, {}},
        ScanCase{"its ADDR on the next line",
                 {section, "READ_VAR(", "  ADDR('0.4.0.7'), 'PMS', 3, 1, G, T);"},
                 {}},
        ScanCase{"a call whose bracket never closes",
                 {section, "WRITE_VAR(Route,"},
                 {"2:call WRITE_VAR:Main"}},
        ScanCase{"the generated blocks' calls",
                 {section, "IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"},
                 {}},
        ScanCase{"an ADDR in double quotes",
                 {section, "READ_VAR(ADDR(&quot;0.3.0.7&quot;), 'PMS', 3, 1, G, T);",
                  "x := ADDR (\"0.3.0.SYS\");"},
                 {"2:ADDR(&quot;0.3.0.7&quot;):Main", "3:ADDR (\"0.3.0.SYS\"):Main"}},
        ScanCase{"another module's ADDR in double quotes",
                 {section, "READ_VAR(ADDR(&quot;0.4.0.7&quot;), 'PMS', 3, 1, G, T);"},
                 {}},
        ScanCase{"a call whose ADDR is built from a variable or a constant",
                 {section, "READ_VAR(ADDR(Route), 'PMS', 3, 1, G, T);",
                  "SEND_REQ(ADR := ADDR(C_ROUTE), CODE := 16#31);"},
                 {"2:call READ_VAR:Main", "3:call SEND_REQ:Main"}},
        // A comment is skipped whatever it holds: its apostrophe starts no string that would
        // run on to the next line's ADDR.
        ScanCase{"an apostrophe in a comment",
                 {section, "CAL READ_VAR(ADR := Route (* it's node 7 *), OBJ := 'PMS');",
                  "x := ADDR('0.4.0.7');"},
                 {"2:call READ_VAR:Main"}},
        ScanCase{"a comment over lines",
                 {section, "CAL READ_VAR(ADR := Route (* to the pump's",
                  "  node *), OBJ := 'PMS');", "x := ADDR('0.4.0.7');"},
                 {"2:call READ_VAR:Main"}},
        ScanCase{"a block drawn by its type",
                 {section, "<FFBBlock instanceName=\"F\" typeName=\"READ_VAR(x)\">"},
                 {}},
        // Text that merely holds a call is no call.
        ScanCase{"a string constant holding a call",
                 {section, "<STSource>Msg := 'READ_VAR(ADDR(x))';",
                  "Msg := &apos;SEND_REQ(ADDR(x))&apos;; Old := 'WRITE_VAR(Adr)';"},
                 {}},
        ScanCase{
            "an initial value holding a call",
            {"\t<FBSource nameOfFBType=\"Pump_Ctrl\">", "\t</FBSource>", "\t<dataBlock>",
             "\t\t<variables name=\"Msg\" typeName=\"STRING\">",
             "\t\t\t<variableInit value=\"Msg: READ_VAR(ADDR(x))\"></variableInit>",
             "\t\t<variables name=\"Old\" typeName=\"STRING\"", "\t\t\tinit=\"do SEND_REQ(Adr)\">"},
            {}},
        // The project's variables follow the DFBs: an address among them is named there, not in
        // the DFB before them.
        ScanCase{"an address in the data block",
                 {"\t<FBSource nameOfFBType=\"Pump_Ctrl\">", "\t</FBSource>", "\t<dataBlock>",
                  "\t\t<variables name=\"Msg\" typeName=\"STRING\">",
                  "\t\t\t<variableInit value=\"ADDR('0.3.0.7')\"></variableInit>"},
                 {"5:ADDR('0.3.0.7'):data block"}},
        ScanCase{
            "comments holding a call",
            {section, "(* READ_VAR(ADDR(x)) *) y := 1;", "(* was:", "SEND_REQ(Route, 1, E, G, R);",
             "*)", "<comment>WRITE_VAR(Adr, 'PMS', 3, 1, D, G)</comment>", "<comment>old",
             "READ_VAR(Adr)</comment>"},
            {}},
        ScanCase{"calls beside text, comments and tags",
                 {section, "Msg := 'a'; READ_VAR(Route, 'PMS', 3, 1, G, T);",
                  "(* note *) SEND_REQ(Route, 1, E, G, R);",
                  "<STSource>WRITE_VAR(Adr, 'PMS', 3, 1, D, G);", "(* open",
                  "*) READ_VAR(Route, 'PMS', 3, 1, G, T);"},
                 {"2:call READ_VAR:Main", "3:call SEND_REQ:Main", "4:call WRITE_VAR:Main",
                  "6:call READ_VAR:Main"}},
        // Blocks drawn in a diagram or a rung: the ADR pin tells.
        ScanCase{
            "drawn blocks fed by a variable or a link",
            {section, "<FFBBlock instanceName=\"F1\" typeName=\"READ_VAR\">",
             "<inputVariable formalParameter=\"ADR\" effectiveParameter=\"Route\"></inputVariable>",
             "</FFBBlock>", "<FFBBlock instanceName=\"F2\" typeName=\"send_req\">",
             "<inputVariable formalParameter=\"ADR\"></inputVariable>", "</FFBBlock>",
             "<FFBBlock instanceName=\"F3\" typeName=\"WRITE_VAR\"><inputVariable "
             "formalParameter=\"ADR\" "
             "effectiveParameter=\"ADDR(Route)\"></inputVariable></FFBBlock>"},
            {"2:call READ_VAR:Main", "5:call SEND_REQ:Main", "8:call WRITE_VAR:Main"}},
        // A hand edit wraps the block's start tag or its pin over lines.
        ScanCase{"drawn blocks whose tags are wrapped",
                 {section, "<FFBBlock instanceName=\"F1\"", "\ttypeName=\"READ_VAR\">",
                  "<inputVariable formalParameter=\"ADR\" effectiveParameter=\"Route\">"
                  "</inputVariable>",
                  "</FFBBlock>", "<FFBBlock typeName='SEND_REQ' instanceName='F2'>",
                  "<inputVariable formalParameter=\"ADR\"",
                  "\teffectiveParameter=\"Route\"></inputVariable>", "</FFBBlock>"},
                 {"2:call READ_VAR:Main", "6:call SEND_REQ:Main"}},
        ScanCase{"drawn blocks fed by a constant address",
                 {section, "<FFBBlock instanceName=\"F1\" typeName=\"READ_VAR\">",
                  "<inputVariable formalParameter=\"ADR\" "
                  "effectiveParameter=\"ADDR(&apos;0.5.0.7&apos;)\"></inputVariable>",
                  "</FFBBlock>", "<FFBBlock instanceName=\"F2\" typeName=\"READ_VAR\">",
                  "<inputVariable formalParameter=\"ADR\" "
                  "effectiveParameter=\"ADDR(&apos;0.3.0.7&apos;)\"></inputVariable>",
                  "</FFBBlock>"},
                 {"6:ADDR(&apos;0.3.0.7&apos;):Main"}},
        ScanCase{
            "converted and pinless drawn blocks",
            {section, "<FFBBlock instanceName=\"IBY_READ_VAR_1\" typeName=\"IBY_READ_VAR\">",
             "<inputVariable formalParameter=\"ADR\" effectiveParameter=\"Route\"></inputVariable>",
             "</FFBBlock>", "<FFBBlock instanceName=\"F2\" typeName=\"SEND_REQ\">", "</FFBBlock>"},
            {}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) {
        // Each test name is made from the row's what text; gtest refuses duplicate names, so the
        // what texts must stay distinct.
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
