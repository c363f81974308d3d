// Communication calls written in the layouts engineers and the programming tool's assistants
// write them: each is converted onto the generated block's pins, or it is named in the results
// file and counted in the final box. None is left on the removed module unwarned under "Success".

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "parsers/xml_escape.h"
#include "test_name.h"
#include "toolshell/element_attributes.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

struct Layout {
    std::string what;
    std::vector<std::string> code;       // the section's structured text
    std::vector<std::string> converted;  // lines the converted project holds; none: warned
    // The converted lines are compared as an XML parser reads the project's lines, not byte
    // for byte: the text around a rewritten call keeps the references it was written with.
    bool compareRead = false;
};

void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.what;
}

class CommCallLayouts : public FennickTest, public ::testing::WithParamInterface<Layout> {};

// The number the final box gives of references left to the module; -1 when it names none.
int countInBox(const std::string& box) {
    const std::regex count(R"(WARNING: (\d+) references? to the IBY100 in rack 0 slot 3)");
    std::smatch match;
    return std::regex_search(box, match, count) ? std::stoi(match[1]) : -1;
}

TEST_P(CommCallLayouts, AreConvertedOrWarnedAndCounted) {
    const Layout& layout = GetParam();
    ProjectSpec project = sampleProject();
    // The first line joins the source's opening tag.
    project.sections[0].lines = {"(* calls *)"};
    project.sections[0].lines.insert(project.sections[0].lines.end(), layout.code.begin(),
                                     layout.code.end());
    const fs::path input = writeProject("Line.zef", project);
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();

    const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
    EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3, results), "");
    const std::vector<std::string> lines =
        crlfLines(readArchive(path("Line_IBY.zef")).at("unitpro.xef").data);
    std::vector<std::string> read;
    for (const std::string& line : lines) {
        read.push_back(toolshell::decodeEntities(line));
    }
    const std::vector<std::string>& compared = layout.compareRead ? read : lines;
    for (const std::string& line : layout.converted) {
        EXPECT_NE(std::find(compared.begin(), compared.end(), line), compared.end()) << line;
    }
    // Every replacement instance declared is called: a call left in a comment declares none.
    // (A call left and warned is still counted by the census today, and declares one.)
    const std::regex declared(
        R"re(name="(IBY_(?:SEND_REQ|READ_VAR|WRITE_VAR)(?:_DYNAMIC)?_\d+)")re");
    for (const std::string& line : layout.converted.empty() ? std::vector<std::string>() : lines) {
        std::smatch match;
        if (!std::regex_search(line, match, declared)) {
            continue;
        }
        const std::string call = match[1].str() + "(";
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const std::string& code) { return code.find(call) != std::string::npos; }))
            << match[1] << " is declared and never called";
    }
    int warned = 0;
    for (const std::string& line : crlfLines(readFile(results))) {
        warned += line.rfind("  WARNING!!!!  Line ", 0) == 0 ? 1 : 0;
    }
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    EXPECT_EQ(shown[0].rfind("msgbox \"Success\"", 0), 0u) << shown[0];
    if (layout.converted.empty()) {
        EXPECT_GT(warned, 0) << readFile(results);
        EXPECT_EQ(countInBox(shown[0]), warned) << shown[0];
    } else {
        EXPECT_EQ(warned, 0) << readFile(results);
        EXPECT_EQ(countInBox(shown[0]), -1) << shown[0];
    }
}

// The layouts as the tests write them.
std::vector<Layout> writtenLayouts() {
    return {
        // The FFB input assistant: a blank before the bracket, one parameter a line, its
        // lines gathered and mapped onto the pins as they stand.
        Layout{
            "assistant READ_VAR",
            {"READ_VAR (ADR := ADDR('0.3.0.7') (*ANY_ARRAY_INT*),",
             "          OBJ := 'PMS' (*STRING*),", "          NUM := 3 (*DINT*),",
             "          NB := 1 (*INT*),", "          GEST := Gest (*ANY_ARRAY_INT*),",
             "          RECP => Tab (*ANY_ARRAY_INT*));"},
            {"IBY_READ_VAR_1(Target := 7 (*ANY_ARRAY_INT*),",
             "          IBSIP := 'IBYREADVARIPd0_s3' (*STRING*),", "          Index := 3 (*DINT*),",
             "          SubIndex := 1 (*INT*),", "          GEST := Gest (*ANY_ARRAY_INT*),",
             "          RECP => Tab (*ANY_ARRAY_INT*));"}},
        Layout{
            "assistant WRITE_VAR",
            {"WRITE_VAR (ADR := ADDR('0.3.0.7') (*ANY_ARRAY_INT*),", "    OBJ := 'PMS',",
             "    NUM := 3, NB := 1, EMIS := Data, GEST := Gest);"},
            {"IBY_WRITE_VAR_1(Target := 7 (*ANY_ARRAY_INT*),", "    IBSIP := 'IBYWRITEVARIPd0_s3',",
             "    Index := 3, SubIndex := 1, EMIS := Data, GEST := Gest);"}},
        Layout{
            "assistant SEND_REQ",
            {"SEND_REQ (ADR := ADDR('0.3.0.5') (*ANY_ARRAY_INT*),", "    CODE := 16#31,",
             "    EMIS := Emis, GEST := Gest, RECP := Recp);"},
            {"IBY_SEND_REQ_1(Target := 5 (*ANY_ARRAY_INT*), IBSIP := 'IBYSENDREQIPd0_s3',",
             "    Request_Code := 16#31,", "    SendData := Emis, GEST := Gest, RECP := Recp);"}},
        Layout{"assistant SEND_REQ, its address variable",
               {"SEND_REQ (ADR := Route,", "    CODE := 16#31,",
                "    EMIS := Emis, GEST := Gest, RECP := Recp);"},
               {"IBY_SEND_REQ_DYNAMIC_1(Route := Route,", "    Request_Code := 16#31,",
                "    SendData := Emis, GEST := Gest, RECP := Recp);"}},
        // A blank before the bracket.
        Layout{"blank READ_VAR",
               {"READ_VAR (ADDR('0.3.0.7'), 'PMS', 3, 1, Gest, Tab);"},
               {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"}},
        Layout{"blank WRITE_VAR",
               {"WRITE_VAR\t(ADDR('0.3.0.7'), 'PMS', 3, 1, Data, Gest);"},
               {"IBY_WRITE_VAR_1(7, 'IBYWRITEVARIPd0_s3', 3, 1, DATA, GEST);"}},
        Layout{"blank SEND_REQ",
               {"SEND_REQ (ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        // A call over two lines, gathered to its closing bracket.
        Layout{"two-line READ_VAR",
               {"READ_VAR(ADDR('0.3.0.7'),", "    'PMS', 3, 1, Gest, Tab);"},
               {"IBY_READ_VAR_1(7,", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"}},
        Layout{"two-line WRITE_VAR",
               {"WRITE_VAR(ADDR('0.3.0.7'),", "    'PMS', 3, 1, Data, Gest);"},
               {"IBY_WRITE_VAR_1(7,", "    'IBYWRITEVARIPd0_s3', 3, 1, DATA, GEST);"}},
        Layout{"two-line SEND_REQ, the address on the second line",
               {"SEND_REQ(", "    ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(", "    5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        // A call cut by a ";" before its bracket closes is no call the rewrite can read.
        Layout{
            "cut READ_VAR", {"READ_VAR(ADDR('0.3.0.7'),", "    'PMS', 3; x := 1, Gest, Tab);"}, {}},
        // The apostrophes written as XML entities.
        Layout{"apos READ_VAR",
               {"READ_VAR(ADDR(&apos;0.3.0.7&apos;), &apos;PMS&apos;, 3, 1, Gest, Tab);"},
               {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"}},
        Layout{"apos WRITE_VAR",
               {"WRITE_VAR(ADDR(&#39;0.3.0.7&#39;), &#39;PMS&#39;, 3, 1, Data, Gest);"},
               {"IBY_WRITE_VAR_1(7, 'IBYWRITEVARIPd0_s3', 3, 1, DATA, GEST);"}},
        Layout{"apos SEND_REQ",
               {"SEND_REQ(ADDR(&apos;0.3.0.SYS&apos;), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        // The output pin's ">" as a numeric reference, decimal or hexadecimal.
        Layout{"formal READ_VAR, decimal reference",
               {"READ_VAR(ADR := ADDR(&#39;0.3.0.7&#39;), OBJ := &#39;PMS&#39;, NUM := 3, NB := 1, "
                "GEST := Gest, RECP =&#62; Tab);"},
               {"IBY_READ_VAR_1(Target := 7, IBSIP := 'IBYREADVARIPd0_s3', Index := 3, SubIndex "
                ":= 1, GEST := Gest, RECP => Tab);"},
               true},
        Layout{"formal READ_VAR, hexadecimal reference",
               {"READ_VAR(ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
                "RECP =&#x3E; Tab);"},
               {"IBY_READ_VAR_1(Target := 7, IBSIP := 'IBYREADVARIPd0_s3', Index := 3, SubIndex "
                ":= 1, GEST := Gest, RECP => Tab);"},
               true},
        Layout{"positional READ_VAR, a string in references",
               {"READ_VAR(ADDR(&#x27;0.3.0.7&#x27;), &apos;PMS&apos;, 3, 1, Gest, Tab); Msg := "
                "&quot;Done&quot;;"},
               {"IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB); Msg := \"Done\";"},
               true},
        // Parameters by name on one line go to the generated block's pins by name.
        Layout{"formal READ_VAR",
               {"READ_VAR(ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
                "RECP => Tab);"},
               {"IBY_READ_VAR_1(Target := 7, IBSIP := 'IBYREADVARIPd0_s3', Index := 3, SubIndex "
                ":= 1, GEST := Gest, RECP => Tab);"}},
        Layout{"formal WRITE_VAR",
               {"WRITE_VAR(ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, EMIS := Data, "
                "GEST := Gest);"},
               {"IBY_WRITE_VAR_1(Target := 7, IBSIP := 'IBYWRITEVARIPd0_s3', Index := 3, "
                "SubIndex := 1, EMIS := Data, GEST := Gest);"}},
        Layout{"formal SEND_REQ",
               {"SEND_REQ(ADR := ADDR('0.3.0.5'), CODE := 16#31, EMIS := Emis, GEST := Gest, "
                "RECP := Recp);"},
               {"IBY_SEND_REQ_1(Target := 5, IBSIP := 'IBYSENDREQIPd0_s3', Request_Code := 16#31, "
                "SendData := Emis, GEST := Gest, RECP := Recp);"}},
        Layout{"formal dynamic READ_VAR",
               {"READ_VAR(ADR := Route, OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, RECP := "
                "Tab);"},
               {"IBY_READ_VAR_DYNAMIC_1(Route := Route, Index := 3, SubIndex := 1, GEST := Gest, "
                "RECP := Tab);"}},
        // Only an ADDR of one string literal of four numbers names a node; any other address
        // leaves the call as it is, named and counted.
        Layout{"an ADDR built by CONCAT",
               {"READ_VAR(ADDR(CONCAT('0.3.0.', NodeTxt)), 'PMS', 3, 1, Gest, Tab);"},
               {}},
        Layout{"an ADDR built by CONCAT, by name",
               {"SEND_REQ(ADR := ADDR(CONCAT('0.3.0.', NodeTxt)), CODE := 16#31, EMIS := Emis, "
                "GEST := Gest, RECP := Recp);"},
               {}},
        Layout{"an ADDR of three parts", {"SEND_REQ(ADDR('0.3.0'), 16#31, Emis, Gest, Recp);"}, {}},
        Layout{"an ADDR with a name part",
               {"SEND_REQ(ADDR('0.3.SYS'), 16#31, Emis, Gest, Recp);"},
               {}},
        Layout{"an ADDR with a trailing blank",
               {"SEND_REQ(ADDR('0.3.0.SYS '), 16#31, Emis, Gest, Recp);"},
               {}},
        Layout{"an ADDR whose node is a name",
               {"WRITE_VAR(ADDR('0.3.0.Node'), 'PMS', 3, 1, Data, Gest);"},
               {}},
        Layout{"an ADDR of a variable", {"READ_VAR(ADDR(NodeAddr), 'PMS', 3, 1, Gest, Tab);"}, {}},
        Layout{"an ADDR of a variable, by name",
               {"READ_VAR(ADR := ADDR(NodeAddr), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
                "RECP => Tab);"},
               {}},
        // What converted before still does: blanks around the numbers, any letter case, a
        // comment beside the address.
        Layout{"blanks around the numbers",
               {"SEND_REQ(ADDR( ' 0 . 3 . 0 . 5 ' ), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"lower case",
               {"send_req(addr('0.3.0.sys'), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"a comment before the address",
               {"READ_VAR((* pump *) ADDR('0.3.0.7'), 'PMS', 3, 1, Gest, Tab);"},
               {"IBY_READ_VAR_1((* PUMP *) 7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"}},
        // A comment is a comment whatever it holds: an apostrophe in it starts no string, a
        // bracket in it closes nothing.
        Layout{"an apostrophe in a comment",
               {"READ_VAR(ADDR('0.3.0.7') (* it's node 7 *), 'PMS', 3, 1, Gest, Tab); Msg := "
                "'Done'; SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"IBY_READ_VAR_1(7 (* IT'S NODE 7 *), 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB); Msg := "
                "'Done'; IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"an apostrophe in a comment, by name",
               {"READ_VAR(ADR := ADDR('0.3.0.7') (* it's node 7 *), OBJ := 'PMS', NUM := 3, NB "
                ":= 1, GEST := Gest, RECP => Tab); Msg := 'Done';"},
               {"IBY_READ_VAR_1(Target := 7 (* it's node 7 *), IBSIP := 'IBYREADVARIPd0_s3', "
                "Index := 3, SubIndex := 1, GEST := Gest, RECP => Tab); Msg := 'Done';"}},
        Layout{"an apostrophe in a comment, over lines",
               {"READ_VAR(ADDR('0.3.0.7') (* it's node 7 *),", "    'PMS', 3, 1, Gest, Tab);",
                "Msg := 'Done';"},
               {"IBY_READ_VAR_1(7 (* IT'S NODE 7 *),", "    'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
                "Msg := 'Done';"}},
        Layout{"a bracket in a comment",
               {"SEND_REQ(ADDR('0.3.0.5') (* see 2) *), 16#31, Emis, Gest, Recp); Msg := 'Done';"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3' (* see 2) *), 16#31, Emis, Gest, Recp); "
                "Msg := 'Done';"}},
        // Blanks, tabs and leading zeros an engineer writes around the address.
        Layout{"a blank behind the literal",
               {"SEND_REQ(ADDR('0.3.0.5' ), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"a blank before the literal",
               {"SEND_REQ(ADDR( '0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"leading zeros",
               {"SEND_REQ(ADDR('00.03.00.05'), 16#31, Emis, Gest, Recp);"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"node 255",
               {"READ_VAR(ADDR('0.3.0.255'), 'PMS', 3, 1, Gest, Tab);"},
               {"IBY_READ_VAR_1(255, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);"}},
        Layout{"tabs between the arguments",
               {"READ_VAR(ADDR('0.3.0.7'),\t'PMS',\t3,\t1,\tGest,\tTab);"},
               {"IBY_READ_VAR_1(7,\t'IBYREADVARIPd0_s3',\t3,\t1,\tGEST,\tTAB);"}},
        Layout{"formal without blanks",
               {"READ_VAR(ADR:=ADDR('0.3.0.7'),OBJ:='PMS',NUM:=3,NB:=1,GEST:=Gest,RECP=>Tab);"},
               {"IBY_READ_VAR_1(Target:=7,IBSIP:='IBYREADVARIPd0_s3',Index:=3,SubIndex:=1,GEST:="
                "Gest,RECP=>Tab);"}},
        Layout{"an ADDR whose node is negative",
               {"SEND_REQ(ADDR('0.3.0.-5'), 16#31, Emis, Gest, Recp);"},
               {}},
        Layout{
            "an ADDR of five parts", {"SEND_REQ(ADDR('0.3.0.5.1'), 16#31, Emis, Gest, Recp);"}, {}},
        // A string or a comment holds no code: a comment mark in a string opens no comment, an
        // apostrophe or a second "(*" in a comment opens nothing.
        Layout{"a string holding comment marks",
               {"WRITE_VAR(ADDR('0.3.0.7'), 'PMS', 3, 1, Data, Gest); Msg := '(* no *) (*'; "
                "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"IBY_WRITE_VAR_1(7, 'IBYWRITEVARIPd0_s3', 3, 1, DATA, GEST); Msg := '(* no *) (*'; "
                "IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"a comment holding an apostrophe and a comment mark",
               {"SEND_REQ(ADDR('0.3.0.5') (* it's (* old *), 16#31, Emis, Gest, Recp); Msg := "
                "'Done';"},
               {"IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3' (* it's (* old *), 16#31, Emis, Gest, "
                "Recp); Msg := 'Done';"}},
        Layout{"a call in a comment",
               {"(* was: SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp); *) Msg := 'Done';"},
               {"(* was: SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp); *) Msg := 'Done';"}},
        // A comment over several lines, as an engineer comments a call out: nothing inside it
        // is a call, the code behind its "*)" is.
        Layout{
            "a call in a comment over two lines",
            {"(* was:", "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp); *) Msg := 'Done';"},
            {"(* was:", "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp); *) Msg := 'Done';"}},
        Layout{
            "a call in a comment over three lines",
            {"(* was:", "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);", "*) Msg := 'Done';"},
            {"(* was:", "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);",
             "*) Msg := 'Done';"}},
        Layout{"an assistant call in a comment over lines",
               {"(*", "READ_VAR (ADR := ADDR('0.3.0.7'),",
                "    OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, RECP => Tab);", "*)"},
               {"(*", "READ_VAR (ADR := ADDR('0.3.0.7'),",
                "    OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, RECP => Tab);", "*)"}},
        Layout{"a call behind the end of a comment over lines",
               {"(* old:", "READ_VAR(ADDR('0.3.0.6'), 'PMS', 3, 1, Gest, Tab);",
                "*) SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"(* old:", "READ_VAR(ADDR('0.3.0.6'), 'PMS', 3, 1, Gest, Tab);",
                "*) IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"a comment mark in a string before a call",
               {"Msg := 'open (* here';", "SEND_REQ(ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);"},
               {"Msg := 'open (* here';",
                "IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"}},
        Layout{"a call in a string",
               {"Msg := 'SEND_REQ(ADDR($'0.3.0.5$'), 16#31, Emis, Gest, Recp);';"},
               {"Msg := 'SEND_REQ(ADDR($'0.3.0.5$'), 16#31, Emis, Gest, Recp);';"}},
        // Formal and positional mixed: no pins to map it onto.
        Layout{"mixed SEND_REQ",
               {"SEND_REQ(ADDR('0.3.0.5'), CODE := 16#31, EMIS := Emis, GEST := Gest, RECP := "
                "Recp);"},
               {}}};
}

// Each layout also as an export stores it: element text escaped ("RECP =&gt; Tab"), and once
// more with every quote written as a reference too, as other exports and hand edits write it. A
// call converted from the first is written escaped as the export escapes it.
std::vector<Layout> withExportedForms(const std::vector<Layout>& written) {
    std::vector<Layout> layouts = written;
    for (const Layout& layout : written) {
        // A layout with references is written as an export writes it already.
        if (std::any_of(layout.code.begin(), layout.code.end(), [](const std::string& line) {
                return line.find('&') != std::string::npos;
            })) {
            continue;
        }
        Layout exported{layout.what + " exported", {}, {}, false};
        Layout quotes{layout.what + " quotes as references", {}, layout.converted, true};
        for (const std::string& line : layout.code) {
            exported.code.push_back(parsers::XmlEscaped(line, parsers::XmlQuotes::Kept));
            quotes.code.push_back(parsers::XmlEscaped(line, parsers::XmlQuotes::Both));
        }
        for (const std::string& line : layout.converted) {
            exported.converted.push_back(parsers::XmlEscaped(line, parsers::XmlQuotes::Kept));
        }
        layouts.push_back(exported);
        layouts.push_back(quotes);
    }
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(Table, CommCallLayouts,
                         ::testing::ValuesIn(withExportedForms(writtenLayouts())),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return test_common::TestNameOf(info.param.what);
                         });

// A DFB's sections each have their own language: a call in an IL section that follows a
// structured-text or a ladder section is no structured text to rewrite. It is left as written,
// named in the results file and counted in the box.
class DfbSectionLanguages : public FennickTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(DfbSectionLanguages, AnIlSectionAfterAnotherIsLeftAndCounted) {
    const std::vector<std::string> il = {
        "CAL READ_VAR (ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
        "RECP =&gt; Tab)",
        "CAL SEND_REQ (ADR := ADDR('0.3.0.5'), CODE := 16#31, EMIS := Emis, GEST := Gest, RECP := "
        "Recp)"};
    std::vector<std::string> sections;
    if (std::string(GetParam()) == "LD") {
        sections = {"\t\t<FBProgram name=\"Rung\">", "\t\t\t<LDSource>", "\t\t\t</LDSource>",
                    "\t\t</FBProgram>"};
    }
    sections.insert(sections.end(), {"\t\t<FBProgram name=\"Talk\">", "\t\t\t<ILSource>"});
    sections.insert(sections.end(), il.begin(), il.end());
    sections.insert(sections.end(), {"\t\t\t</ILSource>", "\t\t</FBProgram>"});
    std::vector<std::string> lines = projectLines(sampleProject());
    // The sample's one DFB, Pump_Ctrl, has a structured-text section; the others follow it.
    const auto dfbEnd = std::find(lines.begin(), lines.end(), "\t</FBSource>");
    ASSERT_NE(dfbEnd, lines.end());
    lines.insert(dfbEnd, sections.begin(), sections.end());
    std::map<std::string, std::string> entries = sampleExtraEntries();
    entries["unitpro.xef"] = crlfText(lines);
    const fs::path input = path("Line.zef");
    ASSERT_TRUE(writeArchive(input, entries));
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();

    const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
    EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3, results), "");
    const std::vector<std::string> converted =
        crlfLines(readArchive(path("Line_IBY.zef")).at("unitpro.xef").data);
    const std::vector<std::string> warned = crlfLines(readFile(results));
    for (const auto& [line, address] :
         {std::pair{il[0], "ADDR('0.3.0.7')"}, std::pair{il[1], "ADDR('0.3.0.5')"}}) {
        const auto left = std::find(converted.begin(), converted.end(), line);
        ASSERT_NE(left, converted.end()) << line;
        const std::string warning =
            "  WARNING!!!!  Line " + std::to_string(left - converted.begin() + 1) +
            " of the converted unitpro.xef still refers to the removed IBY100: " + address +
            " in 'Pump_Ctrl'";
        EXPECT_NE(std::find(warned.begin(), warned.end(), warning), warned.end())
            << readFile(results);
    }
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    EXPECT_EQ(countInBox(shown[0]), 2) << shown[0];
}

INSTANTIATE_TEST_SUITE_P(AfterSections, DfbSectionLanguages, ::testing::Values("ST", "LD"));

// Two IL sections of a DFB with a structured-text one between them: each is read in its own
// language, the structured text's call converted, the IL calls left and counted.
TEST_F(FennickTest, DfbIlStructuredTextIlSections) {
    const std::string il1 =
        "CAL READ_VAR (ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
        "RECP =&gt; Tab)";
    const std::string il2 =
        "CAL SEND_REQ (ADR := ADDR('0.3.0.6'), CODE := 16#31, EMIS := Emis, "
        "GEST := Gest, RECP := Recp)";
    const std::vector<std::string> sections = {
        "\t\t<FBProgram name=\"Talk1\">",
        "\t\t\t<ILSource>",
        il1,
        "\t\t\t</ILSource>",
        "\t\t</FBProgram>",
        "\t\t<FBProgram name=\"Calc\">",
        "\t\t\t<STSource>SEND_REQ(ADDR('0.3.0.4'), 16#31, Emis, Gest, Recp);",
        "\t\t\t</STSource>",
        "\t\t</FBProgram>",
        "\t\t<FBProgram name=\"Talk2\">",
        "\t\t\t<ILSource>",
        il2,
        "\t\t\t</ILSource>",
        "\t\t</FBProgram>"};
    std::vector<std::string> lines = projectLines(sampleProject());
    const auto dfbEnd = std::find(lines.begin(), lines.end(), "\t</FBSource>");
    ASSERT_NE(dfbEnd, lines.end());
    lines.insert(dfbEnd, sections.begin(), sections.end());
    std::map<std::string, std::string> entries = sampleExtraEntries();
    entries["unitpro.xef"] = crlfText(lines);
    const fs::path input = path("Line.zef");
    ASSERT_TRUE(writeArchive(input, entries));
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();

    const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
    EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3, results), "");
    const std::vector<std::string> converted =
        crlfLines(readArchive(path("Line_IBY.zef")).at("unitpro.xef").data);
    for (const std::string& line :
         {il1, il2,
          std::string("\t\t\t<STSource>IBY_SEND_REQ_2(4,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, "
                      "Recp);")}) {
        EXPECT_NE(std::find(converted.begin(), converted.end(), line), converted.end()) << line;
    }
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    EXPECT_EQ(countInBox(shown[0]), 2) << shown[0];
}

}  // namespace
}  // namespace fennick_test
