// Start tags that an export or a hand edit wraps over several lines, at any attribute of the
// elements the conversion writes its lines after (a located declaration, the MAST task, a DFB, a
// section), convert as the same tags on one line do: the generated lines stand after the tag's
// end, wherever its ">" is, and the output reads as well-formed XML with every generated name
// declared where it is used.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fennick_fixture.h"
#include "test_name.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

struct Wrapping {
    std::string what;
    std::string tag;      // the start tag as written on one line, up to its ">"
    std::string wrapped;  // the same tag over lines
    // When set, the tag on one line as this export writes it instead (other quotes, another
    // attribute order, an empty element's one tag): the wrapped form converts as this does.
    std::string written = {};
};

void PrintTo(const Wrapping& c, std::ostream* os) {
    *os << c.what;
}

// The text with the blanks and line ends between a start tag's attributes read as an XML parser
// reads them: a run holding a line end is one blank, and blanks before the tag's end go.
std::string tagsOnOneLine(const std::string& text) {
    std::string out;
    bool inTag = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inTag && quote == 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            std::size_t end = i;
            bool lineEnd = false;
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t' ||
                                         text[end] == '\r' || text[end] == '\n')) {
                lineEnd = lineEnd || text[end] == '\n';
                ++end;
            }
            if (end < text.size() && (text[end] == '>' || text[end] == '/')) {
                i = end - 1;
                continue;
            }
            out += lineEnd ? std::string(" ") : text.substr(i, end - i);
            i = end - 1;
            continue;
        }
        out += c;
        if (inTag && quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (inTag && c == quote) {
            quote = 0;
        } else if (!inTag && c == '<' && i + 1 < text.size() && text[i + 1] != '/' &&
                   text[i + 1] != '!' && text[i + 1] != '?') {
            inTag = true;
        } else if (inTag && quote == 0 && c == '>') {
            inTag = false;
        }
    }
    return out;
}

// The sample project with a located declaration of several lines besides its one-line ones.
std::string usualProject() {
    ProjectSpec project = sampleProject();
    project.declarations.push_back(
        "\t\t<variables name=\"Level\" typeName=\"INT\" topologicalAddress=\"%IW0.3.0.6\">");
    project.declarations.push_back("\t\t\t<comment>tank level</comment>");
    project.declarations.push_back("\t\t</variables>");
    return crlfText(projectLines(project));
}

class WrappedStartTag : public FennickTest, public ::testing::WithParamInterface<Wrapping> {};

TEST_P(WrappedStartTag, ConvertsAsTheTagOnOneLine) {
    const Wrapping& wrapping = GetParam();
    std::map<std::string, std::string> entries = sampleExtraEntries();
    std::string usual = usualProject();
    const std::size_t at = usual.find(wrapping.tag);
    ASSERT_NE(at, std::string::npos) << "the sample has no " << wrapping.tag;
    if (!wrapping.written.empty()) {
        usual.replace(at, wrapping.tag.size(), wrapping.written);
    }
    entries["unitpro.xef"] = usual;
    ASSERT_TRUE(writeArchive(path("Usual.zef"), entries));
    std::string wrapped = usual;
    wrapped.replace(at, wrapping.written.empty() ? wrapping.tag.size() : wrapping.written.size(),
                    wrapping.wrapped);
    ASSERT_EQ(tagsOnOneLine(wrapped), tagsOnOneLine(usual)) << "the wrapping changes the XML";
    entries["unitpro.xef"] = wrapped;
    ASSERT_TRUE(writeArchive(path("Wrapped.zef"), entries));

    ASSERT_EQ(runFennick({path("Usual.zef").string()}), 0) << transcript();
    ASSERT_EQ(runFennick({path("Wrapped.zef").string()}), 0) << transcript();
    const std::string expected = readArchive(path("Usual_IBY.zef")).at("unitpro.xef").data;
    const std::string converted = readArchive(path("Wrapped_IBY.zef")).at("unitpro.xef").data;
    EXPECT_EQ(xmlProblem(converted, path("tmp")), "");
    EXPECT_EQ(tagsOnOneLine(converted), tagsOnOneLine(expected));
    EXPECT_EQ(projectProblems(path("Wrapped_IBY.zef"), path("Wrapped.zef"), 0, 3,
                              path("Wrapped_IBY_IntermediateFiles") / "Wrapped_Results.txt"),
              "");
}

// An export with a fault of its own converts as before (elements that do not nest, a name of
// the generated form it uses without declaring it): the conversion keeps the fault, and the
// results say so, but its lines are none of the conversion's to refuse.
TEST_F(FennickTest, ExportsOwnFaultIsKeptAndNamed) {
    const std::pair<std::string, std::string> faults[] = {
        {"</contentHeader>", "</contentheader>"},
        {"(* main section *)", "(* main section *) IBY_Helper_1(x := 1);"},
    };
    for (const auto& [usual, faulty] : faults) {
        SCOPED_TRACE(faulty);
        std::string project = usualProject();
        const std::size_t at = project.find(usual);
        ASSERT_NE(at, std::string::npos);
        project.replace(at, usual.size(), faulty);
        std::map<std::string, std::string> entries = sampleExtraEntries();
        entries["unitpro.xef"] = project;
        ASSERT_TRUE(writeArchive(path("Line.zef"), entries));
        ASSERT_EQ(runFennick({path("Line.zef").string()}), 0) << transcript();
        const std::string results =
            readFile(path("Line_IBY_IntermediateFiles") / "Line_Results.txt");
        EXPECT_NE(results.find("Line.zef does not hold together itself"), std::string::npos)
            << results;
        fs::remove_all(path("Line_IBY_IntermediateFiles"));
        fs::remove(path("Line_IBY.zef"));
    }
}

// Each tag wrapped before each of its attributes and before its ">".
std::vector<Wrapping> wrappings() {
    struct Tag {
        const char* what;
        const char* indent;  // of the lines the tag goes on with
        std::string text;
        std::vector<std::string> attributes;
    };
    const Tag tags[] = {
        {"declaration",
         "\t\t\t",
         R"(<variables name="Speed" typeName="WORD" topologicalAddress="%IW0.3.0.5">)",
         {"name", "typeName", "topologicalAddress"}},
        {"declaration of several lines",
         "\t\t\t",
         R"(<variables name="Level" typeName="INT" topologicalAddress="%IW0.3.0.6">)",
         {"name", "typeName", "topologicalAddress"}},
        {"MAST task",
         "\t\t\t",
         R"(<taskDesc task="MAST" cycleType="cyclic" period="20">)",
         {"task", "cycleType", "period"}},
        {"MAST section",
         "\t\t\t\t\t",
         R"(<sectionDesc name="Main" SectionOrder="1">)",
         {"name", "SectionOrder"}},
        {"DFB",
         "\t\t",
         R"(<FBSource nameOfFBType="Pump_Ctrl" version="0.01" dateTime="dt#2021-09-07-10:00:00">)",
         {"nameOfFBType", "version", "dateTime"}},
        {"section",
         "\t\t\t",
         R"(<identProgram name="Main" type="section" task="MAST">)",
         {"name", "type", "task"}},
    };
    std::vector<Wrapping> found;
    for (const Tag& tag : tags) {
        for (const std::string& attribute : tag.attributes) {
            std::string wrapped = tag.text;
            const std::size_t at = wrapped.find(" " + attribute + "=");
            wrapped.replace(at, 1, std::string("\r\n") + tag.indent);
            found.push_back(Wrapping{std::string(tag.what) + " wrapped before " + attribute,
                                     tag.text, wrapped});
        }
        std::string wrapped = tag.text;
        wrapped.insert(wrapped.size() - 1, std::string("\r\n") + tag.indent);
        found.push_back(
            Wrapping{std::string(tag.what) + " wrapped before its end", tag.text, wrapped});
    }
    std::string everywhere = tags[4].text;
    for (std::size_t at = everywhere.find(' '); at != std::string::npos;
         at = everywhere.find(' ', at)) {
        everywhere.replace(at, 1, "\r\n\t\t");
    }
    found.push_back(
        Wrapping{"DFB with each attribute on a line of its own", tags[4].text, everywhere});
    // Tags as other exports and hand edits write them: single quotes, another attribute order,
    // tabs, an empty declaration as one tag, each wrapped.
    const Wrapping others[] = {
        {"declaration in single quotes", tags[0].text,
         "<variables name='Speed' "
         "typeName='WORD'\r\n\t\t\ttopologicalAddress='%IW0.3.0.5'\r\n\t\t>",
         "<variables name='Speed' typeName='WORD' topologicalAddress='%IW0.3.0.5'>"},
        {"declaration, the address first", tags[0].text,
         "<variables topologicalAddress=\"%IW0.3.0.5\"\r\n\t\t\ttypeName=\"WORD\"\r\n\t\t\tname="
         "\"Speed\">",
         "<variables topologicalAddress=\"%IW0.3.0.5\" typeName=\"WORD\" name=\"Speed\">"},
        {"declaration as one empty tag", tags[0].text + "</variables>",
         "<variables name=\"Speed\"\r\n\t\t\ttypeName=\"WORD\"\r\n\t\t\ttopologicalAddress="
         "\"%IW0.3.0.5\"\r\n\t\t/>",
         "<variables name=\"Speed\" typeName=\"WORD\" topologicalAddress=\"%IW0.3.0.5\"/>"},
        {"declaration with a '>' in a value", tags[0].text,
         "<variables name=\"Speed\" comment=\"a > b\" typeName=\"WORD\"\r\n\t\t\t"
         "topologicalAddress=\"%IW0.3.0.5\">",
         "<variables name=\"Speed\" comment=\"a > b\" typeName=\"WORD\" "
         "topologicalAddress=\"%IW0.3.0.5\">"},
        {"MAST task in single quotes, its name last", tags[2].text,
         "<taskDesc period='20'\r\n\t\t\tcycleType='cyclic'\r\n\t\t\ttask='MAST'>",
         "<taskDesc period='20' cycleType='cyclic' task='MAST'>"},
        {"DFB in single quotes, its name last", tags[4].text,
         "<FBSource version='0.01'\tdateTime='dt#2021-09-07-10:00:00'\r\n\t\tnameOfFBType="
         "'Pump_Ctrl'\r\n\t\t>",
         "<FBSource version='0.01'\tdateTime='dt#2021-09-07-10:00:00' nameOfFBType='Pump_Ctrl'>"},
        {"section, its name last", tags[5].text,
         "<identProgram task=\"MAST\"\r\n\t\t\ttype=\"section\"\r\n\t\t\tname=\"Main\">",
         "<identProgram task=\"MAST\" type=\"section\" name=\"Main\">"},
    };
    found.insert(found.end(), std::begin(others), std::end(others));
    return found;
}

INSTANTIATE_TEST_SUITE_P(Table, WrappedStartTag, ::testing::ValuesIn(wrappings()),
                         [](const ::testing::TestParamInfo<Wrapping>& info) {
                             return test_common::TestNameOf(info.param.what);
                         });

}  // namespace
}  // namespace fennick_test
