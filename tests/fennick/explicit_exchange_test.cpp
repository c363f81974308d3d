// READ_STS and the other explicit exchanges on the module's IODDT variables: the conversion
// retypes those variables to the generated types, which no exchange stands behind, so every
// such call is named in the results and counted in the final box; calls on other variables are
// the user's and stay unnamed.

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

// One row: which exchange calls to write, in which language, and how many result warnings must
// name IbsMod.
struct Exchange {
    const char* what;
    const char* language;
    std::vector<std::string> code;
    int warned;  // WARNING!!!! lines that name an exchange
};

void PrintTo(const Exchange& c, std::ostream* os) {
    *os << c.what;
}

// Combines the folder fixture with the row parameter.
class ExplicitExchanges : public FennickTest, public ::testing::WithParamInterface<Exchange> {};

// An input pin line at the indentation used inside descriptionFFB.
std::string pinLine(const std::string& formal, const std::string& actual) {
    return "\t\t\t\t\t<inputVariable invertedPin=\"false\" formalParameter=\"" + formal +
           "\" effectiveParameter=\"" + actual + "\"></inputVariable>";
}

TEST_P(ExplicitExchanges, OnTheModulesIoddtVariablesAreWarnedAndCounted) {
    const Exchange& c = GetParam();
    ProjectSpec project = sampleProject();
    // IbsMod has the communication type and a topological address; OtherMod has neither. This lets
    // each row contrast a call on the module's variable with a call on the user's.
    project.declarations.push_back(
        "\t\t<variables name=\"IbsMod\" typeName=\"T_COM_IBS_242\" "
        "topologicalAddress=\"%CH0.3.0\"></variables>");
    project.declarations.push_back(
        "\t\t<variables name=\"OtherMod\" typeName=\"T_GEN_MOD\"></variables>");
    // ST rows replace the first section's code and keep a comment line in front of it; drawn rows
    // add a section of their own.
    if (std::string(c.language) == "ST") {
        project.sections[0].lines = {"(* exchanges *)"};
        project.sections[0].lines.insert(project.sections[0].lines.end(), c.code.begin(),
                                         c.code.end());
    } else {
        project.sections.push_back(SectionSpec{"Drawn", c.language, c.code});
    }
    const fs::path input = writeProject("Line.zef", project);
    // No command-line arguments: the headless session's script chooses the menu entry and the
    // file.
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();
    const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
    EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3, results), "");
    int warned = 0;
    int named = 0;
    for (const std::string& line : crlfLines(readFile(results))) {
        // Every line with this prefix counts toward the total expected in the box; only those
        // naming IbsMod count toward the row's expected number.
        if (line.rfind("  WARNING!!!!  Line ", 0) == 0) {
            ++warned;
            named += line.find(" on IbsMod,") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(named, c.warned) << readFile(results);
    const std::vector<std::string> shown = boxes();
    // The run must end with exactly one message box.
    ASSERT_EQ(shown.size(), 1u) << transcript();
    // Matches both "reference" and "references".
    const std::regex count(R"(WARNING: (\d+) references? to the IBY100 in rack 0 slot 3)");
    std::smatch match;
    // With no warning lines, the box must not carry a count at all. Otherwise, its count must
    // equal every warning line, including any that do not name IbsMod.
    if (warned == 0) {
        EXPECT_FALSE(std::regex_search(shown[0], match, count)) << shown[0];
    } else {
        ASSERT_TRUE(std::regex_search(shown[0], match, count)) << shown[0];
        EXPECT_EQ(std::stoi(match[1]), warned) << shown[0];
    }
}

// A drawn READ_STS block whose IODDT_VAR1 input is wired to `variable`.
const std::vector<std::string> drawnReadSts(const std::string& variable) {
    return {
        "\t\t\t<FFBBlock instanceName=\"FBI_7\" typeName=\"READ_STS\" "
        "additionnalPinNumber=\"0\" enEnO=\"false\">",
        "\t\t\t\t<descriptionFFB execAfter=\"\">", pinLine("IODDT_VAR1", variable),
        "\t\t\t\t</descriptionFFB>", "\t\t\t</FFBBlock>"};
}

// The rows include lowercase names, a blank before the bracket, a named parameter, a call split
// over lines, two calls on one line and a name that only starts with IbsMod; only calls whose
// variable is IbsMod itself expect a warning.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplicitExchanges,
    ::testing::Values(
        Exchange{"ST READ_STS", "ST", {"READ_STS(IbsMod);"}, 1},
        Exchange{"ST read_sts, a blank before the bracket",
                 "ST",
                 {"IF Go THEN read_sts (ibsmod); END_IF;"},
                 1},
        Exchange{"ST WRITE_CMD", "ST", {"WRITE_CMD(IbsMod);"}, 1},
        Exchange{"ST READ_STS on another variable", "ST", {"READ_STS(OtherMod);"}, 0},
        Exchange{"ST formal parameter", "ST", {"READ_STS(IODDT_VAR1 := IbsMod);"}, 1},
        Exchange{"ST the FFB input assistant's layout",
                 "ST",
                 {"READ_STS (", "\tIODDT_VAR1 := IbsMod (*T_COM_IBS_242*)", ");"},
                 1},
        Exchange{"ST its variable on the next line",
                 "ST",
                 {"IF Go THEN WRITE_CMD(", "  IbsMod); END_IF;"},
                 1},
        Exchange{"ST another variable on the next line",
                 "ST",
                 {"READ_STS(", "  OtherMod);", "x := IbsMod.MOD_FLT;"},
                 0},
        Exchange{"ST two calls on one line", "ST", {"READ_STS(OtherMod); READ_STS(IbsMod);"}, 1},
        Exchange{"ST a longer name", "ST", {"READ_STS(IbsMod2);"}, 0},
        Exchange{"FBD READ_STS", "FBD", drawnReadSts("IbsMod"), 1},
        Exchange{"LD READ_STS", "LD", drawnReadSts("IbsMod"), 1},
        Exchange{"FBD READ_STS on another variable", "FBD", drawnReadSts("OtherMod"), 0}),
    [](const ::testing::TestParamInfo<Exchange>& info) {
        // The test name is derived from the row's description.
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
}  // namespace fennick_test
