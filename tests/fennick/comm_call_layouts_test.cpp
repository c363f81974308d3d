// Communication calls written in the layouts engineers and the programming tool's assistants
// write them: each is converted onto the generated block's pins, or it is named in the results
// file and counted in the final box. None is left on the removed module unwarned under "Success".

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "test_name.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* what;
    std::vector<std::string> code;       // the section's structured text
    std::vector<std::string> converted;  // lines the converted project holds; none: warned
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
    for (const std::string& line : layout.converted) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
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

INSTANTIATE_TEST_SUITE_P(
    Table, CommCallLayouts,
    ::testing::Values(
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
        // Formal and positional mixed: no pins to map it onto.
        Layout{"mixed SEND_REQ",
               {"SEND_REQ(ADDR('0.3.0.5'), CODE := 16#31, EMIS := Emis, GEST := Gest, RECP := "
                "Recp);"},
               {}}),
    [](const ::testing::TestParamInfo<Layout>& info) {
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
}  // namespace fennick_test
