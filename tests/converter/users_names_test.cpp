// A migrated project whose user gave names and types of their own that look like Fennick's
// (IBY_Data_Valid, Iby_Inputs_Ready, a data type T_IBY_DIO_OUTPUTS, a variable of the device type
// T_IBY_DIO added in Control Expert): the converted project, read by a real XML parser, defines
// every type it uses once and keeps everything the user defined under the user's names; the
// report tells the files by the names the user knows.

#include <gtest/gtest.h>

#include "tests/converter/conversion_fixture.h"
#include "tests/converter/fennick_template_lines.h"
#include "tests/converter/m580_project.h"
#include "tests/converter/project_definitions.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class UsersNames : public converter_test::ConversionTest {};

void insertBefore(Lines& lines, const std::string& text, const Lines& more) {
    const int at = m580_test::findLine(lines, text);
    ASSERT_GE(at, 0) << text;
    lines.insert(lines.begin() + at, more.begin(), more.end());
}

const Lines usersType{
    "\t<DDTSource DDTName=\"T_IBY_DIO_OUTPUTS\" version=\"1.00\" "
    "dateTime=\"dt#2021-09-08-10:00:00\">",
    "\t\t<structure>",
    "\t\t\t<variables name=\"Valve\" typeName=\"BOOL\"></variables>",
    "\t\t\t<variables name=\"Level\" typeName=\"INT\"></variables>",
    "\t\t</structure>",
    "\t</DDTSource>",
};

const Lines usersVariables{
    "\t\t<variables name=\"IBY_Data_Valid\" typeName=\"BOOL\"></variables>",
    "\t\t<variables name=\"Iby_Inputs_Ready\" typeName=\"BOOL\"></variables>",
    "\t\t<variables name=\"Valves\" typeName=\"T_IBY_DIO_OUTPUTS\"></variables>",
};

const Lines usersSection{
    "\t<program>",
    "\t\t<identProgram name=\"User_Logic\" type=\"section\" task=\"MAST\"></identProgram>",
    "<STSource>IBY_Data_Valid := Iby_Inputs_Ready AND Valves.Valve;",
    "Iby_Inputs_Ready := Spare_DIO.Freshness;",
    "</STSource>",
    "\t</program>",
};

TEST_F(UsersNames, TheUsersNamesAndTypesStayDefinedAndTheReportNamesTheArchive) {
    const struct {
        const char* what;
        std::vector<m580_test::Module> modules;
    } cases[] = {
        {"one module", {m580_test::Module{}}},
        {"two modules", {m580_test::Module{}, m580_test::secondModule()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m580_test::ProjectOptions options;
        options.modules = c.modules;
        options.templateSet = m580_test::fennickTemplateLines(c.modules);
        Lines lines = m580_test::projectLines(options);
        insertBefore(lines, "\t<dataBlock>", usersType);
        insertBefore(lines, "\t</dataBlock>", usersVariables);
        // Added in Control Expert after the migration.
        insertBefore(lines, "\t</dataBlock>",
                     {"\t\t<variables name=\"Spare_DIO\" typeName=\"T_IBY_DIO\"></variables>"});
        insertBefore(lines, "\t<tasks>", usersSection);
        const std::string input = m580_test::joinLines(lines);
        const fs::path archive = folder() / (std::string(c.what) + ".zef");
        m580_test::writeZef(archive, input);
        ASSERT_TRUE(convert(archive)) << transcript();

        const std::string output = converter_test::zipEntries(
            folder() / (std::string(c.what) + "_IBS.zef"))["unitpro.xef"];
        EXPECT_EQ(m580_test::addedDefinitionFaults(output, input, folder(), {"DATA_EXCH"}),
                  std::vector<std::string>{});
        const Lines converted = converter_test::splitCrLf(output);
        Lines kept = usersType;
        kept.insert(kept.end(), usersVariables.begin(), usersVariables.end());
        kept.insert(kept.end(), usersSection.begin(), usersSection.end());
        // The DTM brings the device type; the user's variable of Fennick's takes it.
        kept.push_back("\t\t<variables name=\"Spare_DIO\" typeName=\"T_PMEDWL_A\"></variables>");
        for (const std::string& line : kept) {
            EXPECT_NE(std::find(converted.begin(), converted.end(), line), converted.end()) << line;
        }

        // The work folder is private and gone when the report is read.
        const std::string work = tempFolder().string();
        EXPECT_EQ(report.find(work), std::string::npos) << report;
        EXPECT_NE(report.find("\r\n xefReadFilename = 'unitpro.xef of " + archive.string() + "'"),
                  std::string::npos)
            << report;
        for (const converter_test::Box& box : shownBoxes()) {
            EXPECT_EQ(box.text.find(work), std::string::npos) << box.text;
        }
    }
}

}  // namespace
