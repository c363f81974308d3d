// Whole conversions in batch mode, as "fennick <archive>" runs them.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "fennick_fixture.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

// Matches whole lines only: a line that merely contains the text does not count, so the tests
// assert exact lines of the project and the results, indentation included.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Adds nothing to FennickTest; it only gives these tests their own suite name.
class BatchConversion : public FennickTest {};

TEST_F(BatchConversion, NewArchiveKeepsTheOtherEntriesByteForByte) {
    const fs::path input = writeProject("Line.ZEF", sampleProject());
    const std::string before = readFile(input);
    // transcript() is streamed only when the assertion fails, so a failed run shows what the
    // program printed and asked.
    ASSERT_EQ(runFennick({input.string()}), 0) << transcript();

    const auto original = readArchive(input);
    // The upper-case extension of Line.ZEF does not carry over: the output is looked for as
    // Line_IBY.zef.
    const auto converted = readArchive(path("Line_IBY.zef"));
    // Equal sizes plus count(name) == 1 for each original name mean the two archives hold the same
    // entry names, none added or dropped.
    ASSERT_EQ(converted.size(), original.size());
    for (const auto& [name, entry] : original) {
        SCOPED_TRACE(name);
        ASSERT_EQ(converted.count(name), 1u);
        // The project entry is the one the conversion rewrites, so only its content is checked
        // further down; every other entry must keep its compressed bytes, CRC and compression
        // method, not merely its uncompressed content.
        if (name == "unitpro.xef") {
            continue;
        }
        EXPECT_EQ(converted.at(name).rawBytes, entry.rawBytes);
        EXPECT_EQ(converted.at(name).crc, entry.crc);
        EXPECT_EQ(converted.at(name).method, entry.method);
    }
    const std::string project = converted.at("unitpro.xef").data;
    // The test expects an empty string from xmlProblem for well-formed project text; path("tmp")
    // is passed as the place it may work in.
    EXPECT_EQ(xmlProblem(project, path("tmp")), "");
    // The converted module's configuration leaves the project; the other module stays.
    EXPECT_EQ(project.find("TSXIBY100"), std::string::npos);
    EXPECT_NE(project.find("TSXDEY16D2"), std::string::npos);
    // The input archive is as it was, and no box asked anything in batch mode.
    EXPECT_EQ(readFile(input), before);
    EXPECT_TRUE(boxes().empty()) << transcript();
    EXPECT_TRUE(leftoverWorkFolders().empty());
}

TEST_F(BatchConversion, ResultsCensusAndIntermediateFiles) {
    const fs::path input = writeProject("Line.ZEF", sampleProject());
    ASSERT_EQ(runFennick({input.string()}), 0) << transcript();

    // For Line.ZEF the intermediate folder is Line_IBY_IntermediateFiles beside the archive, and
    // it holds a copy of the written unitpro.xef.
    const fs::path intermediate = path("Line_IBY_IntermediateFiles");
    ASSERT_TRUE(fs::is_directory(intermediate));
    EXPECT_TRUE(fs::exists(intermediate / "unitpro.xef"));
    const std::vector<std::string> results = crlfLines(readFile(intermediate / "Line_Results.txt"));
    ASSERT_GE(results.size(), 3u);
    // The results begin and end with a line holding one blank; the found module's line comes
    // second, with its rack and slot spaced exactly as shown.
    EXPECT_EQ(results[0], " ");
    EXPECT_EQ(results[1], " Found a TSXIBY100 (1) at rack = 0   slot = 3");
    // The Created line joins the folder, the stem and _IBY.zef: with the test folder /x it reads
    // Created: /x/Line_IBY.zef.
    EXPECT_TRUE(hasLine(results, "Created: " + (folder() / "Line").string() + "_IBY.zef"));
    EXPECT_TRUE(hasLine(results, "---- IBY100 in Rack 0 Slot 3 ----- "));
    EXPECT_TRUE(hasLine(results, "Replaced 0 READ_STS Module function blocks."));
    EXPECT_EQ(results.back(), " ");

    // The census stays beside the archive.
    const std::vector<std::string> census = crlfLines(readFile(path("Line_PCP.txt")));
    // The census file Line_PCP.txt is read from beside the archive, not from the intermediate
    // folder, and must have exactly four lines here.
    ASSERT_EQ(census.size(), 4u);
    // rfind(prefix, 0) == 0 is a starts-with test, since the search may only begin at index 0; the
    // line numbers after each prefix are left unchecked.
    EXPECT_EQ(census[0].rfind("DFB: Pump_Ctrl (static1) dfb_send_req_count(1) =  1  line = ", 0),
              0u);
    EXPECT_EQ(census[1].rfind("Section: Main (static2) sec_Send_Req_Instance(1) =  1", 0), 0u);
}

// Names Windows takes place the service file's copy under its own name; none stops the run.
TEST_F(BatchConversion, ServiceFileNamesWindowsTakes) {
    // Each name holds a character a shell or a format string treats specially ($, ', %, `); name
    // is a std::string so size and substr work on it.
    for (const std::string name : {"Line$1.svc", "O'Brien.svc", "100%.svc", "a`b.svc"}) {
        SCOPED_TRACE(name);
        ProjectSpec project = sampleProject();
        // The service file is given as a Windows path, and only its base name is expected in the
        // intermediate folder.
        project.modules[0].svcName = "D:\\Svc\\" + name;
        // Roots differ per name so the runs don't share outputs: "Line$1.svc" has 10 characters
        // and starts with L, giving Named10L; "O'Brien.svc" gives Named11O, "100%.svc" Named81,
        // "a`b.svc" Named7a.
        const std::string root = "Named" + std::to_string(name.size()) + name.substr(0, 1);
        const fs::path input = writeProject(root + ".zef", project);
        ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
        EXPECT_TRUE(fs::exists(path(root + "_IBY.zef")));
        EXPECT_TRUE(fs::exists(path(root + "_IBY_IntermediateFiles") / name));
    }
}

TEST_F(BatchConversion, WholeConversionRewritesTheProject) {
    const fs::path input = writeProject("Line.zef", sampleProject());
    ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
    const std::string project = readArchive(path("Line_IBY.zef")).at("unitpro.xef").data;
    EXPECT_EQ(xmlProblem(project, path("tmp")), "");
    const std::vector<std::string> lines = crlfLines(project);
    // The located variable becomes an unlocated WORD with its old address kept as a comment,
    // direct references move to the IBY_DIO_d0_s3 instance, and each communication call takes an
    // IBY_ instance; > stays escaped as &gt; in the XML.
    for (const char* line : {
             "\t\t<variables name=\"Speed\" typeName=\"WORD\">",
             "\t\t\t<comment>%IW0.3.0.5 (Interbus-S)</comment>",
             "\tSpeed := INT_TO_WORD(IBY_DIO_d0_s3.Inputs.IW[5]);    (*  WARNING:  NOT an INT *)",
             "\tIBY_DIO_d0_s3.Outputs.QW[2] := Valve;",
             "IF IBY_DIO_d0_s3.Inputs.IW[7] &gt; 3 THEN Running := TRUE; END_IF;",
             "IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);",
             "IBY_READ_VAR_1(7, 'IBYREADVARIPd0_s3', 3, 1, GEST, TAB);",
             "IBY_WRITE_VAR_DYNAMIC_1(AdrVar,  3, 1, Data, Gest);",
             "  IBY_SEND_REQ_1(5,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);",
         }) {
        EXPECT_TRUE(hasLine(lines, line)) << line;
    }
    // No topologicalAddress attribute may remain anywhere in the converted project.
    EXPECT_EQ(project.find("topologicalAddress"), std::string::npos);
    // projectProblems gets the new archive, the input, the converted module's rack and slot (0 and
    // 3) and the results file; an empty string means it found nothing amiss.
    EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3,
                              path("Line_IBY_IntermediateFiles") / "Line_Results.txt"),
              "");
    const std::vector<std::string> results =
        crlfLines(readFile(path("Line_IBY_IntermediateFiles") / "Line_Results.txt"));
    // Each count line must appear verbatim; a count of 0 is still written, as the CHANNEL line
    // shows.
    for (const char* line : {
             "Converted 1 Topological INPUT variables to unlocated variables.",
             "Converted 1 Topological OUTPUT variables to unlocated variables.",
             "Converted 0 Topological CHANNEL variables.",
             "Replaced 1 direct Topological References.",
             "Replaced 1 Static SEND_REQ function blocks in main sections.",
             "Replaced 1 Static SEND_REQ function blocks in DFBs.",
             "Replaced 1 READ_VAR function blocks.",
             "Replaced 1 Dynamic WRITE_VAR function blocks in main sections.",
         }) {
        EXPECT_TRUE(hasLine(results, line)) << line;
    }
    const std::vector<std::string> inputs =
        crlfLines(readFile(path("Line_IBY_IntermediateFiles") / "Line_INvars_Sort.txt"));
    // The sorted input-variables file holds only the one converted read of Speed, equal to its
    // line in the project.
    EXPECT_EQ(inputs, (std::vector<std::string>{
                          "Speed := INT_TO_WORD(IBY_DIO_d0_s3.Inputs.IW[5]);    (*  WARNING:  "
                          "NOT an INT *)"}));
}

TEST_F(BatchConversion, SecondModuleGetsTheSecondPass) {
    ProjectSpec project = sampleProject();
    // With two modules the run converts slot 3 into Two_IBY.zef, then converts that archive again
    // for slot 5 into Two_IBY_IBY.zef.
    project.modules = {moduleAt(0, 3), moduleAt(0, 5)};
    // A call addressing slot 5, so the second pass has a call of its own to rewrite.
    project.sections[0].lines.push_back("SEND_REQ(ADDR('0.5.0.2'), 1, E, G, R);");
    const fs::path input = writeProject("Two.zef", project);
    ASSERT_EQ(runFennick({input.string()}), 0) << transcript();

    const std::string first = readArchive(path("Two_IBY.zef")).at("unitpro.xef").data;
    const std::string second = readArchive(path("Two_IBY_IBY.zef")).at("unitpro.xef").data;
    // The first pass's project no longer holds the text \1\0.3 but still holds \1\0.5, so it took
    // out only what names slot 3.
    EXPECT_EQ(first.find("\\1\\0.3"), std::string::npos);
    EXPECT_NE(first.find("\\1\\0.5"), std::string::npos);
    EXPECT_EQ(second.find("TSXIBY100"), std::string::npos);
    EXPECT_EQ(xmlProblem(second, path("tmp")), "");
    // Each pass's call has an instance of its own, each declared once.
    const std::vector<std::string> lines = crlfLines(second);
    EXPECT_TRUE(
        hasLine(lines, "IBY_SEND_REQ_1(254,'IBYSENDREQIPd0_s3', 16#31, Emis, Gest, Recp);"));
    EXPECT_TRUE(hasLine(lines, "IBY_SEND_REQ_3(2,'IBYSENDREQIPd0_s5', 1, E, G, R);"));
    // Each name must be declared exactly once inside the data block, so neither pass may declare
    // an instance the other already wrote.
    for (const char* name :
         {"IBY_SEND_REQ_1", "IBY_SEND_REQ_3", "IBY_DIO_d0_s3", "IBY_DIO_d0_s5"}) {
        const std::string declaration = std::string("<variables name=\"") + name + "\"";
        int count = 0;
        bool inDataBlock = false;
        for (const std::string& line : lines) {
            // inDataBlock turns true on the line "\t<dataBlock>" and stays true until
            // "\t</dataBlock>", which itself counts as outside: for lines A, <dataBlock>, X,
            // </dataBlock>, B it runs false, true, true, false, false, so only a match at X
            // counts.
            inDataBlock = (inDataBlock || line == "\t<dataBlock>") && line != "\t</dataBlock>";
            // The bool adds as 0 or 1.
            count += inDataBlock && line.find(declaration) != std::string::npos;
        }
        EXPECT_EQ(count, 1) << name;
    }
    EXPECT_EQ(projectProblems(path("Two_IBY.zef"), input, 0, 3,
                              path("Two_IBY_IntermediateFiles") / "Two_Results.txt"),
              "");
    // The second pass is checked against its own input, the first pass's archive, with slot 5 and
    // the results file named from the stem Two_IBY.
    EXPECT_EQ(projectProblems(path("Two_IBY_IBY.zef"), path("Two_IBY.zef"), 0, 5,
                              path("Two_IBY_IBY_IntermediateFiles") / "Two_IBY_Results.txt"),
              "");
    const std::vector<std::string> secondResults =
        crlfLines(readFile(path("Two_IBY_IBY_IntermediateFiles") / "Two_IBY_Results.txt"));
    EXPECT_TRUE(hasLine(secondResults, " Found a TSXIBY100 (1) at rack = 0   slot = 5"));
    // The whole two-pass run shows a single box, which names only the last archive written.
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "msgbox \"Finished\" \" Created: " + (folder() / "Two").string() +
                            "_IBY_IBY.zef\" icon information -> OK");
    EXPECT_TRUE(leftoverWorkFolders().empty());
}

// The results file of a conversion of "<root>.zef" in the test's folder.
std::vector<std::string> resultsOf(const FennickTest& test, const std::string& root) {
    // For root Line this reads Line_IBY_IntermediateFiles/Line_Results.txt below the test's
    // folder.
    return crlfLines(
        readFile(test.path(root + "_IBY_IntermediateFiles") / (root + "_Results.txt")));
}

// Builds one pin line of a drawn block, indented five tabs: pinLine("inputVariable", "ADR",
// "Route") gives <inputVariable invertedPin="false" formalParameter="ADR"
// effectiveParameter="Route"></inputVariable>.
std::string pinLine(const char* element, const char* formal, const char* actual) {
    return std::string("\t\t\t\t\t<") + element + " invertedPin=\"false\" formalParameter=\"" +
           formal + "\" effectiveParameter=\"" + actual + "\"></" + element + ">";
}

// A data type of one member defined by the project.
void defineType(ProjectSpec& project, const std::string& name, const std::string& member,
                const std::string& type) {
    // Appends five lines to the project's data types: the DDTSource header, the structure tag, the
    // single member, and both closing tags; the version is always 0.01.
    project.dataTypes.insert(
        project.dataTypes.end(),
        {"\t<DDTSource DDTName=\"" + name + "\" version=\"0.01\">", "\t\t<structure>",
         "\t\t\t<variables name=\"" + member + "\" typeName=\"" + type + "\"></variables>",
         "\t\t</structure>", "\t</DDTSource>"});
}

// One case of ConvertedProjectsBuild: what labels the trace, and change edits a fresh sample
// project before it is written.
struct BuildCase {
    const char* what;
    std::function<void(ProjectSpec&)> change;
    std::vector<std::string> resultLines;  // ends of lines the results file holds
    std::vector<std::string> boxTexts;     // texts the final box holds
};

// A block whose address is made at run time may talk to either module: both passes leave it,
// and the final box counts it once.
TEST_F(BatchConversion, ACallLeftForBothModulesIsCountedOnce) {
    ProjectSpec project = sampleProject();
    project.modules = {moduleAt(0, 3), moduleAt(0, 5)};
    // The READ_VAR block's ADR pin is fed by the variable Route, so nothing in the project tells
    // which module it addresses.
    project.sections.push_back(SectionSpec{
        "Drawn",
        "FBD",
        {"\t\t\t<FFBBlock instanceName=\"FBI_4_1\" typeName=\"READ_VAR\">",
         "\t\t\t\t<descriptionFFB execAfter=\"\">", pinLine("inputVariable", "ADR", "Route"),
         "\t\t\t\t</descriptionFFB>", "\t\t\t</FFBBlock>"}});
    const fs::path input = writeProject("Two.zef", project);
    // No command-line argument here: the archive is named in the scripted input given as the
    // second argument.
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    EXPECT_EQ(shown[0].rfind("msgbox \"Finished\" \" Created: ", 0), 0u) << shown[0];
    // The box names the second pass's archive and counts the block once for slot 3, though both
    // passes leave it; \r\n are the box text's line breaks written as escapes.
    EXPECT_NE(shown[0].find("_IBY_IBY.zef\\r\\n\\r\\n WARNING: 1 reference to the IBY100 in rack 0 "
                            "slot 3 is left in the project; the results file names each one "
                            "(WARNING!!!!).\" icon warning"),
              std::string::npos)
        << shown[0];
}

// A drawn block whose start tag a hand edit wrapped before its type, fed by a variable, is left
// as any such block is: named in the results and counted in the box.
TEST_F(BatchConversion, ADrawnBlockWithAWrappedTagIsCounted) {
    ProjectSpec project = sampleProject();
    // The start tag is split over two lines, typeName on the second.
    project.sections.push_back(SectionSpec{
        "Drawn",
        "FBD",
        {"\t\t\t<FFBBlock instanceName=\"FBI_4_1\"", "\t\t\t\ttypeName=\"READ_VAR\">",
         "\t\t\t\t<descriptionFFB execAfter=\"\">", pinLine("inputVariable", "ADR", "Route"),
         "\t\t\t\t</descriptionFFB>", "\t\t\t</FFBBlock>"}});
    const fs::path input = writeProject("Wrapped.zef", project);
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    // With one module the caption is Success, where the two-module run above shows Finished.
    EXPECT_EQ(shown[0].rfind("msgbox \"Success\" \" Created: ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("WARNING: 1 reference to the IBY100 in rack 0 slot 3 is left in the "
                            "project"),
              std::string::npos)
        << shown[0];
    const std::string results =
        readFile(path("Wrapped_IBY_IntermediateFiles") / "Wrapped_Results.txt");
    // The results file names the section that holds the unconverted call.
    EXPECT_NE(results.find("holds a READ_VAR call in 'Drawn'"), std::string::npos) << results;
}

// Projects of shapes the generators do not write convert into projects that build: every type
// used is defined once, every instance declared once, and every reference left to the module
// is named in the results and counted in the final box.
TEST_F(BatchConversion, ConvertedProjectsBuild) {
    const std::vector<BuildCase> cases = {
        {"blocks drawn in a diagram and a rung",
         [](ProjectSpec& project) {
             project.sections.push_back(SectionSpec{
                 "Drawn",
                 "FBD",
                 {"\t\t\t<FFBBlock instanceName=\"FBI_4_1\" typeName=\"READ_VAR\" "
                  "additionnalPinNumber=\"0\" enEnO=\"false\" width=\"11\" height=\"9\">",
                  "\t\t\t\t<descriptionFFB execAfter=\"\">",
                  pinLine("inputVariable", "ADR", "ADDR('0.3.0.7')"),
                  pinLine("inputVariable", "OBJ", "'PMS'"), pinLine("inputVariable", "NUM", "3"),
                  pinLine("inputVariable", "NB", "1"), pinLine("inOutVariable", "GEST", "Gest"),
                  pinLine("outputVariable", "RECP", "Tab"), "\t\t\t\t</descriptionFFB>",
                  "\t\t\t</FFBBlock>"}});
             // Replaces the second section's lines with a rung whose SEND_REQ has EN wired and an
             // ADR naming 0.3.0.SYS on slot 3.
             project.sections[1].lines = {
                 "\t\t\t<FFBBlock instanceName=\"FBI_2_1\" typeName=\"SEND_REQ\" "
                 "additionnalPinNumber=\"0\" enEnO=\"true\" width=\"11\" height=\"9\">",
                 "\t\t\t\t<descriptionFFB execAfter=\"\">",
                 pinLine("inputVariable", "EN", "Go"),
                 pinLine("inputVariable", "ADR", "ADDR('0.3.0.SYS')"),
                 pinLine("inputVariable", "CODE", "16#31"),
                 pinLine("inputVariable", "EMIS", "Emis"),
                 pinLine("inOutVariable", "GEST", "Gest"),
                 pinLine("outputVariable", "RECP", "Recp"),
                 "\t\t\t\t</descriptionFFB>",
                 "\t\t\t</FFBBlock>"};
         },
         {"Replaced 2 READ_VAR function blocks.",
          "Replaced 2 Static SEND_REQ function blocks in main sections."},
         {}},
        {"references no rule converted",
         [](ProjectSpec& project) {
             // Four located declarations on slot 3, in error, module-word and bit forms.
             for (const char* declaration :
                  {"\t\t<variables name=\"Err0\" typeName=\"BOOL\" "
                   "topologicalAddress=\"%I0.3.0.ERR\"></variables>",
                   "\t\t<variables name=\"Faults\" typeName=\"INT\" "
                   "topologicalAddress=\"%MW0.3.MOD.2\"></variables>",
                   "\t\t<variables name=\"ChFlt\" typeName=\"BOOL\" "
                   "topologicalAddress=\"%MW0.3.MOD.2.1\"></variables>",
                   "\t\t<variables name=\"Bit3\" typeName=\"BOOL\" "
                   "topologicalAddress=\"%MW0.3.MOD.2.3\"></variables>"}) {
                 project.declarations.push_back(declaration);
             }
             // References written straight into the code; &gt; is the escaped > as stored in the
             // XML.
             project.sections[0].lines.push_back(
                 "A := %MW0.3.MOD.2.3 OR %I0.3.0.1; %Q0.3.0.2 := %MD0.3.MOD.4 &gt; 0;");
             // This comment names slot 30, not slot 3, and must not be taken for a reference left
             // to the module.
             project.sections[0].lines.push_back("(* %IW0.30.0.5 is another module's *)");
         },
         {"Converted 4 Topological INPUT variables to unlocated variables.",
          " of the converted unitpro.xef still refers to the removed IBY100: %MW0.3.MOD.2.3",
          " of the converted unitpro.xef still refers to the removed IBY100: %I0.3.0.1",
          " of the converted unitpro.xef still refers to the removed IBY100: %Q0.3.0.2",
          " of the converted unitpro.xef still refers to the removed IBY100: %MD0.3.MOD.4"},
         {"WARNING: 5 references to the IBY100 in rack 0 slot 3 are left in the project; the "
          "results file names each one (WARNING!!!!)."}},
        {"diagram and rung blocks whose address is made at run time",
         [](ProjectSpec& project) {
             project.sections.push_back(SectionSpec{
                 "Drawn",
                 "FBD",
                 {"\t\t\t<FFBBlock instanceName=\"FBI_4_1\" typeName=\"READ_VAR\" "
                  "additionnalPinNumber=\"0\" enEnO=\"false\" width=\"11\" height=\"9\">",
                  "\t\t\t\t<descriptionFFB execAfter=\"\">",
                  pinLine("inputVariable", "ADR", "Route"),
                  pinLine("inputVariable", "OBJ", "'PMS'"), pinLine("inputVariable", "NUM", "3"),
                  pinLine("inputVariable", "NB", "1"), pinLine("inOutVariable", "GEST", "Gest"),
                  pinLine("outputVariable", "RECP", "Tab"), "\t\t\t\t</descriptionFFB>",
                  "\t\t\t</FFBBlock>"}});
             // The rung's ADR is linked from an ADDR block: the pin names no parameter.
             project.sections[1].lines = {
                 "\t\t\t<FFBBlock instanceName=\"FBI_2_1\" typeName=\"SEND_REQ\" "
                 "additionnalPinNumber=\"0\" enEnO=\"true\" width=\"11\" height=\"9\">",
                 "\t\t\t\t<descriptionFFB execAfter=\"\">",
                 "\t\t\t\t\t<inputVariable invertedPin=\"false\" formalParameter=\"ADR\">"
                 "</inputVariable>",
                 pinLine("inputVariable", "CODE", "16#31"),
                 pinLine("inputVariable", "EMIS", "Emis"),
                 pinLine("inOutVariable", "GEST", "Gest"),
                 pinLine("outputVariable", "RECP", "Recp"),
                 "\t\t\t\t</descriptionFFB>",
                 "\t\t\t</FFBBlock>"};
         },
         {" holds a READ_VAR call in 'Drawn' that was not converted: its address may name the "
          "removed IBY100.",
          " holds a SEND_REQ call in 'Rungs' that was not converted: its address may name the "
          "removed IBY100."},
         {"WARNING: 2 references to the IBY100 in rack 0 slot 3 are left in the project; the "
          "results file names each one (WARNING!!!!)."}},
        {"double words and channels no rule converted",
         [](ProjectSpec& project) {
             // Double words (%ID, %QD) and a channel passed to READ_STS; each must be named in the
             // results and counted in the box.
             project.declarations.push_back(
                 "\t\t<variables name=\"Count\" typeName=\"DINT\" "
                 "topologicalAddress=\"%ID0.3.0.10\"></variables>");
             project.sections[0].lines.push_back("Total := %QD0.3.0.4; READ_STS(%CH0.3.0);");
         },
         {" of the converted unitpro.xef still refers to the removed IBY100: %ID0.3.0.10",
          " of the converted unitpro.xef still refers to the removed IBY100: %QD0.3.0.4",
          " of the converted unitpro.xef still refers to the removed IBY100: %CH0.3.0"},
         {"WARNING: 3 references to the IBY100 in rack 0 slot 3 are left in the project; the "
          "results file names each one (WARNING!!!!)."}},
        {"exactly one reference left",
         [](ProjectSpec& project) {
             // A single reference: the box must use the singular form, "1 reference ... is left".
             project.sections[0].lines.push_back("Total := %MD0.3.MOD.4;");
         },
         {" of the converted unitpro.xef still refers to the removed IBY100: %MD0.3.MOD.4"},
         {"WARNING: 1 reference to the IBY100 in rack 0 slot 3 is left in the project; the "
          "results file names each one (WARNING!!!!)."}},
        {"a type whose name holds a generated name",
         [](ProjectSpec& project) { defineType(project, "T_IBY_DIO_OUTPUTS", "Q", "WORD"); },
         {},
         {}},
        {"a generated name the project defines",
         [](ProjectSpec& project) {
             // The project brings its own IBY_Config_Node; both the results and the box must say
             // the project's definition is used.
             defineType(project, "IBY_Config_Node", "Segment_Number", "BYTE");
         },
         {"  WARNING!!!!  The project defines IBY_Config_Node itself: the generated "
          "IBY_Config_Node is not written, and the generated types and blocks use the project's."},
         {"WARNING: The project defines IBY_Config_Node itself; the generated types and blocks use "
          "the project's."}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectSpec project = sampleProject();
        c.change(project);
        // Clearing the intermediate folder before each case means the results read below come from
        // this case's run alone.
        fs::remove_all(path("Line_IBY_IntermediateFiles"));
        const fs::path input = writeProject("Line.zef", project);
        ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();
        const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
        EXPECT_EQ(projectProblems(path("Line_IBY.zef"), input, 0, 3, results), "");
        const std::vector<std::string> lines = resultsOf(*this, "Line");
        for (const std::string& end : c.resultLines) {
            // A line matches when it ends with the expected text: for an end of 2 characters and a
            // line of 10, compare checks characters 8 and 9; the size check comes first so the
            // start index cannot underflow.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.size() >= end.size() &&
                       line.compare(line.size() - end.size(), end.size(), end) == 0;
            })) << end;
        }
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << transcript();
        EXPECT_EQ(shown[0].rfind("msgbox \"Success\" \" Created: ", 0), 0u) << shown[0];
        for (const std::string& text : c.boxTexts) {
            // Each box text must follow an escaped blank line, \r\n\r\n and one space.
            EXPECT_NE(shown[0].find("\\r\\n\\r\\n " + text), std::string::npos) << shown[0];
        }
        // A case with box texts expects the warning icon, one without expects the information
        // icon.
        EXPECT_NE(shown[0].find(c.boxTexts.empty() ? "icon information" : "icon warning"),
                  std::string::npos)
            << shown[0];
    }
}

// A failure case: prepare writes the input archive and any obstacle for the fixture, caption is
// the box title and textStart the start of its text; an empty textStart checks the caption alone.
struct Refusal {
    const char* what;
    std::function<void(FennickTest&, const fs::path&)> prepare;
    const char* caption;
    const char* textStart;
};

enum class Utf16 { LittleEndianMarked, BigEndianMarked, LittleEndian };

// The sample project (all ASCII) written in UTF-16, as an editor saves it.
void writeUtf16Archive(const fs::path& archive, Utf16 form) {
    // The sample is ASCII, so each character becomes its UTF-16 code unit by adding a zero byte:
    // 'A' is A then 0 little-endian, 0 then A big-endian; the standard marks FF FE and FE FF open
    // the marked forms.
    const std::string text = crlfText(projectLines(sampleProject()));
    std::string wide = form == Utf16::LittleEndianMarked ? "\xFF\xFE"
                       : form == Utf16::BigEndianMarked  ? "\xFE\xFF"
                                                         : "";
    for (const char c : text) {
        if (form == Utf16::BigEndianMarked) {
            wide += '\0';
            wide += c;
        } else {
            wide += c;
            wide += '\0';
        }
    }
    // Every other entry stays as in the sample; only unitpro.xef carries the UTF-16 text.
    std::map<std::string, std::string> entries = sampleExtraEntries();
    entries["unitpro.xef"] = wide;
    writeArchive(archive, entries);
}

TEST_F(BatchConversion, FailuresEndWithAClearErrorAndTouchNothing) {
    // Every case writes its archive at this same path, replacing the one before.
    const fs::path input = path("Line.zef");
    const std::vector<Refusal> refusals = {
        {"three modules",
         [](FennickTest&, const fs::path& archive) {
             ProjectSpec project = sampleProject();
             project.modules = {moduleAt(0, 3), moduleAt(0, 4), moduleAt(0, 5)};
             writeProjectArchive(archive, project);
         },
         "Too many IBY100", "ERROR: File '"},
        {"no module",
         [](FennickTest&, const fs::path& archive) {
             ProjectSpec project = sampleProject();
             project.modules.clear();
             writeProjectArchive(archive, project);
         },
         "Missing IBY100", "ERROR: File '"},
        {"project file in UTF-16 with its byte-order mark",
         [](FennickTest&, const fs::path& archive) {
             writeUtf16Archive(archive, Utf16::LittleEndianMarked);
         },
         "ERROR", "ERROR: The project file is written in UTF-16 (unitpro.xef of "},
        {"project file in UTF-16 big-endian",
         [](FennickTest&, const fs::path& archive) {
             writeUtf16Archive(archive, Utf16::BigEndianMarked);
         },
         "ERROR", "ERROR: The project file is written in UTF-16 (unitpro.xef of "},
        {"project file in UTF-16 without a mark",
         [](FennickTest&, const fs::path& archive) {
             writeUtf16Archive(archive, Utf16::LittleEndian);
         },
         "ERROR", "ERROR: The project file is written in UTF-16 (unitpro.xef of "},
        {"no unitpro.xef",
         [](FennickTest&, const fs::path& archive) { writeArchive(archive, sampleExtraEntries()); },
         "ERROR", ""},
        {"not an archive",
         [](FennickTest&, const fs::path& archive) { std::ofstream(archive) << "plain text"; },
         "ERROR", "Can't open archive "},
        {"output held by a folder",
         [](FennickTest& test, const fs::path& archive) {
             writeProjectArchive(archive, sampleProject());
             // The folder under Line_IBY.zef keeps it non-empty, so the new archive cannot take
             // its place.
             fs::create_directories(test.path("Line_IBY.zef") / "held");
         },
         "ERROR", "Can't write "},
        // The intermediate folder goes in place before the new archive: when it cannot, no
        // new archive appears either.
        {"intermediate folder blocked",
         [](FennickTest& test, const fs::path& archive) {
             writeProjectArchive(archive, sampleProject());
             // A plain file sits where the intermediate folder must go.
             std::ofstream(test.path("Line_IBY_IntermediateFiles")) << "a file of mine";
         },
         "ERROR", "Can't create folder "},
        // The last step fails after some outputs are in place: they are taken back.
        {"an output's place held by a folder",
         [](FennickTest& test, const fs::path& archive) {
             writeProjectArchive(archive, sampleProject());
             // Line_Results.txt becomes a non-empty folder inside the intermediate folder, so the
             // results file cannot be put in place late in the run.
             fs::create_directories(test.path("Line_IBY_IntermediateFiles") / "Line_Results.txt" /
                                    "held");
         },
         "ERROR", "Can't write "},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // The previous case may have left a folder at Line_IBY.zef; remove_all takes folders and
        // files alike and does nothing when the path is absent.
        fs::remove_all(path("Line_IBY.zef"));
        refusal.prepare(*this, input);
        // The user's own folder and zip of the derived names are never used or removed.
        fs::create_directories(path("Line"));
        std::ofstream(path("Line") / "notes.txt") << "mine";
        std::ofstream(path("Line.zip")) << "my zip";
        // tree() is taken after all preparation, so anything the run adds, removes or leaves
        // behind shows as a difference.
        const std::vector<std::string> before = tree();
        const std::string archiveBefore = readFile(input);

        EXPECT_EQ(runFennick({input.string()}), 1);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << transcript();
        // The box line starts with msgbox, the caption in quotes, a blank, then a quote and the
        // expected text start.
        const std::string head =
            std::string("msgbox \"") + refusal.caption + "\" \"" + refusal.textStart;
        EXPECT_EQ(shown[0].rfind(head, 0), 0u) << shown[0];
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(readFile(input), archiveBefore);
        EXPECT_EQ(readFile(path("Line") / "notes.txt"), "mine");
        EXPECT_TRUE(leftoverWorkFolders().empty());
        // Clears this case's blocker or leftovers so the next case starts from the same state.
        fs::remove_all(path("Line_IBY_IntermediateFiles"));
    }
}

// The boxes and the report name the files where the user finds them: the archive, its entry,
// the outputs in their folders; never the program's work folder, whose random name is gone by
// the time the user reads it, nor a place where a file never is.
TEST_F(BatchConversion, MessagesNameFilesWhereTheUserFindsThem) {
    const std::string archive = path("Line.zef").string();
    // Work folders are named fennick- and more under tmp; no message may name one.
    const std::string workFolders = path("tmp").string() + "/fennick-";
    ProjectSpec noModule = sampleProject();
    noModule.modules.clear();
    writeProject("Line.zef", noModule);
    EXPECT_EQ(runFennick({archive}), 1);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"msgbox \"Missing IBY100\" \"ERROR: File '" + archive +
                                       "' does not contain at least one TSXIBY100 "
                                       "Module!\" icon stop -> OK"});

    // The module is there, but not in the form the conversion takes: the box says where.
    std::vector<std::string> lines = projectLines(sampleProject());
    // The edit below needs the module header as a line of its own; the ASSERT stops the test if it
    // is missing.
    const auto header =
        std::find(lines.begin(), lines.end(), "\t\t\t<moduleATS moduleName=\"IBY100\">");
    ASSERT_NE(header, lines.end());
    const long named = static_cast<long>(header - lines.begin()) + 1;
    *header += (header + 1)->substr(3);
    lines.erase(header + 1);
    std::map<std::string, std::string> entries = sampleExtraEntries();
    entries["unitpro.xef"] = crlfText(lines);
    ASSERT_TRUE(writeArchive(path("Line.zef"), entries));
    EXPECT_EQ(runFennick({archive}), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("msgbox \"Missing IBY100\" \"ERROR: File '" + archive + "': line " +
                                   std::to_string(named) +
                                   " of its unitpro.xef names a TSXIBY100, but no module",
                               0),
              0u)
        << boxes()[0];

    // An archive without unitpro.xef: the box must name the archive itself.
    writeArchive(path("Line.zef"), sampleExtraEntries());
    EXPECT_EQ(runFennick({archive}), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "msgbox \"ERROR\" \"" + archive + " has no entry unitpro.xef\" icon stop -> OK");

    writeProject("Line.zef", sampleProject());
    // A successful scripted run; its transcript holds the report, with line breaks as the escaped
    // text \r\n.
    EXPECT_EQ(runFennick({}, "menu 100\nfile \"" + archive + "\"\n"), 0);
    const std::string text = transcript();
    const std::string intermediate = path("Line_IBY_IntermediateFiles").string();
    // The report names the project entry inside the archive and the outputs under the intermediate
    // folder, never under the work folder.
    for (const std::string& named : {
             "\\r\\n xefReadFilename = 'unitpro.xef of " + archive + "'",
             "\\r\\n xefWriteFilename = '" + intermediate + "/unitpro.xef'",
             "\\r\\n INvarfilename = '" + intermediate + "/Line_INvars.txt'",
             "\\r\\n Resultsfilename = '" + intermediate + "/Line_Results.txt'",
         }) {
        EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
    }
    // Every file the report names in the archive's folder is there (zeffilename is the stem
    // of the names, no file).
    int checked = 0;
    // Walks each " = '" followed by the test folder; at + 4 skips those four characters, and the
    // name runs to the next quote, so " = '/x/Line_PCP.txt'" yields /x/Line_PCP.txt.
    for (std::size_t at = text.find(" = '" + folder().string()); at != std::string::npos;
         at = text.find(" = '" + folder().string(), at + 1)) {
        const std::size_t start = at + 4;
        const std::string named = text.substr(start, text.find('\'', start) - start);
        if (named != path("Line").string()) {
            EXPECT_TRUE(fs::exists(named)) << named;
            ++checked;
        }
    }
    // At least seven named files must have been found and checked.
    EXPECT_GE(checked, 7);
    EXPECT_EQ(text.find(workFolders), std::string::npos) << text;
}

TEST_F(BatchConversion, NoWorkFolderEndsTheConversionNotTheProgram) {
    const fs::path input = writeProject("Line.zef", sampleProject());
    // A regular file where TMPDIR will point, so the program cannot make its work folder there.
    std::ofstream(path("tmp/not-a-folder")) << "x";
    ::setenv("TMPDIR", path("tmp/not-a-folder").c_str(), 1);
    const int code = runFennick({input.string()});
    ::setenv("TMPDIR", path("tmp").c_str(), 1);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(boxes().size(), 1u);
    // The failed run leaves no output archive.
    EXPECT_FALSE(fs::exists(path("Line_IBY.zef")));
    // The same process converts the next archive as usual.
    EXPECT_EQ(runFennick({input.string()}), 0) << transcript();
}

TEST_F(BatchConversion, ExitCodesOfTheProgram) {
    const fs::path input = writeProject("Plant Line.zef", sampleProject());
    const std::string program = FENNICK_EXECUTABLE;
    // Each shell command starts with this assignment, so the variable is set for the program's
    // process only; its value is single-quoted for the shell.
    const std::string environment = "CALVENTO_UI_TRANSCRIPT='" + path("tmp/ui.txt").string() + "' ";
    // A path with a blank arrives as one argument or as several: both name the same archive.
    EXPECT_EQ(std::system(
                  (environment + "'" + program + "' '" + input.string() + "' >/dev/null").c_str()),
              0);
    EXPECT_TRUE(fs::exists(path("Plant Line_IBY.zef")));
    // The archive path is left unquoted, so the shell splits it at the blank into .../Plant and
    // Line.zef, two arguments that must still name the one archive.
    EXPECT_EQ(std::system((environment + "'" + program + "' " + (folder() / "Plant").string() +
                           " Line.zef >/dev/null")
                              .c_str()),
              0);
    const int failed = std::system(
        (environment + "'" + program + "' '" + path("missing.zef").string() + "' >/dev/null")
            .c_str());
    // std::system returns a wait status; WIFEXITED checks the program ended normally and
    // WEXITSTATUS extracts its exit code, expected to be 1 for the missing archive.
    EXPECT_TRUE(WIFEXITED(failed));
    EXPECT_EQ(WEXITSTATUS(failed), 1);
}

}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {

// Two archives dropped on the program together: each is converted in turn, the one whose name
// has a blank as well.
TEST_F(BatchConversion, TwoArchivesAreConvertedInTurn) {
    const fs::path first = writeProject("Line A.zef", sampleProject());
    const fs::path second = writeProject("Line_B.zef", sampleProject());
    // Both archives are given in one run.
    ASSERT_EQ(runFennick({first.string(), second.string()}), 0) << transcript();
    EXPECT_TRUE(fs::exists(path("Line A_IBY.zef")));
    EXPECT_TRUE(fs::exists(path("Line_B_IBY.zef")));
    EXPECT_EQ(transcript().find("Can't read archive"), std::string::npos) << transcript();
}

}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {

// The bytes of every file below the folder, by name.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Folders map to "<folder>" so an empty folder added or removed still shows; names are
        // relative to the folder given.
        files[name] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
    }
    return files;
}

// A re-run that fails while it puts its outputs in place (here: its results file cannot take
// the place of a folder the user put there) leaves the earlier run's census, intermediate files
// and archive as they were: what it replaced goes back.
TEST_F(BatchConversion, AFailedReRunLeavesTheEarlierRunsFiles) {
    const fs::path input = writeProject("Line.zef", sampleProject());
    ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
    const fs::path results = path("Line_IBY_IntermediateFiles") / "Line_Results.txt";
    // The earlier run's results file is replaced by a user's non-empty folder at its place.
    fs::remove(results);
    fs::create_directories(results / "mine");
    std::ofstream(results / "mine" / "notes.txt") << "mine";
    fs::create_directories(path("tmp"));
    ProjectSpec changed = sampleProject();
    // A changed project, so the re-run's outputs would differ from the earlier run's and any it
    // left in place would show.
    changed.sections[0].lines.push_back("SEND_REQ(ADDR('0.3.0.9'), 16#31, Emis, Gest, Recp);");
    ASSERT_TRUE(writeProjectArchive(input, changed));
    // Taken after every change, so it holds the earlier run's census, intermediate files and
    // archive plus the user's folder.
    std::map<std::string, std::string> before = folderFiles(folder());
    EXPECT_EQ(runFennick({input.string()}), 1);
    std::map<std::string, std::string> after = folderFiles(folder());
    // The temporary folder is the program's, not the user's.
    for (auto* files : {&before, &after}) {
        for (auto it = files->begin(); it != files->end();) {
            // erase returns the next iterator, so the loop advances whether or not the entry is
            // dropped.
            it = it->first.rfind("tmp", 0) == 0 ? files->erase(it) : std::next(it);
        }
    }
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {

// A second module the second pass cannot convert fails the whole run: the first pass's archive,
// census and intermediate files go, an earlier run's good output stays as it was, and the box
// says what is where.
TEST_F(BatchConversion, AFailedSecondPassLeavesTheFolderAsFound) {
    struct Row {
        const char* name;
        bool earlierRun;
    };
    // Runs once in an empty folder and once where an earlier one-module run has left Two_IBY.zef
    // and its files.
    for (const Row& row : {Row{"fresh folder", false}, Row{"earlier run's output", true}}) {
        SCOPED_TRACE(row.name);
        emptyFolder();
        const fs::path input = path("Two.zef");
        if (row.earlierRun) {
            ASSERT_TRUE(writeProjectArchive(input, sampleProject()));
            ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
            ASSERT_TRUE(fs::exists(path("Two_IBY.zef")));
        }
        ProjectSpec project = sampleProject();
        project.modules = {moduleAt(0, 3), moduleAt(0, 4)};
        // The second module gets service words of its own, which the second pass cannot convert.
        project.modules[1].serviceWords = std::vector<uint16_t>{0x0307, 0x0007};
        ASSERT_TRUE(writeProjectArchive(input, project));
        // The temporary folder is the program's, not the user's; a file is told by its
        // bytes' hash, so that a difference reads as names.
        const auto userFiles = [this] {
            std::map<std::string, std::size_t> files;
            for (const auto& [name, bytes] : folderFiles(folder())) {
                if (name.rfind("tmp", 0) != 0) {
                    files[name] = std::hash<std::string>{}(bytes);
                }
            }
            return files;
        };
        const std::map<std::string, std::size_t> before = userFiles();
        // The exit code is not checked here; the folder and the box are.
        runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n");
        EXPECT_EQ(userFiles(), before);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << transcript();
        // The box must name the first pass's archive and say the input's folder is as the run
        // found it.
        EXPECT_NE(shown[0].find("This failure is the second pass's, over " +
                                path("Two_IBY.zef").string() +
                                ", which the first pass had written with one IBY100 converted. "
                                "The first pass's files are taken back: no IBY100 was converted, "
                                "and the folder of " +
                                input.string() + " is as the run found it."),
                  std::string::npos)
            << shown[0];
    }
}

}  // namespace
}  // namespace fennick_test
