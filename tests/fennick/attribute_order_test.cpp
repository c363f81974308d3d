// Projects whose elements carry their attributes in another order or quoting than Control Expert
// writes (other exports, hand edits) convert as the usual spelling does: the section keeps its
// calls' instances, the DFB its own, the MAST task and the module's address are found.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "test_name.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

struct Respelling {
    const char* what;
    std::vector<std::pair<std::string, std::string>> replacements;  // usual text -> respelt
};

void PrintTo(const Respelling& c, std::ostream* os) {
    *os << c.what;
}

std::string respelt(std::string text, const Respelling& respelling) {
    for (const auto& [usual, other] : respelling.replacements) {
        for (std::size_t at = text.find(usual); at != std::string::npos;
             at = text.find(usual, at + other.size())) {
            text.replace(at, usual.size(), other);
        }
    }
    return text;
}

class AttributeOrder : public FennickTest, public ::testing::WithParamInterface<Respelling> {};

// The respelt project converts into the usual project's conversion, respelt the same way: the
// same declarations, instances and rewritten calls, and the same results.
TEST_P(AttributeOrder, ConvertsAsTheUsualSpelling) {
    const Respelling& respelling = GetParam();
    std::map<std::string, std::string> entries = sampleExtraEntries();
    const std::string usual = crlfText(projectLines(sampleProject()));
    entries["unitpro.xef"] = usual;
    ASSERT_TRUE(writeArchive(path("Usual.zef"), entries));
    entries["unitpro.xef"] = respelt(usual, respelling);
    ASSERT_NE(entries["unitpro.xef"], usual) << "the respelling changes nothing";
    ASSERT_TRUE(writeArchive(path("Other.zef"), entries));

    ASSERT_EQ(runFennick({path("Usual.zef").string()}), 0) << transcript();
    ASSERT_EQ(runFennick({path("Other.zef").string()}), 0) << transcript();
    const std::string expected =
        respelt(readArchive(path("Usual_IBY.zef")).at("unitpro.xef").data, respelling);
    const std::string converted = readArchive(path("Other_IBY.zef")).at("unitpro.xef").data;
    EXPECT_EQ(converted, expected);
    EXPECT_EQ(projectProblems(path("Other_IBY.zef"), path("Other.zef"), 0, 3,
                              path("Other_IBY_IntermediateFiles") / "Other_Results.txt"),
              "");
    std::string results = readFile(path("Usual_IBY_IntermediateFiles") / "Usual_Results.txt");
    for (std::size_t at = results.find("Usual"); at != std::string::npos;
         at = results.find("Usual", at)) {
        results.replace(at, 5, "Other");
    }
    EXPECT_EQ(readFile(path("Other_IBY_IntermediateFiles") / "Other_Results.txt"), results);
    EXPECT_EQ(readFile(path("Other_PCP.txt")), readFile(path("Usual_PCP.txt")));
}

const std::pair<std::string, std::string> sectionNameNotFirst{
    R"(<identProgram name="Main" type="section" task="MAST">)",
    R"(<identProgram type="section" name="Main" task="MAST">)"};
const std::pair<std::string, std::string> dfbNameNotFirst{
    R"(<FBSource nameOfFBType="Pump_Ctrl" version="0.01")",
    R"(<FBSource version="0.01" nameOfFBType="Pump_Ctrl")"};
const std::pair<std::string, std::string> taskNotFirst{
    R"(<taskDesc task="MAST" cycleType="cyclic")", R"(<taskDesc cycleType="cyclic" task="MAST")"};
const std::pair<std::string, std::string> topoAddressNotFirst{
    R"(<equipInfo topoAddress="\1\0.3" familyName="BUS">)",
    R"(<equipInfo familyName="BUS" topoAddress="\1\0.3">)"};

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeOrder,
    ::testing::Values(
        Respelling{"section name not first", {sectionNameNotFirst}},
        Respelling{"DFB type name not first", {dfbNameNotFirst}},
        Respelling{"MAST task not first", {taskNotFirst}},
        Respelling{"module address not first", {topoAddressNotFirst}},
        // The module's configuration words and service file, cell by cell.
        Respelling{"configuration cells in single quotes",
                   {{"<cell value=\"0x", "<cell value='0x"}, {"\"></cell>", "'></cell>"}}},
        // XML lets a value hold ">" as it is: it ends no tag.
        Respelling{"a '>' in a located declaration's value",
                   {{R"(<variables name="Speed")", R"(<variables name="Speed" comment="a > b")"}}},
        Respelling{"configuration cells with blanks around =",
                   {{"<cell value=\"0x", "<cell value = \"0x"}}},
        Respelling{
            "single quotes and blanks around =",
            {{R"(<identProgram name="Main" type="section")",
              R"(<identProgram name = 'Main' type='section')"},
             {R"(<FBSource nameOfFBType="Pump_Ctrl")", R"(<FBSource nameOfFBType='Pump_Ctrl')"},
             {R"(<taskDesc task="MAST")", R"(<taskDesc task= 'MAST')"},
             {R"(<equipInfo topoAddress="\1\0.3")", R"(<equipInfo topoAddress='\1\0.3')"}}}),
    [](const ::testing::TestParamInfo<Respelling>& info) {
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
}  // namespace fennick_test
