// A user's variable or section named as a generated one, in the same letters or in others: the
// programming tool takes both for one name, so each is reported in the results and the final
// box, as a type the project defines itself is. Names that only start alike stay unreported.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "test_name.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

struct Clash {
    const char* what;
    std::string declaration;  // a data-block line; empty: none
    std::string section;      // a section's name; empty: none
    std::string reported;     // the user's spelling the box names; empty: nothing reported
    std::string generated;
};

void PrintTo(const Clash& c, std::ostream* os) {
    *os << c.what;
}

class NameClashes : public FennickTest, public ::testing::WithParamInterface<Clash> {};

TEST_P(NameClashes, AreReportedAsTheTypeClashesAre) {
    const Clash& c = GetParam();
    ProjectSpec project = sampleProject();
    if (!c.declaration.empty()) {
        project.declarations.push_back(c.declaration);
    }
    if (!c.section.empty()) {
        project.sections.push_back(SectionSpec{c.section, "ST", {"(* mine *)"}});
        project.mastSections.push_back(c.section);
    }
    const fs::path input = writeProject("Line.zef", project);
    ASSERT_EQ(runFennick({}, "menu 100\nfile \"" + input.string() + "\"\n"), 0) << transcript();
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    const std::string results = readFile(path("Line_IBY_IntermediateFiles") / "Line_Results.txt");
    if (c.reported.empty()) {
        EXPECT_EQ(shown[0].find("beside the generated"), std::string::npos) << shown[0];
        EXPECT_EQ(results.find("beside the generated"), std::string::npos) << results;
        return;
    }
    const std::string notice = "WARNING: The project declares " + c.reported +
                               " beside the generated " + c.generated +
                               ", one name in any letter case; rename the project's.";
    EXPECT_NE(shown[0].find(notice), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("icon warning"), std::string::npos) << shown[0];
    EXPECT_NE(results.find("  WARNING!!!!  The project declares " + c.reported +
                           " beside the generated " + c.generated),
              std::string::npos)
        << results;
}

std::string variable(const std::string& name) {
    return "\t\t<variables name=\"" + name + "\" typeName=\"INT\"></variables>";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameClashes,
    ::testing::Values(
        Clash{"variable in other letters", variable("iby_dio_d0_s3"), "", "iby_dio_d0_s3",
              "IBY_DIO_d0_s3"},
        Clash{"variable in the same letters", variable("IBY_Manage_d0_s3"), "", "IBY_Manage_d0_s3",
              "IBY_Manage_d0_s3"},
        Clash{"variable in single quotes",
              "\t\t<variables typeName='INT' name='Iby_Dio_D0_S3'></variables>", "",
              "Iby_Dio_D0_S3", "IBY_DIO_d0_s3"},
        Clash{"section in other letters", "", "iby_in_d0_s3", "iby_in_d0_s3", "IBY_IN_d0_s3"},
        Clash{"a name that only starts alike", variable("IBY_DIO_d0_s3_Copy"), "", "", ""},
        Clash{"another module's name", variable("iby_dio_d0_s4"), "", "", ""}),
    [](const ::testing::TestParamInfo<Clash>& info) {
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
}  // namespace fennick_test
