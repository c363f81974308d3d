// What the start-tag gathering hands on, as a table of lines: a tag of the gathered elements
// wrapped over lines comes whole, joined by CR LF, with the number of lines it took; every other
// line comes as it was, and a tag whose end never comes gives its lines back one by one.

#include "extractor/project/start_tag_gathering.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_name.h"

namespace {

struct GatherCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> units;  // "<lines>|<text>"
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.what;
}

class StartTagGathering : public ::testing::TestWithParam<GatherCase> {};

TEST_P(StartTagGathering, HandsOnWholeTags) {
    std::vector<std::string> units;
    extractor::StartTagGathering tags([&](std::string_view text, int lines) {
        units.push_back(std::to_string(lines) + "|" + std::string(text));
    });
    for (const std::string& line : GetParam().lines) {
        tags.line(line);
    }
    tags.flush();
    EXPECT_EQ(units, GetParam().units);
}

std::vector<std::string> unended() {
    std::vector<std::string> lines = {"<variables name=\"x\""};
    lines.insert(lines.end(), 70, "  a=\"1\"");
    return lines;
}

// A wrapped tag after the damaged one is gathered all the same.
std::vector<std::string> withTagAfter(std::vector<std::string> lines) {
    lines.insert(lines.end(), {"<identProgram", "name=\"s\">"});
    return lines;
}

std::vector<std::string> withUnitAfter(std::vector<std::string> units) {
    units.push_back("2|<identProgram\r\nname=\"s\">");
    return units;
}

std::vector<std::string> oneByOne(const std::vector<std::string>& lines) {
    std::vector<std::string> units;
    for (const std::string& line : lines) {
        units.push_back("1|" + line);
    }
    return units;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartTagGathering,
    ::testing::Values(
        GatherCase{
            "lines of whole tags and code",
            {"<variables name=\"x\" typeName=\"INT\"></variables>", "x := a &gt; b;", ""},
            {"1|<variables name=\"x\" typeName=\"INT\"></variables>", "1|x := a &gt; b;", "1|"}},
        GatherCase{
            "a declaration wrapped at an attribute",
            {"\t\t<variables name=\"x\"", "\t\t\ttypeName=\"INT\"></variables>", "next"},
            {"2|\t\t<variables name=\"x\"\r\n\t\t\ttypeName=\"INT\"></variables>", "1|next"}},
        GatherCase{"each gathered element",
                   {"<taskDesc", "task=\"MAST\">", "<sectionDesc", "name=\"a\"/>", "<FBSource",
                    "nameOfFBType=\"D\">", "<identProgram", "name=\"s\">"},
                   {"2|<taskDesc\r\ntask=\"MAST\">", "2|<sectionDesc\r\nname=\"a\"/>",
                    "2|<FBSource\r\nnameOfFBType=\"D\">", "2|<identProgram\r\nname=\"s\">"}},
        GatherCase{"a \">\" inside a quoted value",
                   {"<variables name=\"a>b\"", "typeName='x>y'", ">"},
                   {"3|<variables name=\"a>b\"\r\ntypeName='x>y'\r\n>"}},
        GatherCase{"other elements and longer names",
                   {"<FFBBlock instanceName=\"F\"", "typeName=\"SEND_REQ\">", "<variablesX a=\"1\"",
                    "b=\"2\">"},
                   {"1|<FFBBlock instanceName=\"F\"", "1|typeName=\"SEND_REQ\">",
                    "1|<variablesX a=\"1\"", "1|b=\"2\">"}},
        GatherCase{"a tag whose end never comes", withTagAfter(unended()),
                   withUnitAfter(oneByOne(unended()))},
        GatherCase{"a tag the file ends in",
                   {"<identProgram name=\"s\"", "type=\"section\""},
                   {"1|<identProgram name=\"s\"", "1|type=\"section\""}}),
    [](const ::testing::TestParamInfo<GatherCase>& info) {
        return test_common::TestNameOf(info.param.what);
    });

}  // namespace
