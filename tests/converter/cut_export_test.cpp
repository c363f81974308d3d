// A project file cut short, as an export stopped midway or an archive copied in part leaves it:
// Vornick says that the project ends early and makes nothing, instead of a "Success" over a
// project that no XML parser reads, or a check's complaint about what the cut took away.

#include <gtest/gtest.h>

#include "tests/converter/conversion_fixture.h"
#include "tests/converter/fennick_template_lines.h"
#include "tests/converter/m580_project.h"

namespace {

namespace fs = std::filesystem;

class CutExport : public converter_test::ConversionTest {};

TEST_F(CutExport, AProjectCutShortIsRefusedAsEndingEarly) {
    m580_test::ProjectOptions options;
    options.templateSet = m580_test::fennickTemplateLines(options.modules);
    const std::string whole = m580_test::joinLines(m580_test::projectLines(options));
    const auto cutBefore = [&](const std::string& text, std::size_t more = 0) {
        const std::size_t at = whole.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return whole.substr(0, at + more);
    };
    const std::string lastCall = "IBY_IODDT_OUT_d0_s3 (";
    const struct {
        const char* what;
        std::string project;
        bool converts;
    } cases[] = {
        // Converted before and now.
        {"the whole project", whole, true},
        {"blank lines after the project's end", whole + "\r\n\r\n", true},
        {"a comment after the project's end", whole + "<!-- exported 2021-09-08 -->\r\n", true},
        // "Success" before, over a project cut short.
        {"cut before the data block's end", cutBefore("\t</dataBlock>"), false},
        {"cut inside the last program", cutBefore(lastCall, lastCall.size()), false},
        {"cut before the project's end", cutBefore("</FEFExchangeFile>"), false},
        {"cut inside a comment at the end", cutBefore("</FEFExchangeFile>") + "<!-- exported 2021",
         false},
        // Refused before, for what the cut took away.
        {"cut inside the DTM line", cutBefore("ipAddress=\"192.168.10.3\""), false},
        {"cut inside the device variable's tag", cutBefore("<variables name=\"PMEDWL_A\"", 20),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = folder() / "Anlage Süd 2.zef";
        const fs::path output = folder() / "Anlage Süd 2_IBS.zef";
        fs::remove(output);
        fs::remove_all(folder() / "Anlage Süd 2_IntermediateFiles");
        m580_test::writeZef(archive, c.project);
        EXPECT_EQ(convert(archive), c.converts);
        const std::vector<converter_test::Box> boxes = shownBoxes();
        ASSERT_FALSE(boxes.empty());
        if (c.converts) {
            EXPECT_EQ(boxes.back().caption, "Success") << boxes.back().text;
            continue;
        }
        EXPECT_EQ(boxes.back().caption, "ERROR");
        EXPECT_EQ(boxes.back().text, "  ERROR: File '" + archive.string() +
                                         "' ends early: the export was cut short (no "
                                         "</FEFExchangeFile>); nothing was converted!");
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(folder() / "Anlage Süd 2_IntermediateFiles"));
    }
}

}  // namespace
