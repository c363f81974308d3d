// The project file's elements as other exports and hand edits write them: attributes in another
// order, in single quotes, with blanks around "=", a start tag wrapped over lines, a declaration
// on one line, old elements kept in XML comments. Vornick reads them as an XML parser does, so
// each project converts as the one Control Expert writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/converter/conversion_fixture.h"
#include "tests/converter/fennick_template_lines.h"
#include "tests/converter/m580_project.h"
#include "tests/converter/project_definitions.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Every case writes the same archive name into the fixture's folder and reads the boxes that
// convert() shows, so each case must clear the previous case's output before it converts.
class ElementSpellings : public converter_test::ConversionTest {};

// Replaces the line holding `text` by `replacement` (any number of lines).
std::function<void(Lines&)> replacing(std::string text, Lines replacement) {
    // The text and the lines are captured by value, so the returned change stays usable after
    // replacing() returns and can run once per case. A failing ASSERT_GE only leaves this lambda
    // and leaves the lines as they were.
    return [text, replacement](Lines& lines) {
        const int at = m580_test::findLine(lines, text);
        ASSERT_GE(at, 0) << text;
        // Erasing first and then inserting at the same index puts the replacement exactly where
        // the old line was. An empty replacement simply deletes the line.
        lines.erase(lines.begin() + at);
        lines.insert(lines.begin() + at, replacement.begin(), replacement.end());
    };
}

// Only the start of the DTM tag is matched, so the search finds the line however its later
// attributes are written.
const std::string dtmLine = "<DTMDevice name=\"PMEDWL_A\"";
// The whole start tag is matched, so a case that changes its attribute order or quotes cannot find
// it by this text.
const std::string deviceVariable = "<variables name=\"PMEDWL_A\" typeName=\"T_PMEDWL_A\">";
const std::string deviceId = "<attribute name=\"DeviceId\" value=\"1\"></attribute>";

// Every spelling, those read before and those refused before, must give "Success", a definition
// check without faults, no leftover _DIO names outside comments, and an instance declared and
// called under the DTM's name.
TEST_F(ElementSpellings, EachSpellingConvertsAsTheUsualOne) {
    const struct {
        const char* what;
        std::function<void(Lines&)> change;
    } cases[] = {
        // Read before as now.
        {"the usual spelling", [](Lines&) {}},
        {"device variable, type first",
         replacing(deviceVariable, {"\t\t<variables typeName=\"T_PMEDWL_A\" name=\"PMEDWL_A\">"})},
        {"device variable wrapped over two lines",
         replacing(deviceVariable,
                   {"\t\t<variables name=\"PMEDWL_A\"", "\t\t\ttypeName=\"T_PMEDWL_A\">"})},
        {"an old device id kept in a comment on the line",
         replacing(deviceId, {"\t\t\t<!-- " + deviceId + " -->" + deviceId})},
        {"a device type's start wrapped over two lines",
         replacing("<DDTSource DDTName=\"T_IBY_DIO_IN\"",
                   {"\t<DDTSource DDTName='T_IBY_DIO_IN'",
                    "\t\tversion=\"1.00\" dateTime=\"dt#2018-12-21-15:49:35\">"})},
        // Refused before.
        {"DTM line in single quotes",
         replacing(dtmLine, {"\t\t\t<DTMDevice name='PMEDWL_A' id='1' ipAddress='192.168.10.3' "
                             "identifier='C0_3' dtmType='M58B_XX_PMEDWL01'></DTMDevice>"})},
        {"DTM line in another order, blanks around =",
         replacing(dtmLine,
                   {"\t\t\t<DTMDevice dtmType=\"M58B_XX_PMEDWL01\" identifier = "
                    "\"C0_3\" ipAddress = '192.168.10.3' id=\"1\" name = \"PMEDWL_A\"/>"})},
        {"DTM line wrapped over two lines",
         replacing(dtmLine, {"\t\t\t<DTMDevice name=\"PMEDWL_A\" id=\"1\"",
                             "\t\t\t\tipAddress=\"192.168.10.3\" identifier=\"C0_3\" "
                             "dtmType=\"M58B_XX_PMEDWL01\"></DTMDevice>"})},
        {"device variable in single quotes",
         replacing(deviceVariable, {"\t\t<variables name='PMEDWL_A' typeName='T_PMEDWL_A'>"})},
        {"device variable with blanks around =",
         replacing(deviceVariable,
                   {"\t\t<variables name = \"PMEDWL_A\" typeName = \"T_PMEDWL_A\">"})},
        {"device id element wrapped over two lines",
         replacing(deviceId, {"\t\t\t<attribute name=\"DeviceId\"", "\t\t\t\tvalue=\"1\"/>"})},
        {"device variable on one line",
         [](Lines& lines) {
             // The element is collapsed onto the start tag's line.
             const int at = m580_test::findLine(lines, deviceVariable);
             ASSERT_GE(at, 0);
             lines[at] = "\t\t<variables name=\"PMEDWL_A\" typeName=\"T_PMEDWL_A\">" + deviceId +
                         "</variables>";
             // This drops the two lines after the start tag, which this case takes to be the
             // device id line and the closing tag now folded into the line above.
             lines.erase(lines.begin() + at + 1, lines.begin() + at + 3);
         }},
        {"an old device variable kept in a comment",
         replacing(deviceVariable, {"\t\t<!-- the DTM before it was added again:",
                                    "\t\t<variables name=\"PMEDWL_OLD\" typeName=\"T_PMEDWL_A\">",
                                    "\t\t\t" + deviceId, "\t\t</variables> -->", deviceVariable})},
        {"module address in single quotes",
         replacing("<topologicalAddress value=\"\\\\0.3\">",
                   {"\t\t\t<topologicalAddress value='\\\\0.3'></topologicalAddress>"})},
        {"Fennick's device variable wrapped over two lines",
         replacing("<variables name=\"IBY_DIO_d0_s3\"",
                   {"\t\t<variables name=\"IBY_DIO_d0_s3\"",
                    "\t\t\ttypeName=\"T_IBY_DIO\"></variables>"})},
        {"an old device type kept in a comment over lines",
         [](Lines& lines) {
             // The variable is inserted after the data block's line before the comment block goes
             // in front of it. In this order `at` still points at the data block for the second
             // insert. In the other order, the data block would move down and the variable would
             // land inside the inserted block.
             const int at = m580_test::findLine(lines, "\t<dataBlock>");
             ASSERT_GE(at, 0);
             lines.insert(lines.begin() + at + 1,
                          "\t\t<variables name=\"Tank\" typeName=\"T_Tank\"></variables>");
             lines.insert(lines.begin() + at,
                          {"\t<!-- the device type of an earlier conversion:",
                           "\t<DDTSource DDTName=\"T_IBY_DIO\" version=\"0.90\">", "\t-->",
                           "\t<DDTSource DDTName=\"T_Tank\" version=\"1.00\">", "\t\t<structure>",
                           "\t\t\t<variables name=\"Level\" typeName=\"INT\"></variables>",
                           "\t\t</structure>", "\t</DDTSource>"});
         }},
        {"IBY declaration in single quotes",
         replacing("<variables name=\"IBY_IODDT_IN_d0_s3\"",
                   {"\t\t<variables name='IBY_IODDT_IN_d0_s3' typeName='IBY_IODDT_IN'>"
                    "</variables>"})},
    };
    // Each case starts from a freshly built project, so no change carries over to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m580_test::ProjectOptions options;
        options.templateSet = m580_test::fennickTemplateLines(options.modules);
        Lines lines = m580_test::projectLines(options);
        c.change(lines);
        const fs::path archive = folder() / "plant.zef";
        m580_test::writeZef(archive, m580_test::joinLines(lines));
        const fs::path output = folder() / "plant_IBS.zef";
        // The output is removed so that a result left by an earlier case can never be read as this
        // case's result.
        fs::remove(output);
        const bool converted = convert(archive);
        const std::vector<converter_test::Box> boxes = shownBoxes();
        ASSERT_FALSE(boxes.empty());
        // The caption is checked even when convert() returns false, so a refusal reports its box
        // text here.
        EXPECT_EQ(boxes.back().caption, "Success") << boxes.back().text;
        if (!converted) {
            ADD_FAILURE() << "not converted";
            // Without a new archive there is nothing to unpack, so the output checks are skipped.
            continue;
        }
        // The converted project is read back from the unitpro.xef entry of the new archive.
        const std::string text = converter_test::zipEntries(output)["unitpro.xef"];
        // The converted text is checked against the changed input project. An empty list of faults
        // is the only pass, and "DATA_EXCH" is handed over as the one extra name.
        EXPECT_EQ(m580_test::addedDefinitionFaults(text, m580_test::joinLines(lines), folder(),
                                                   {"DATA_EXCH"}),
                  std::vector<std::string>{});
        const Lines project = converter_test::splitCrLf(text);
        // Fennick's device types and variables are gone (what a comment holds is no element).
        bool inComment = false;
        for (const std::string& line : project) {
            inComment = inComment || line.find("<!--") != std::string::npos;
            EXPECT_TRUE(inComment || line.find("_DIO") == std::string::npos) << line;
            inComment = inComment && line.find("-->") == std::string::npos;
        }
        // The module's instance is declared and called under its DTM's name.
        EXPECT_TRUE(std::any_of(project.begin(), project.end(), [](const std::string& line) {
            return line.find("<variables name=") != std::string::npos &&
                   line.find("IBS_IODDT_IN_PMEDWL_A") != std::string::npos;
        }));
        // The call line starts with the instance name and then the DTM's name as its first
        // argument.
        EXPECT_GE(m580_test::findLine(project, "IBS_IODDT_IN_PMEDWL_A (PMEDWL_A, "), 0);
    }
}

}  // namespace
