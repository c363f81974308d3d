// Blocks drawn in diagrams and rungs go to the module in their own rack: a block addressed to
// another rack's module in the same slot is not the converted module's.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "loop_fixture.h"
#include "project_builder.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

// One pin line of a drawn block, at the indentation used inside FFBBlock; `element` chooses the
// input, in-out or output form.
std::string pinLine(const std::string& element, const std::string& formal,
                    const std::string& actual) {
    return "\t\t\t\t\t<" + element + " invertedPin=\"false\" formalParameter=\"" + formal +
           "\" effectiveParameter=\"" + actual + "\"></" + element + ">";
}

// A READ_VAR block drawn with its address wired to ADDR('<address>').
std::vector<std::string> readVarBlock(const std::string& instance, const std::string& address) {
    // The block's address pin holds the given address, and its other pins are wired to fixed
    // values. Each line is also looked for whole in the unconverted output, so its text must match
    // the converter's output exactly.
    return {"\t\t\t<FFBBlock instanceName=\"" + instance +
                "\" typeName=\"READ_VAR\" additionnalPinNumber=\"0\" enEnO=\"false\">",
            pinLine("inputVariable", "ADR", "ADDR('" + address + "')"),
            pinLine("inputVariable", "OBJ", "'PMS'"),
            pinLine("inputVariable", "NUM", "3"),
            pinLine("inputVariable", "NB", "1"),
            pinLine("inOutVariable", "GEST", "Gest"),
            pinLine("outputVariable", "RECP", "Tab"),
            "\t\t\t</FFBBlock>"};
}

struct RackCase {
    const char* language;
    const char* address;  // the block's
    bool converted;       // by the module in rack 1 slot 3
};

// Used by Google Test to print the row when a test fails.
void PrintTo(const RackCase& c, std::ostream* os) {
    *os << c.language << " block at " << c.address;
}

class DrawnBlockRack : public ::testing::TestWithParam<RackCase> {};

TEST_P(DrawnBlockRack, IsConvertedOnlyForTheModuleInItsRack) {
    const RackCase& c = GetParam();
    ProjectSpec project = sampleProject();
    // A single module, at rack 1 slot 3, so the run's module is the one every row is judged
    // against.
    project.modules = {moduleAt(1, 3)};
    project.sections = {SectionSpec{"Drawn", c.language, readVarBlock("FBI_3", c.address)}};
    const LoopRun run = runLoop(projectLines(project));
    // The streamed text is evaluated only when the assertion fails, that is, only when failure is
    // set, so the dereference never meets an empty failure.
    ASSERT_FALSE(run.failure) << run.failure->text;
    ASSERT_EQ(run.module.rack, 1);
    // The per-section counts are summed, so the test does not depend on which IN section receives
    // the block.
    int converted = 0;
    for (const int count : run.counters.inSections) {
        converted += count;
    }
    if (c.converted) {
        EXPECT_EQ(converted, 1);
        // The converted block is renamed and retyped; its IBSIP pin names a value ending in d1_s3,
        // matching the module at rack 1 slot 3, and its Target pin takes 7, the last part of the
        // address 1.3.0.7.
        EXPECT_GE(run.indexOf("\t\t\t<FFBBlock instanceName=\"IBY_READ_VAR_1\" "
                              "typeName=\"IBY_READ_VAR\" additionnalPinNumber=\"0\" "
                              "enEnO=\"false\">"),
                  0);
        EXPECT_GE(run.indexOf(pinLine("inputVariable", "IBSIP", "'IBYREADVARIPd1_s3'")), 0);
        EXPECT_GE(run.indexOf(pinLine("inputVariable", "Target", "7")), 0);
    } else {
        EXPECT_EQ(converted, 0);
        // An unconverted block must come through with every original line intact.
        for (const std::string& line : readVarBlock("FBI_3", c.address)) {
            EXPECT_GE(run.indexOf(line), 0) << line;
        }
    }
}

// Each language is tried against the module's own rack and slot, against another rack (0 and 2)
// and, in LD, against another slot (4).
INSTANTIATE_TEST_SUITE_P(
    Table, DrawnBlockRack,
    ::testing::Values(RackCase{"FBD", "1.3.0.7", true}, RackCase{"LD", "1.3.0.7", true},
                      RackCase{"FBD", "0.3.0.7", false}, RackCase{"LD", "0.3.0.7", false},
                      RackCase{"FBD", "2.3.0.7", false}, RackCase{"LD", "1.4.0.7", false}));

class TwoRacks : public FennickTest {};

// Two modules in the same slot of two racks: each pass converts the blocks of its own module
// only, and the project of each pass builds.
TEST_F(TwoRacks, EachPassConvertsItsOwnModulesBlocks) {
    // Both drawn languages go through the same two passes.
    for (const char* language : {"FBD", "LD"}) {
        SCOPED_TRACE(language);
        ProjectSpec project = sampleProject();
        project.modules = {moduleAt(0, 3), moduleAt(1, 3)};
        // FBI_1 is addressed to the rack 0 module and FBI_2 to the rack 1 module, both in slot 3.
        std::vector<std::string> blocks = readVarBlock("FBI_1", "0.3.0.7");
        const std::vector<std::string> second = readVarBlock("FBI_2", "1.3.0.5");
        blocks.insert(blocks.end(), second.begin(), second.end());
        project.sections.push_back(SectionSpec{"Drawn", language, blocks});
        const std::string root = std::string("Two") + language;
        const fs::path input = writeProject(root + ".zef", project);
        // The first pass converts the module at rack 0 slot 3. Only FBI_1 becomes d0_s3, and FBI_2
        // keeps its ADDR wiring.
        ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
        const fs::path first = path(root + "_IBY.zef");
        EXPECT_EQ(projectProblems(first, input, 0, 3,
                                  path(root + "_IBY_IntermediateFiles") / (root + "_Results.txt")),
                  "");
        std::string text = readArchive(first).at("unitpro.xef").data;
        EXPECT_NE(text.find("'IBYREADVARIPd0_s3'"), std::string::npos);
        EXPECT_EQ(text.find("'IBYREADVARIPd1_s3'"), std::string::npos);
        EXPECT_NE(text.find("ADDR('1.3.0.5')"), std::string::npos);

        // The second pass runs on the first pass's output, so the names gain a second _IBY, and
        // the results file takes the first output's stem.
        ASSERT_EQ(runFennick({first.string()}), 0) << transcript();
        const fs::path both = path(root + "_IBY_IBY.zef");
        EXPECT_EQ(projectProblems(
                      both, first, 1, 3,
                      path(root + "_IBY_IBY_IntermediateFiles") / (root + "_IBY_Results.txt")),
                  "");
        text = readArchive(both).at("unitpro.xef").data;
        EXPECT_NE(text.find("'IBYREADVARIPd0_s3'"), std::string::npos);
        EXPECT_NE(text.find("'IBYREADVARIPd1_s3'"), std::string::npos);
        // After both passes, no block is left wired through ADDR.
        EXPECT_EQ(text.find("ADDR("), std::string::npos);
    }
}

}  // namespace
}  // namespace fennick_test
