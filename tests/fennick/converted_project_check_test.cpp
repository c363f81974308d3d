// What the read-back of a converted project finds wrong before "Success", as a table of project
// texts: elements that do not nest, and names the conversion's lines use without a declaration
// where they stand; and what it leaves alone (markup of every legal form, names in comments and
// string constants, members, a DFB reading the module's variables).

#include "extractor/project/converted_project_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "extractor/project/start_tag_gathering.h"
#include "test_name.h"

namespace {

struct CheckCase {
    const char* what;
    std::vector<std::string> lines;  // between the root element's tags
    std::string found;               // "<line>|<where>|<text>"; empty: sound
};

// Google Test prints a failing parameter with this, so a failure shows the row's description
// instead of all its lines.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

// Feeds the body through the start-tag gatherer into the check, framed by the same declaration and
// root element a project file has, and gives back the first problem the check reports as
// "<line>|<where>|<text>", or an empty string when it reports none.
std::string checked(const std::vector<std::string>& body) {
    // The two section names handed to the check; in the table, sections with these names have
    // every undeclared name reported, while section "Main" has only its IBY_ names reported.
    extractor::ConvertedProjectCheck check({"IBY_IN_d0_s3", "IBY_OUT_d0_s3"});
    long number = 0;
    // The gatherer calls back once for each unit it hands on, with the number of physical lines
    // that unit spans.
    extractor::StartTagGathering tags([&](std::string_view line, int lines) {
        check.line(line, ++number);
        number += lines - 1;
    });
    tags.line("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    tags.line("<FEFExchangeFile>");
    for (const std::string& line : body) {
        tags.line(line);
    }
    tags.line("</FEFExchangeFile>");
    // Whatever the gatherer still holds is handed on here, before finish, so the check has seen
    // every line when it concludes.
    tags.flush();
    // An empty result means the check found nothing, which the table writes as an empty "found".
    const auto problem = check.finish();
    return problem
               ? std::to_string(problem->lineNumber) + "|" + problem->where + "|" + problem->text
               : std::string();
}

class ConvertedProjectCheck : public ::testing::TestWithParam<CheckCase> {};

// The single test; each row of the table below runs it once.
TEST_P(ConvertedProjectCheck, FindsWhatKeepsTheProjectFromLoading) {
    EXPECT_EQ(checked(GetParam().lines), GetParam().found);
}

const std::vector<std::string> globals = {
    "\t<dataBlock>",
    "\t\t<variables name=\"Speed\" typeName=\"WORD\">",
    "\t\t\t<comment>%IW0.3.0.5 (Interbus-S)</comment>",
    "\t\t</variables>",
    "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
    "\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>",
    "\t</dataBlock>",
};

// Takes the first list by value, so the shared const globals and temporaries can be extended
// without changing them.
std::vector<std::string> with(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> dfb(const std::vector<std::string>& privates,
                             const std::vector<std::string>& code) {
    std::vector<std::string> lines = {
        "\t<FBSource nameOfFBType=\"Pump_Ctrl\" version=\"0.01\">",
        "\t\t<inputParameters>",
        "\t\t\t<variables name=\"Start\" typeName=\"BOOL\"></variables>",
        "\t\t</inputParameters>",
        "\t\t<privateLocalVariables>",
    };
    lines.insert(lines.end(), privates.begin(), privates.end());
    lines.push_back("\t\t</privateLocalVariables>");
    lines.push_back("\t\t<FBProgram name=\"Logic\">");
    // The structured text opens on the same line as a comment, so the first code line is the next
    // line.
    lines.push_back("\t\t\t<STSource>(* Pump_Ctrl *)");
    lines.insert(lines.end(), code.begin(), code.end());
    // The closing tag stands at column 0, so the code's last line gains no indentation.
    lines.push_back("</STSource>");
    lines.push_back("\t\t</FBProgram>");
    lines.push_back("\t</FBSource>");
    return lines;
}

std::vector<std::string> section(const std::string& name, const std::vector<std::string>& code) {
    std::vector<std::string> lines = {
        "\t<program>",
        "\t\t<identProgram name=\"" + name + "\" type=\"section\" task=\"MAST\"></identProgram>",
        "\t\t<STSource>"};
    lines.insert(lines.end(), code.begin(), code.end());
    lines.push_back("</STSource>");
    lines.push_back("\t</program>");
    return lines;
}

// Declares the DFB instance inside the DFB; the call below uses it, so a DFB built without this
// line uses a name it never declares.
const std::string dfbInstance =
    "\t\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>";
const std::string dfbCall = "IBY_SEND_REQ_1(Node := 5, Code := 16#31, Emis := Emis);";

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertedProjectCheck,
    ::testing::Values(
        CheckCase{
            "sound project",
            with(with(globals, dfb({dfbInstance}, {dfbCall})),
                 with(section("Main", {"IBY_SEND_REQ_1(Node := 5);",
                                       "IF IBY_DIO_d0_s3.Freshness THEN x := 1; END_IF;"}),
                      section("IBY_IN_d0_s3", {"IF IBY_DIO_d0_s3.Freshness THEN",
                                               "\tSpeed := INT_TO_WORD(IBY_DIO_d0_s3.Inputs.IW[5]);"
                                               "    (*  WARNING:  NOT an INT *)",
                                               "END_IF;"}))),
            ""},
        CheckCase{"generated lines inside a wrapped MAST task tag",
                  {"\t<logicConf>", "\t\t<taskDesc task=\"MAST\"",
                   "\t\t\t\t<sectionDesc name=\"IBY_IN_d0_s3\" SectionOrder=\"1\"></sectionDesc>",
                   "\t\t\tcycleType=\"cyclic\">", "\t\t</taskDesc>", "\t</logicConf>"},
                  "4|the task description|the start tag <taskDesc holds other markup before its "
                  "end"},
        CheckCase{"comment inside a wrapped declaration tag",
                  {"\t<dataBlock>", "\t\t<variables name=\"Level\" typeName=\"INT\"",
                   "\t\t\t<comment>%IW0.3.0.6 (Interbus-S)</comment>", "\t\t>", "\t\t</variables>",
                   "\t</dataBlock>"},
                  "4|the data block|the start tag <variables holds other markup before its end"},
        CheckCase{"comment inside a declaration's quoted value",
                  {"\t<dataBlock>", "\t\t<variables name=\"Speed\" typeName=\"WORD\" comment=\"a >",
                   "\t\t\t<comment>%IW0.3.0.5 (Interbus-S)</comment>", "\t\t b\"></variables>",
                   "\t</dataBlock>"},
                  "4|the data block|the start tag <variables holds other markup before its end"},
        CheckCase{"DFB calls an instance it does not declare", with(globals, dfb({}, {dfbCall})),
                  "18|DFB 'Pump_Ctrl'|IBY_SEND_REQ_1 is used but not declared there"},
        CheckCase{
            "DFB draws an instance it does not declare",
            with(globals,
                 dfb({}, {"</STSource>", "<FBDSource>",
                          "<FFBBlock instanceName=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\">",
                          "</FFBBlock>", "</FBDSource>", "<STSource>"})),
            "20|DFB 'Pump_Ctrl'|IBY_SEND_REQ_1 is used but not declared there"},
        CheckCase{"section calls an instance nobody declares",
                  section("Main", {"IBY_READ_VAR_2(Node := 7);"}),
                  "6|section 'Main'|IBY_READ_VAR_2 is used but not declared there"},
        CheckCase{"IN section assigns a variable nobody declares",
                  with(globals, section("IBY_IN_d0_s3", {"Level := IBY_DIO_d0_s3.Inputs.IW[6];"})),
                  "13|section 'IBY_IN_d0_s3'|Level is used but not declared there"},
        CheckCase{"names of the extended character set",
                  {"\t<dataBlock>", "\t\t<variables name=\"Débit\" typeName=\"INT\"></variables>",
                   "\t</dataBlock>", "\t<program>",
                   "\t\t<identProgram name=\"IBY_IN_d0_s3\"></identProgram>",
                   "\t\t<STSource>Débit := 1; Über := 2;", "</STSource>", "\t</program>"},
                  "8|section 'IBY_IN_d0_s3'|Über is used but not declared there"},
        CheckCase{
            "names compared in any letter case",
            with(globals, section("IBY_OUT_d0_s3", {"iby_dio_D0_S3.Outputs.QW[2] := SPEED;"})), ""},
        CheckCase{"DFB reads the module's variables",
                  with(globals, dfb({}, {"x := IBY_DIO_d0_s3.Inputs.IW[1];"})), ""},
        CheckCase{"names in comments, strings and members",
                  section("Main",
                          {"(* IBY_SEND_REQ_9(Node := 5); *) s := 'IBY_X'; t := &apos;IBY_Y&apos;;",
                           "(* a comment over", "lines IBY_Z *) y := x.IBY_member;",
                           "u := &quot;IBY_W&quot;; v := 'it$'s IBY_V';"}),
                  ""},
        CheckCase{"user section keeps its own names unchecked",
                  section("Main", {"Anything := Undeclared + 16#FF + T#2s;"}), ""},
        CheckCase{"markup of every legal form",
                  {"\t<!-- <variables name=\"x\" -->", "\t<a attr=\"1 > 0\" other='2'/>", "\t<b",
                   "\t\tc=\"3\"", "\t><![CDATA[ <not a tag> ]]></b", "\t>",
                   "\t<?processing instruction?>"},
                  ""},
        CheckCase{
            "an attribute given twice",
            {"\t<logicConf>", "\t\t<taskDesc task=\"MAST\">", "\t\t\t\t<sectionDesc name=\"Main\"",
             "\t\t\t\t\tSectionOrder=\"1\" SectionOrder=\"3\">", "\t\t\t\t</sectionDesc>",
             "\t\t</taskDesc>", "\t</logicConf>"},
            "5|the task description|the start tag <sectionDesc gives its attribute "
            "SectionOrder twice"},
        CheckCase{"attributes alike but not the same",
                  {"\t<a name='x' name2=\"y\" Name=\"z\" value=\"a=b 'c'\" other = 'd'/>"},
                  ""},
        CheckCase{"end tag of another element",
                  {"\t<dataBlock>", "\t</logicConf>"},
                  "4|the data block|</logicConf> ends <dataBlock>"},
        CheckCase{"element left open",
                  {"\t<dataBlock>"},
                  "4|the data block|</FEFExchangeFile> ends <dataBlock>"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
        // The test name is derived from the row's description, so a failing row is named by what
        // it checks.
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
