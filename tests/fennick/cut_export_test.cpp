// A project file cut short, as a copy broken off or an export stopped leaves it: the box says
// what is wrong with the user's file, and nothing is converted.

#include <gtest/gtest.h>

#include <algorithm>

#include "fennick_fixture.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

class CutExport : public FennickTest {};

// The sample project's lines up to, not including, the first that holds `text` (counted from
// the end when `last`), so the file ends in front of it.
std::vector<std::string> cutAt(const std::string& text, bool last) {
    std::vector<std::string> lines = projectLines(sampleProject());
    auto holding = [&](const std::string& line) { return line.find(text) != std::string::npos; };
    const auto at = last ? std::find_if(lines.rbegin(), lines.rend(), holding).base() - 1
                         : std::find_if(lines.begin(), lines.end(), holding);
    lines.erase(at, lines.end());
    return lines;
}

TEST_F(CutExport, TheBoxSaysWhereTheFileEnds) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        const char* box;
    } cases[] = {
        {"cut inside its last program", cutAt("</program>", true),
         "ends early, inside its last program"},
        // "Success" before, over a project no XML parser reads.
        {"cut before the project's end", cutAt("</FEFExchangeFile>", true), "ends early"},
        // A file with no program at all still says so.
        {"no program", cutAt("<program>", false), "has no program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> entries = sampleExtraEntries();
        entries["unitpro.xef"] = crlfText(c.lines);
        const fs::path input = path("Cut.zef");
        ASSERT_TRUE(writeArchive(input, entries));
        EXPECT_EQ(runFennick({input.string()}), 1) << transcript();
        const std::vector<std::string> shown = boxes();
        ASSERT_FALSE(shown.empty()) << transcript();
        EXPECT_NE(shown.back().find(c.box), std::string::npos) << shown.back();
        EXPECT_FALSE(fs::exists(path("Cut_IBY.zef")));
    }
}

}  // namespace
}  // namespace fennick_test
