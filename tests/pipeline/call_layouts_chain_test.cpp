// The layouts of communication calls and module words Fennick now converts or names, taken the
// whole way: Fennick, the migration to M580 (make_sample_m580 --from-iby's road), Vornick. The
// project each program leaves builds: every type defined once, every instance declared once, and
// no reference to the removed module left without its warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/converter/project_definitions.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace {

namespace fs = std::filesystem;
using fennick_test::ProjectSpec;
using Lines = std::vector<std::string>;

class CallLayoutsChain : public pipeline_test::PipelineTest {};

TEST_F(CallLayoutsChain, EveryNewLayoutGoesThroughBothPrograms) {
    // Each pass sets the module's kw1 word count, so the module-word lines at the end of the
    // section are built from that value.
    for (const int words : {242, 128}) {
        SCOPED_TRACE(words);
        ProjectSpec project = fennick_test::sampleProject();
        project.modules[0].kw1 = static_cast<uint16_t>(words);
        // Declares the module variable that the READ_STS(IbsMod) line reads, located at the
        // channel address of slot 3.
        project.declarations.push_back(
            "\t\t<variables name=\"IbsMod\" typeName=\"T_COM_IBS_242\" "
            "topologicalAddress=\"%CH0.3.0\"></variables>");
        project.sections[0].lines = {
            "(* new layouts *)",
            "READ_VAR(ADR := ADDR('0.3.0.7'), OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, "
            "RECP => Tab);",
            "SEND_REQ (ADDR('0.3.0.5'), 16#31, Emis, Gest, Recp);",
            "WRITE_VAR(ADDR(&apos;0.3.0.4&apos;), &apos;PMS&apos;, 3, 1, Data, Gest);",
            "READ_VAR (ADR := ADDR('0.3.0.9') (*ANY_ARRAY_INT*),",
            "          OBJ := 'PMS', NUM := 3, NB := 1, GEST := Gest, RECP => Tab);",
            "READ_STS(IbsMod);",
            "Faults := %IW0.3.0." + std::to_string(words + 2) + ";",
            "Reserved := %IW0.3.0." + std::to_string(words) + ".1;",
        };
        // The name differs per pass, so the 242 and 128 runs never share archives or transcripts.
        const std::string root = "Line" + std::to_string(words);
        const fs::path premium = writeProject(root + ".zef", project);
        ASSERT_EQ(runProgram(FENNICK_EXECUTABLE, {premium.string()}, "", "fennick" + root), 0)
            << programTranscript("fennick" + root);
        // Fennick writes its result beside the input under the same root with an "_IBY" suffix.
        const fs::path converted = path(root + "_IBY.zef");
        EXPECT_EQ(projectProblems(converted, premium, 0, 3,
                                  path(root + "_IBY_IntermediateFiles") / (root + "_Results.txt")),
                  "");

        const fs::path m580 = path(root + "_M580.zef");
        // One PMEDWL module stands at rack 0, slot 3, where the Premium module was. Its IP address
        // is the one the converted call must carry.
        const std::vector<m580_test::Module> modules = {[] {
            m580_test::Module module;
            module.rack = 0;
            module.slot = 3;
            module.dtmName = "PMEDWL_A";
            module.dtmId = "1";
            module.ipAddress = "192.168.10.3";
            return module;
        }()};
        ASSERT_NO_THROW(m580_test::migrateArchive(converted, m580, modules));
        // Vornick takes no arguments. It reads a script on standard input that picks menu 100 and
        // then names the M580 archive.
        ASSERT_EQ(runProgram(VORNICK_EXECUTABLE, {}, "menu 100\nfile \"" + m580.string() + "\"\n",
                             "vornick" + root),
                  0);
        const fs::path ibs = path(root + "_M580_IBS.zef");
        ASSERT_TRUE(fs::exists(ibs)) << programTranscript("vornick" + root);
        const auto m580Entries = fennick_test::readArchive(m580);
        const std::string text = fennick_test::readArchive(ibs).at("unitpro.xef").data;
        EXPECT_EQ(fennick_test::xmlProblem(text, path("tmp")), "");
        // Definitions Vornick added are checked against the M580 project it was given.
        EXPECT_EQ(m580_test::addedDefinitionFaults(text, m580Entries.at("unitpro.xef").data,
                                                   path("tmp"), {"DATA_EXCH"}),
                  std::vector<std::string>{});
        const Lines lines = fennick_test::crlfLines(text);
        // The call by name reaches the module's address on the generated block's pins.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("(Target := 7, IBSIP := '192.168.10.3', Index := 3") !=
                   std::string::npos;
        }));
        // The second alternative accepts any device variable prefix before ".Module.Status244".
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Faults := PMEDWL_A.Module.Status244;") != std::string::npos ||
                   line.find(".Module.Status244;") != std::string::npos;
        }));
    }
}

}  // namespace
