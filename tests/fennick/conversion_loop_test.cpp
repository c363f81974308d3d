/*
 * Tests run the conversion loop over a generated project and check the lines it writes, the
 * service file it decodes, the warnings it adds to its results and its console trace. Each test
 * builds a ProjectSpec from sampleProject, changes the spec or the generated lines, and passes
 * them to runLoop. Checks then find lines in run.project by indexOf and count and compare what
 * stands next to them. The cases cover where the template set, the module's variables and the IN,
 * LOAD and OUT sections go; how MAST task entries are renumbered; which missing parts end in an
 * error; and how one-line or empty XML forms are expanded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "extractor/iby_template_set.h"
#include "loop_fixture.h"
#include "project_builder.h"

namespace fennick_test {
namespace {

// Head line of one type of the generated template set, used as a marker: counting it shows whether
// the set was written once, and its index shows where the set begins.
const std::string templateHead =
    "\t<DDTSource DDTName=\"T_IBY_DIO_OUT\" version=\"1.00\" dateTime=\"dt#2018-12-21-15:49:35\">";

// Builds the expected sectionDesc line of a MAST task entry, e.g. desc("Main", 3) gives a line
// with name="Main" and SectionOrder="3".
std::string desc(const std::string& name, int order) {
    return "\t\t\t\t<sectionDesc name=\"" + name + "\" SectionOrder=\"" + std::to_string(order) +
           "\"></sectionDesc>";
}

TEST(ConversionLoop, WritesTheModulePartsOnceInTheirPlaces) {
    // Runs once with one data block and once with two, so the checks below also show that the set
    // and the module's variables go only in front of and into the first block.
    for (int dataBlocks : {1, 2}) {
        SCOPED_TRACE(dataBlocks);
        ProjectSpec project = sampleProject();
        project.dataBlocks = dataBlocks;
        const LoopRun run = runLoop(projectLines(project));
        // gtest builds the streamed message only when the assertion fails, so failure->text is
        // read only when failure is set.
        ASSERT_FALSE(run.failure) << run.failure->text;
        // The template set stands once, in front of the first data block.
        EXPECT_EQ(run.count(templateHead), 1);
        // Both indices are searched from the start, so dataBlock is the first data block of the
        // written project.
        const int setStart = run.indexOf(templateHead);
        const int dataBlock = run.indexOf("\t<dataBlock>");
        int elements = 0;
        // rfind(prefix, 0) == 0 is a starts-with test; the loop counts heads of types and blocks
        // from the set's head up to the first data block.
        for (int i = setStart; i < dataBlock; ++i) {
            elements += run.project[i].rfind("\t<DDTSource DDTName=", 0) == 0 ||
                        run.project[i].rfind("\t<FBSource nameOfFBType=", 0) == 0;
        }
        // Twenty type and block heads stand in that range, and the line right before the data
        // block closes a function block.
        EXPECT_EQ(elements, 20);
        EXPECT_EQ(run.project[dataBlock - 1], "\t</FBSource>");
        // The dynamic blocks start with the module table's racks and slots.
        const int slot = run.indexOf("\t\t\t<variables name=\"IBY_Slot_1\" typeName=\"INT\">");
        ASSERT_GT(slot, setStart);
        EXPECT_EQ(run.project[slot + 1], "\t\t\t\t<variableInit value=\"3\"></variableInit>");
        // The module's variables and the section instances end the first data block.
        const int dio = run.indexOf(
            "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>");
        // The device variable is written once, even when there are two data blocks.
        EXPECT_EQ(run.count(run.project[dio]), 1);
        // Takes ten lines from the device variable: nine declarations followed by the close of the
        // data block, so they end the block.
        const std::vector<std::string> declared(run.project.begin() + dio,
                                                run.project.begin() + dio + 10);
        const std::vector<std::string> expected = {
            "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>",
            "\t\t<variables name=\"IBY_Manage_d0_s3\" typeName=\"IBY_Manage\"></variables>",
            "\t\t<variables name=\"IBY_Layout_Xfer_d0_s3\" typeName=\"IBY_Layout_Xfer\">"
            "</variables>",
            "\t\t<variables name=\"IBY_Layout_CRC_d0_s3\" typeName=\"IBY_Layout_CRC\">"
            "</variables>",
            "\t\t<variables name=\"IBY_IODDT_IN_d0_s3\" typeName=\"IBY_IODDT_IN\"></variables>",
            "\t\t<variables name=\"IBY_IODDT_OUT_d0_s3\" typeName=\"IBY_IODDT_OUT\"></variables>",
            "\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>",
            "\t\t<variables name=\"IBY_READ_VAR_1\" typeName=\"IBY_READ_VAR\"></variables>",
            "\t\t<variables name=\"IBY_WRITE_VAR_DYNAMIC_1\" typeName=\"IBY_WRITE_VAR_DYNAMIC\">"
            "</variables>",
            "\t</dataBlock>",
        };
        EXPECT_EQ(declared, expected);
        // The loop adds no data block and removes none: the count stays as the spec asked.
        EXPECT_EQ(std::count(run.project.begin(), run.project.end(), "\t<dataBlock>"), dataBlocks);
        // The DFB declares its own instance before its private variables end.
        const int dfbEnd = run.indexOf("\t\t</privateLocalVariables>");
        // The instance is the last line before the DFB's private section closes, so it follows any
        // private variables the project already had.
        EXPECT_EQ(run.project[dfbEnd - 1],
                  "\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>");
        // The MAST task runs IN, LOAD, the application's sections, OUT.
        const int task =
            run.indexOf("\t\t<taskDesc task=\"MAST\" cycleType=\"cyclic\" period=\"20\">");
        // The six lines after the MAST task head: the generated IN and LOAD take orders 1 and 2,
        // the project's Main and Rungs are moved to 3 and 4, OUT gets 5, then the task closes.
        const std::vector<std::string> descs(run.project.begin() + task + 1,
                                             run.project.begin() + task + 7);
        EXPECT_EQ(descs, (std::vector<std::string>{
                             desc("IBY_IN_d0_s3", 1), desc("IBY_LOAD_d0_s3", 2), desc("Main", 3),
                             desc("Rungs", 4), desc("IBY_OUT_d0_s3", 5), "\t\t</taskDesc>"}));
        // No module block of the converted module is left; the other module stays.
        EXPECT_EQ(run.indexOf("\t\t\t<moduleATS moduleName=\"IBY100\">"), -1);
        EXPECT_EQ(run.count("\t\t\t</moduleATS>"), 1);
        // Exactly one service file is decoded; its stored name and words must match the sample
        // module's.
        ASSERT_EQ(run.decoded.size(), 1u);
        EXPECT_EQ(run.decoded[0].storedName, "D:\\Svc\\Line1.svc");
        EXPECT_EQ(run.decoded[0].words, sampleServiceWords());
    }
}

// Compares the IN and LOAD sections line by line, including their ST bodies and their indentation.
TEST(ConversionLoop, SectionsOfTheModule) {
    const LoopRun run = runLoop(projectLines(sampleProject()));
    ASSERT_FALSE(run.failure);
    const int in = run.indexOf(
        "\t\t<identProgram name=\"IBY_IN_d0_s3\" type=\"section\" task=\"MAST\"></identProgram>");
    ASSERT_GT(in, 0);
    // The IN program is written right after the logic configuration closes: the line at in - 2 is
    // its close, and in - 1 is the program's opening tag.
    EXPECT_EQ(run.project[in - 2], "\t</logicConf>");
    const std::vector<std::string> expected = {
        "\t<program>",
        "\t\t<identProgram name=\"IBY_IN_d0_s3\" type=\"section\" task=\"MAST\"></identProgram>",
        "<STSource>(* Copy data to variables that were topologically located in the Premium IBY "
        "rack 0 slot 3. *)",
        "IF IBY_DIO_d0_s3.Freshness THEN",
        "\tSpeed := INT_TO_WORD(IBY_DIO_d0_s3.Inputs.IW[5]);    (*  WARNING:  NOT an INT *)",
        "END_IF;",
        "",
        "IBY_IODDT_IN_d0_s3 (IBY_DIO_d0_s3, IBY_Manage_d0_s3);",
        "",
        "</STSource>",
        "\t</program>",
        "\t<program>",
        "\t\t<identProgram name=\"IBY_LOAD_d0_s3\" type=\"section\" task=\"MAST\"></identProgram>",
        "\t<STSource>(* Configure *)",
        "\tIBY_Manage_d0_s3.Entry := 0;",
        "\tIBY_Layout_CRC_d0_s3 (IBY_Manage_d0_s3);",
        "IBY_Layout_Xfer_d0_s3 (IBY_DIO_d0_s3, IBY_Manage_d0_s3); (* IBY_DIO_d0_s3 *)",
        "</STSource>",
        "\t</program>",
    };
    // The slice starts at in - 1 so the expected list begins with the opening program tag.
    EXPECT_EQ(std::vector<std::string>(run.project.begin() + in - 1,
                                       run.project.begin() + in - 1 + expected.size()),
              expected);
    // The OUT section follows the last program.
    const int out = run.indexOf(
        "\t\t<identProgram name=\"IBY_OUT_d0_s3\" type=\"section\" task=\"MAST\"></identProgram>");
    // The OUT program is written after the last existing program closes.
    EXPECT_EQ(run.project[out - 2], "\t</program>");
    // Lines out + 5 to out + 7 are the body of the OUT section: outputs are written only while the
    // device reports fresh data.
    EXPECT_EQ(
        std::vector<std::string>(run.project.begin() + out + 5, run.project.begin() + out + 8),
        (std::vector<std::string>{"IF IBY_DIO_d0_s3.Freshness THEN",
                                  "\tIBY_DIO_d0_s3.Outputs.QW[2] := Valve;", "END_IF;"}));
    // The written file still ends with its root closing tag.
    EXPECT_EQ(run.project.back(), "</FEFExchangeFile>");
}

TEST(ConversionLoop, TheLineAfterTheLastProgramGoesThroughEveryStep) {
    // A data block after the programs still gets the template set and the declarations.
    ProjectSpec project = sampleProject();
    std::vector<std::string> lines = projectLines(project);
    lines.insert(lines.end() - 1, {"\t<dataBlock>", "\t</dataBlock>"});
    // A copy of the spec with no data block among the declarations, so the only data block is the
    // empty one inserted in front of the last line, after all the programs.
    ProjectSpec early = project;
    early.dataBlocks = 0;
    lines = projectLines(early);
    // Inserting at end() - 1 puts the pair just in front of the file's final line.
    lines.insert(lines.end() - 1, {"\t<dataBlock>", "\t</dataBlock>"});
    const LoopRun run = runLoop(lines);
    ASSERT_FALSE(run.failure) << run.failure->text;
    EXPECT_EQ(run.count(templateHead), 1);
    const int out = run.indexOf(
        "\t\t<identProgram name=\"IBY_OUT_d0_s3\" type=\"section\" "
        "task=\"MAST\"></identProgram>");
    // OUT comes before the set's head, which shows the set was written at the late data block and
    // not earlier.
    EXPECT_LT(out, run.indexOf(templateHead));
    // The device variable is still declared once, inside that late block.
    EXPECT_EQ(run.count("\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\">"
                        "</variables>"),
              1);
}

TEST(ConversionLoop, MastTaskForms) {
    struct Case {
        const char* what;
        std::vector<std::string> task;
        std::vector<std::string> expected;
    } cases[] = {
        {"one-line form",
         {"\t\t<taskDesc task=\"MAST\" period=\"20\"></taskDesc>"},
         {"\t\t<taskDesc task=\"MAST\" period=\"20\">", desc("IBY_IN_d0_s3", 1),
          desc("IBY_LOAD_d0_s3", 2), desc("IBY_OUT_d0_s3", 3), "\t\t</taskDesc>"}},
        {"attributes and other lines",
         {"\t\t<taskDesc task=\"MAST\">", "\t\t\t<comment>Main task</comment>",
          "\t\t\t\t<sectionDesc name=\"A\" protect=\"x\" SectionOrder=\"7\" kind=\"ST\">"
          "</sectionDesc>",
          "\t\t\t\t<sectionDesc name=\"B\" SectionOrder=\"8\">", "\t\t\t\t</sectionDesc>",
          "\t\t</taskDesc>"},
         {"\t\t<taskDesc task=\"MAST\">", desc("IBY_IN_d0_s3", 1), desc("IBY_LOAD_d0_s3", 2),
          "\t\t\t<comment>Main task</comment>",
          "\t\t\t\t<sectionDesc name=\"A\" protect=\"x\" SectionOrder=\"3\" kind=\"ST\">"
          "</sectionDesc>",
          "\t\t\t\t<sectionDesc name=\"B\" SectionOrder=\"4\">", "\t\t\t\t</sectionDesc>",
          desc("IBY_OUT_d0_s3", 5), "\t\t</taskDesc>"}},
        // Every section takes its own place after the generated ones, whatever the quotes and
        // the order of its attributes.
        {"single quotes, SectionOrder first",
         {"\t\t<taskDesc task=\"MAST\">",
          "\t\t\t\t<sectionDesc SectionOrder='1' name='Main'></sectionDesc>",
          "\t\t\t\t<sectionDesc name = 'Rungs'  SectionOrder = '2'/>",
          "\t\t\t\t<sectionDesc SectionOrder=\"3\" name=\"Last\"></sectionDesc>",
          "\t\t</taskDesc>"},
         {"\t\t<taskDesc task=\"MAST\">", desc("IBY_IN_d0_s3", 1), desc("IBY_LOAD_d0_s3", 2),
          "\t\t\t\t<sectionDesc SectionOrder='3' name='Main'></sectionDesc>",
          "\t\t\t\t<sectionDesc name = 'Rungs'  SectionOrder = '4'/>", desc("Last", 5),
          desc("IBY_OUT_d0_s3", 6), "\t\t</taskDesc>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectSpec project = sampleProject();
        // With mastTask false the spec writes no task, so each case's own task lines, inserted
        // before the logic configuration closes, are the only MAST task.
        project.mastTask = false;
        std::vector<std::string> lines = projectLines(project);
        const auto at = std::find(lines.begin(), lines.end(), "\t</logicConf>");
        lines.insert(at, c.task.begin(), c.task.end());
        const LoopRun run = runLoop(lines);
        ASSERT_FALSE(run.failure) << run.failure->text;
        // The first expected line locates the task in the output; the next lines must then match
        // in order.
        const int start = run.indexOf(c.expected.front());
        ASSERT_GE(start, 0);
        EXPECT_EQ(std::vector<std::string>(run.project.begin() + start,
                                           run.project.begin() + start + c.expected.size()),
                  c.expected);
    }
}

// A sequential chart may be the last program, or the only one: the OUT section follows it.
TEST(ConversionLoop, SequentialChartsAreProgramsToo) {
    const std::vector<std::string> chart = {
        "\t<SFCProgram>",
        "\t\t<identProgram name=\"Steps\" type=\"section\" task=\"MAST\"></identProgram>",
        "\t\t<transitionSource name=\"T1\"><STSource>%IW0.3.0.7 &gt; 3</STSource>"
        "</transitionSource>",
        "\t</SFCProgram>"};
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "the only program" : "after the others");
        ProjectSpec project = sampleProject();
        // With the sections cleared the chart becomes the only program of the project.
        if (alone) {
            project.sections.clear();
        }
        std::vector<std::string> lines = projectLines(project);
        // Searches backwards for the last program's close; base() of the found reverse iterator
        // points just past that line, so the chart is inserted after it.
        auto last = std::find(lines.rbegin(), lines.rend(), "\t</program>");
        // With no program left, the chart is inserted right after the logic configuration closes.
        const auto at = last == lines.rend()
                            ? std::find(lines.begin(), lines.end(), "\t</logicConf>") + 1
                            : last.base();
        lines.insert(at, chart.begin(), chart.end());
        const LoopRun run = runLoop(lines);
        ASSERT_FALSE(run.failure) << run.failure->text;
        const int end = run.indexOf("\t</SFCProgram>");
        const int out = run.indexOf(
            "\t\t<identProgram name=\"IBY_OUT_d0_s3\" type=\"section\" task=\"MAST\">"
            "</identProgram>");
        ASSERT_GE(end, 0);
        // OUT must follow the chart's close, so the chart counts as the last program.
        EXPECT_GT(out, end);
        // The transition's address now reads IBY_DIO_d0_s3.Inputs.IW[7], and it appears once.
        EXPECT_EQ(
            run.count("\t\t<transitionSource name=\"T1\"><STSource>IBY_DIO_d0_s3.Inputs.IW[7] "
                      "&gt; 3</STSource></transitionSource>"),
            1);
    }
}

// Each case removes one part from the spec and expects a failure whose text contains the given
// fragment, such as the tag or name of the missing part.
TEST(ConversionLoop, ProjectsThatLackAPartEndWithAnError) {
    struct Case {
        const char* what;
        std::function<void(ProjectSpec&)> edit;
        const char* names;
    } cases[] = {
        {"no data block", [](ProjectSpec& p) { p.dataBlocks = 0; }, "<dataBlock>"},
        {"no MAST task", [](ProjectSpec& p) { p.mastTask = false; }, "MAST"},
        {"no logic configuration", [](ProjectSpec& p) { p.logicConf = false; }, "</logicConf>"},
        {"no program", [](ProjectSpec& p) { p.sections.clear(); }, "program"},
        {"service file name of no characters", [](ProjectSpec& p) { p.modules[0].svcName.clear(); },
         "no characters"},
        {"service file of no words",
         [](ProjectSpec& p) { p.modules[0].serviceWords = std::vector<uint16_t>{}; }, "no words"},
    };
    // A fresh sample spec for each case, so one edit never carries into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectSpec project = sampleProject();
        c.edit(project);
        const LoopRun run = runLoop(projectLines(project));
        ASSERT_TRUE(run.failure);
        EXPECT_NE(run.failure->text.find(c.names), std::string::npos) << run.failure->text;
    }
}

TEST(ConversionLoop, SecondModuleStaysAndAsksForAnotherPass) {
    ProjectSpec project = sampleProject();
    // Two modules: the one at rack 0, slot 3 is converted; the one at rack 1, slot 4 is left for a
    // later pass.
    project.modules = {moduleAt(0, 3), moduleAt(1, 4)};
    const LoopRun run = runLoop(projectLines(project));
    ASSERT_FALSE(run.failure);
    // furtherModule reports that a module is still waiting to be converted.
    EXPECT_TRUE(run.furtherModule);
    EXPECT_EQ(run.count("\t\t\t<moduleATS moduleName=\"IBY100\">"), 1);
    // The skipped module's block keeps its topological address \1\1.4, so the next pass can still
    // find it.
    EXPECT_EQ(run.count("\t\t\t\t<equipInfo topoAddress=\"\\1\\1.4\" familyName=\"BUS\">"
                        "</equipInfo>"),
              1);
    // The converted module is the first one, and only its service file is decoded.
    EXPECT_EQ(run.module.rack, 0);
    EXPECT_EQ(run.module.slot, 3);
    EXPECT_EQ(run.decoded.size(), 1u);
}

// At debug level 1 the loop tells on the console which module it converts and where.
TEST(ConversionLoop, TraceNamesTheModuleItConverts) {
    ProjectSpec project = sampleProject();
    project.modules = {moduleAt(0, 3), moduleAt(1, 4)};
    std::ostringstream trace;
    // Passes "0" and a stream, and the trace is written to that stream, where the lines below are
    // searched for.
    const LoopRun run = runLoop(projectLines(project), "0", &trace);
    ASSERT_FALSE(run.failure);
    const std::string text = trace.str();
    // The trace tells the module it parses, its topological address and service file name, the
    // module it skips, and a line with Outputs.2.
    for (const char* line : {
             " ----------------  Found an IBY100 to parse  ---------------------\n",
             "----------------------\nIBYtopoaddress = '0.3.0.'\n----------------------\n",
             "Original filename = 'D:\\Svc\\Line1.svc'\n",
             " ----------------  Found an IBY100 to skip  ---------------------\n",
             " Outputs.2\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// The project already defines the type with the set's head, so the set does not add a second copy
// of it.
TEST(ConversionLoop, ProjectCarryingTheSetGetsNoSecondCopy) {
    ProjectSpec project = sampleProject();
    project.dataTypes.push_back(templateHead);
    project.dataTypes.push_back("\t</DDTSource>");
    const LoopRun run = runLoop(projectLines(project));
    ASSERT_FALSE(run.failure);
    EXPECT_EQ(run.count(templateHead), 1);
    // The one copy stands before the project's own Pump_Ctrl block, where the project put it, and
    // not in front of the data block.
    EXPECT_LT(run.indexOf(templateHead), run.indexOf("\t<FBSource nameOfFBType=\"Pump_Ctrl\" "
                                                     "version=\"0.01\" dateTime=\"dt#2021-09-"
                                                     "07-10:00:00\">"));
}

// The generated set is written where the project lacks its names, compared whole: a type whose
// name holds a generated name is another type; a generated name the project defines itself is
// said, and only the rest is written; a project with the whole set gets none.
TEST(ConversionLoop, GeneratedNamesAreComparedWhole) {
    std::vector<std::string> wholeSet;
    // Collects every line of the generated set through the writer's callback, so the last case can
    // hand the whole set to the project.
    extractor::writeIbyTemplateSet([&](std::string_view line) { wholeSet.emplace_back(line); });
    const std::vector<std::string_view> names = extractor::ibyTemplateNames();
    struct NameCase {
        const char* what;
        std::vector<std::string> definitions;
        std::vector<std::string> saidDefined;  // the warnings' names
    };
    // A name that only contains a generated name, a generated type, a generated block written in
    // lower case with its attributes swapped, and the whole set.
    const NameCase cases[] = {
        {"a longer name",
         {"\t<DDTSource DDTName=\"T_IBY_DIO_OUTPUTS\" version=\"0.01\">", "\t</DDTSource>"},
         {}},
        {"a generated type",
         {"\t<DDTSource DDTName=\"IBY_Config_Node\" version=\"0.01\">", "\t</DDTSource>"},
         {"IBY_Config_Node"}},
        {"a generated block in another case, attributes in another order",
         {"\t<FBSource version=\"0.01\" nameOfFBType=\"iby_layout_crc\">", "\t</FBSource>"},
         {"IBY_Layout_CRC"}},
        {"the whole set", wholeSet, {}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectSpec project = sampleProject();
        project.dataTypes.insert(project.dataTypes.end(), c.definitions.begin(),
                                 c.definitions.end());
        const LoopRun run = runLoop(projectLines(project));
        ASSERT_FALSE(run.failure) << run.failure->text;
        // Counts for each generated name the written lines that define it as a type or as a block.
        for (std::string_view name : names) {
            SCOPED_TRACE(std::string(name));
            int defined = 0;
            for (const std::string& line : run.project) {
                defined +=
                    line.find("DDTName=\"" + std::string(name) + "\"") != std::string::npos ||
                    line.find("nameOfFBType=\"" + std::string(name) + "\"") != std::string::npos;
            }
            const bool own =
                std::find(c.saidDefined.begin(), c.saidDefined.end(), name) != c.saidDefined.end();
            // Once: generated, or the project's own (which a case other than the generated
            // one's does not show here).
            EXPECT_EQ(defined, own && name == "IBY_Layout_CRC" ? 0 : 1);
        }
        std::vector<std::string> warnings;
        // Warnings appear in the order of saidDefined, one for each name the project defines
        // itself; a longer name and the whole set give none.
        for (const std::string& line : run.results) {
            if (line.find("The project defines") != std::string::npos) {
                warnings.push_back(line);
            }
        }
        ASSERT_EQ(warnings.size(), c.saidDefined.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i], "  WARNING!!!!  The project defines " + c.saidDefined[i] +
                                       " itself: the generated " + c.saidDefined[i] +
                                       " is not written, and the generated types and blocks use "
                                       "the project's.");
        }
    }
}

TEST(ConversionLoop, DfbWithoutPrivateVariablesGetsItsInstances) {
    ProjectSpec project = sampleProject();
    // With no private variables, the DFB must get a new private section that holds the instance.
    project.dfbs[0].privateVariables.clear();
    const LoopRun run = runLoop(projectLines(project));
    ASSERT_FALSE(run.failure);
    const int program = run.indexOf("\t\t<FBProgram name=\"Logic\">");
    // The new section, holding just the instance, stands right before the DFB's program.
    EXPECT_EQ(run.project[program - 3], "\t\t<privateLocalVariables>");
    EXPECT_EQ(run.project[program - 2],
              "\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>");
    EXPECT_EQ(run.project[program - 1], "\t\t</privateLocalVariables>");
}

// An empty private section written on one line, as two tags or as one, takes the instances
// inside: the DFB gets no second private section.
TEST(ConversionLoop, DfbWithAnEmptyOneLinePrivateSectionGetsItsInstancesInside) {
    // The three ways to write an empty private section on one line: two tags, and a self-closing
    // tag with and without a blank.
    for (const char* section : {"\t\t<privateLocalVariables></privateLocalVariables>",
                                "\t\t<privateLocalVariables/>", "\t\t<privateLocalVariables />"}) {
        SCOPED_TRACE(section);
        ProjectSpec project = sampleProject();
        project.dfbs[0].privateVariables.clear();
        std::vector<std::string> lines = projectLines(project);
        const auto program =
            std::find(lines.begin(), lines.end(), "\t\t<FBProgram name=\"Logic\">");
        ASSERT_NE(program, lines.end());
        // Inserts the one-line section in front of the DFB's program, where a private section
        // would stand.
        lines.insert(program, section);
        const LoopRun run = runLoop(lines);
        ASSERT_FALSE(run.failure);
        const int at = run.indexOf("\t\t<FBProgram name=\"Logic\">");
        // The one-line form is written as an open tag, the instance and a close tag.
        EXPECT_EQ(run.project[at - 3], "\t\t<privateLocalVariables>");
        EXPECT_EQ(run.project[at - 2],
                  "\t\t<variables name=\"IBY_SEND_REQ_1\" typeName=\"IBY_SEND_REQ\"></variables>");
        EXPECT_EQ(run.project[at - 1], "\t\t</privateLocalVariables>");
        // The DFB's lines, from its head to its program.
        int sections = 0;
        // Walks back from the program to the DFB's head and counts the lines that open a private
        // section; exactly one must remain.
        for (int i = at; i >= 0 && run.project[static_cast<std::size_t>(i)].find(
                                       "<FBSource nameOfFBType=\"Pump_Ctrl\"") == std::string::npos;
             --i) {
            sections += run.project[static_cast<std::size_t>(i)].find("<privateLocalVariables") !=
                        std::string::npos;
        }
        EXPECT_EQ(sections, 1);
    }
}

// An empty data block written on one line takes the module's variables inside it, with the
// template set in front of it, whichever way it is written.
TEST(ConversionLoop, EmptyOneLineDataBlockTakesTheModulesVariablesInside) {
    for (const char* block : {"\t<dataBlock></dataBlock>", "\t<dataBlock/>", "\t<dataBlock />"}) {
        SCOPED_TRACE(block);
        ProjectSpec project = sampleProject();
        project.declarations.clear();
        std::vector<std::string> lines = projectLines(project);
        const auto open = std::find(lines.begin(), lines.end(), "\t<dataBlock>");
        ASSERT_NE(open, lines.end());
        ASSERT_EQ(*(open + 1), "\t</dataBlock>");
        *open = block;
        // Erases the close tag after replacing the open tag with the one-line form, so the block
        // is one line.
        lines.erase(open + 1);
        const LoopRun run = runLoop(lines);
        ASSERT_FALSE(run.failure) << run.failure->text;
        // The one-line block comes back as separate open and close tags, with the device variable
        // between them and the set in front of them.
        const int start = run.indexOf("\t<dataBlock>");
        const int end = run.indexOf("\t</dataBlock>");
        ASSERT_GE(start, 0);
        const int device = run.indexOf(
            "\t\t<variables name=\"IBY_DIO_d0_s3\" typeName=\"T_IBY_DIO\"></variables>");
        EXPECT_LT(start, device);
        EXPECT_LT(device, end);
        EXPECT_LT(run.indexOf(templateHead), start);
        EXPECT_EQ(run.count("\t<dataBlock>"), 1);
        EXPECT_EQ(run.count("\t</dataBlock>"), 1);
    }
}

TEST(ConversionLoop, CodePastTheModulesWordsIsReported) {
    ProjectSpec project = sampleProject();
    // Adds one line that reads two input words at offsets 300 and 241 of the module.
    project.sections[0].lines.push_back("Level := %IW0.3.0.300 + %IW0.3.0.241;");
    const LoopRun run = runLoop(projectLines(project));
    ASSERT_FALSE(run.failure);
    std::vector<std::string> warnings;
    for (const std::string& line : run.results) {
        if (line.find("IBY_DIO_d0_s3.Inputs.IW[") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    // Only the access at 300 is reported; the one at 241 gives no result line with that text.
    ASSERT_EQ(warnings.size(), 1u);
    // The warning begins with the rewritten name and the section where the access was found.
    EXPECT_EQ(warnings[0].rfind("  WARNING!!!!  IBY_DIO_d0_s3.Inputs.IW[300] in 'Main'", 0), 0u)
        << warnings[0];
}

}  // namespace
}  // namespace fennick_test
