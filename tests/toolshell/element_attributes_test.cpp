#include "toolshell/element_attributes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct AttributeCase {
    const char* text;
    const char* name;
    std::optional<std::string> expected;  // decoded; none when the text lacks the attribute
};

void PrintTo(const AttributeCase& c, std::ostream* os) {
    *os << c.name << " in " << c.text;
}

class ElementAttribute : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ElementAttribute, IsReadAsAnXmlParserReadsIt) {
    const AttributeCase& c = GetParam();
    EXPECT_EQ(toolshell::attributeValue(c.text, c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ElementAttribute,
    ::testing::Values(
        // The order and quoting Control Expert writes.
        AttributeCase{R"(<variables name="Pump_1" typeName="INT">)", "name", "Pump_1"},
        // Wherever the attribute stands among the others.
        AttributeCase{R"(<identProgram type="section" name="Main" task="MAST">)", "name", "Main"},
        AttributeCase{R"(<taskDesc kind="cyclic" task="MAST" period="0">)", "task", "MAST"},
        AttributeCase{R"(<equipInfo family="x" topoAddress="0.3" partItem="TSX">)", "topoAddress",
                      "0.3"},
        // Single quotes, blanks and tabs around "=".
        AttributeCase{"<variables name='Pump_1' typeName='INT'>", "name", "Pump_1"},
        AttributeCase{"<variables name \t= \"Pump_1\">", "name", "Pump_1"},
        AttributeCase{"<variables name\n=\n'Pump_1'>", "name", "Pump_1"},
        // The other quote stands in a value as it is.
        AttributeCase{R"(<a name="it's">)", "name", "it's"},
        AttributeCase{R"(<a name='say "x"'>)", "name", "say \"x\""},
        // The whole name only: not the end of a longer name, not its start, any letter case.
        AttributeCase{R"(<variables typeName="INT" name="P">)", "name", "P"},
        AttributeCase{R"(<variables typeName="INT">)", "name", std::nullopt},
        AttributeCase{R"(<variables name2="X" name="P">)", "name", "P"},
        AttributeCase{R"(<variables Name="X">)", "name", std::nullopt},
        // A name written inside another attribute's value is no attribute.
        AttributeCase{R"(<comment text=' name="Q"' name="P">)", "name", "P"},
        // Entities as the project file writes them.
        AttributeCase{R"(<a name="A&amp;B &lt;1&gt; &quot;q&quot; &apos;s&apos;">)", "name",
                      R"(A&B <1> "q" 's')"},
        AttributeCase{R"(<a name="&#39;&#x41;&#xe9;">)", "name", "'A\xC3\xA9"},
        AttributeCase{R"(<a name="R&D &unknown; &#0;">)", "name", "R&D &unknown; &#0;"},
        // An empty element, an empty value.
        AttributeCase{"<a name=\"P\"/>", "name", "P"},
        AttributeCase{"<a name=\"\" x=\"1\">", "name", ""},
        // The rest of a tag begun on an earlier line.
        AttributeCase{R"(   typeName="INT" name="P">)", "name", "P"},
        // Comments, end tags and processing instructions hold no attributes.
        AttributeCase{R"(<!-- <a name="old"> --><a name="new">)", "name", "new"},
        AttributeCase{R"(<!-- <a name="old"> -->)", "name", std::nullopt},
        AttributeCase{R"(<?xml version="1.0"?><a version="2">)", "version", "2"},
        // A value that breaks off, or a "<" where a value goes on, is no value.
        AttributeCase{R"(<a name="P)", "name", std::nullopt},
        AttributeCase{R"(<a name="P<b name="Q">)", "name", "Q"},
        AttributeCase{R"(<a name=P>)", "name", std::nullopt},
        AttributeCase{R"(<a name>)", "name", std::nullopt},
        // The first tag that has it, in a line of several.
        AttributeCase{R"(<a x="1"/><b name="B"/><c name="C"/>)", "name", "B"}));

TEST(ElementAttributeSpan, PointsAtTheValueAsWrittenForARewriteInPlace) {
    const std::string line = R"(<variables typeName = 'A&amp;B' name="P">)";
    const std::optional<toolshell::AttributeValueSpan> span =
        toolshell::findAttribute(line, "typeName");
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(line.substr(span->at, span->length), "A&amp;B");
    EXPECT_EQ(toolshell::rawAttribute(line, "typeName"), "A&amp;B");
    EXPECT_EQ(toolshell::rawAttribute(line, "topologicalAddress"), "");
}

struct TagEndCase {
    const char* text;
    std::optional<std::size_t> end;
};

void PrintTo(const TagEndCase& c, std::ostream* os) {
    *os << c.text;
}

class StartTagEnd : public ::testing::TestWithParam<TagEndCase> {};

TEST_P(StartTagEnd, TellsWhetherTheCallerMustGatherMoreLines) {
    EXPECT_EQ(toolshell::startTagEnd(GetParam().text, 0), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartTagEnd,
    ::testing::Values(TagEndCase{R"(<a name="P">x)", 12}, TagEndCase{R"(<a name="P"/>)", 13},
                      TagEndCase{R"(<a name="x>y">)", 14}, TagEndCase{R"(<a name='x">y'>)", 15},
                      TagEndCase{"<a name=\"P\"", std::nullopt},
                      TagEndCase{"<a name=\"P>", std::nullopt}, TagEndCase{"<a\n", std::nullopt}));

TEST(StartTags, GivesEveryCompleteTagOfTheElementOutsideComments) {
    const std::string text =
        "<DeviceId value='1'/><!-- <DeviceId value=\"old\"/> -->\n"
        "<DeviceIds/><DeviceId\n value=\"2\" ><DeviceId value=\"3";
    bool cut = false;
    const std::vector<toolshell::StartTag> tags = toolshell::startTags(text, "DeviceId", &cut);
    ASSERT_EQ(tags.size(), 2U);
    EXPECT_EQ(tags[0].text, "<DeviceId value='1'/>");
    EXPECT_EQ(toolshell::attributeValue(tags[0].text, "value"), "1");
    EXPECT_EQ(tags[1].text, "<DeviceId\n value=\"2\" >");
    EXPECT_EQ(toolshell::attributeValue(tags[1].text, "value"), "2");
    EXPECT_TRUE(cut);
    EXPECT_TRUE(toolshell::opensElement("<DeviceId value=\"3", "DeviceId"));
    EXPECT_FALSE(toolshell::opensElement("<!-- <DeviceId/> --><DeviceIds/>", "DeviceId"));
}

TEST(Entities, EncodedTextDecodesToItself) {
    const std::string text = R"(a<b>&c"d'e &amp;)";
    EXPECT_EQ(toolshell::encodeEntities(text), "a&lt;b&gt;&amp;c&quot;d&apos;e &amp;amp;");
    EXPECT_EQ(toolshell::decodeEntities(toolshell::encodeEntities(text)), text);
}

}  // namespace
