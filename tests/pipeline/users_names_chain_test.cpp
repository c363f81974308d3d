// The user's road through both programs with names and types of the user's own that look like
// Fennick's (a data type T_IBY_DIO_OUTPUTS, variables IBY_Data_Valid and Iby_Inputs_Ready):
// Fennick converts the Premium project, make_sample_m580 --from-iby makes the migration to M580
// with the PMEDWL modules and their DTMs, and Vornick converts that. The "_IBS.zef" project,
// read by a real XML parser, defines every type it uses once and declares every instance once;
// the user's names and types are all still there as the user wrote them, and no name of
// Fennick's is left to the removed module.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/converter/project_definitions.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Row {
    const char* what;
    bool twoModules;
    Lines dataTypes;     // the user's, beside the sample project's
    Lines declarations;  // the user's, in the data block
    Lines code;          // the user's, in the main section
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.what;
}

const Lines usersType{
    "\t<DDTSource DDTName=\"T_IBY_DIO_OUTPUTS\" version=\"0.01\" "
    "dateTime=\"dt#2021-09-07-10:00:00\">",
    "\t\t<structure>",
    "\t\t\t<variables name=\"Valve\" typeName=\"BOOL\"></variables>",
    "\t\t</structure>",
    "\t</DDTSource>",
};

const Lines usersVariables{
    "\t\t<variables name=\"Valves\" typeName=\"T_IBY_DIO_OUTPUTS\"></variables>",
    "\t\t<variables name=\"IBY_Data_Valid\" typeName=\"BOOL\"></variables>",
    "\t\t<variables name=\"Iby_Inputs_Ready\" typeName=\"BOOL\"></variables>",
};

const Lines usersCode{
    "Valves.Valve := Running;",
    "IBY_Data_Valid := Iby_Inputs_Ready AND Valves.Valve;",
};

// Every IBY name left, in any letter case, but the user's own and the dynamic blocks' module
// places, which keep their names.
std::vector<std::string> fennicksNamesLeft(const Lines& lines) {
    const std::regex name("[A-Za-z0-9_]*[Ii][Bb][Yy][A-Za-z0-9_]*");
    const std::regex kept(
        "T_IBY_DIO_OUTPUTS|IBY_Data_Valid|Iby_Inputs_Ready|IBY_(Rack|Slot)_[12]|"
        "IBY100|TSXIBY100|IBY");
    std::vector<std::string> left;
    for (const std::string& line : lines) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), name);
             it != std::sregex_iterator(); ++it) {
            if (!std::regex_match(it->str(), kept)) {
                left.push_back(it->str() + " in: " + line);
            }
        }
    }
    return left;
}

class UsersNamesChain : public pipeline_test::PipelineTest,
                        public ::testing::WithParamInterface<Row> {};

TEST_P(UsersNamesChain, TheUsersNamesAndTypesComeThroughBothPrograms) {
    const Row& row = GetParam();
    fennick_test::ProjectSpec project = fennick_test::sampleProject();
    if (row.twoModules) {
        project.modules = {fennick_test::moduleAt(0, 3), fennick_test::moduleAt(0, 5)};
    }
    project.dataTypes.insert(project.dataTypes.end(), row.dataTypes.begin(), row.dataTypes.end());
    project.declarations.insert(project.declarations.end(), row.declarations.begin(),
                                row.declarations.end());
    project.sections[0].lines.insert(project.sections[0].lines.end(), row.code.begin(),
                                     row.code.end());
    const fs::path premium = writeProject("Line.zef", project);
    ASSERT_EQ(runProgram(FENNICK_EXECUTABLE, {premium.string()}, "", "fennick"), 0)
        << programTranscript("fennick");
    const std::string fennicks = row.twoModules ? "Line_IBY_IBY.zef" : "Line_IBY.zef";
    std::vector<std::string> migration{"--from-iby", path(fennicks).string()};
    if (row.twoModules) {
        migration.insert(migration.begin(), "--two-modules");
    }
    migration.push_back(path("Line_M580.zef").string());
    ASSERT_EQ(runProgram(MAKE_SAMPLE_M580_EXECUTABLE, migration, "", "migration"), 0);
    ASSERT_EQ(runProgram(VORNICK_EXECUTABLE, {},
                         "menu 100\nfile \"" + path("Line_M580.zef").string() + "\"\n", "vornick"),
              0);
    const std::string transcript = programTranscript("vornick");
    EXPECT_NE(transcript.find("msgbox \"Success\""), std::string::npos) << transcript;

    const auto m580 = fennick_test::readArchive(path("Line_M580.zef"));
    const auto ibs = fennick_test::readArchive(path("Line_M580_IBS.zef"));
    ASSERT_EQ(ibs.count("unitpro.xef"), 1u) << transcript;
    const std::string converted = ibs.at("unitpro.xef").data;
    EXPECT_EQ(fennick_test::xmlProblem(converted, path("tmp")), "");
    EXPECT_EQ(m580_test::addedDefinitionFaults(converted, m580.at("unitpro.xef").data, path("tmp"),
                                               {"DATA_EXCH"}),
              std::vector<std::string>{});
    const Lines lines = fennick_test::crlfLines(converted);
    for (const Lines* users : {&row.dataTypes, &row.declarations, &row.code}) {
        for (const std::string& line : *users) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }
    EXPECT_EQ(fennicksNamesLeft(lines), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UsersNamesChain,
    ::testing::Values(Row{"UsersTypeNamedLikeTheDeviceType",
                          false,
                          usersType,
                          {usersVariables[0]},
                          {usersCode[0]}},
                      Row{"UsersIbyNames",
                          false,
                          {},
                          {usersVariables[1], usersVariables[2]},
                          {"IBY_Data_Valid := Iby_Inputs_Ready;"}},
                      Row{"BothWithTwoModules", true, usersType, usersVariables, usersCode}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

}  // namespace
