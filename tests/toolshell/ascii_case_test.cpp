#include "toolshell/ascii_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct FoldedCase {
    const char* text;
    const char* upper;  // the pattern, in upper case
    std::size_t from;
    std::size_t expected;  // where the upper-case copy of the text holds it
};

constexpr std::size_t none = std::string_view::npos;

// The case-blind search answers as the search of the upper-case copy does: letters a to z in
// any case, every other byte (a code-page or UTF-8 letter) only as written.
TEST(FindFolded, AnswersAsTheUpperCaseCopyDoes) {
    const FoldedCase cases[] = {
        {"y := %iw0.3.0.5;", "%IW0.3.0", 0, 5},
        {"y := %Iw0.3.0.5; %IW0.3.0.6", "%IW0.3.0", 6, 17},
        {"y := %iw0.3.1.5;", "%IW0.3.0", 0, none},
        {"%%%IW", "%IW", 0, 2},
        {"%IW", "%IW", 1, none},
        {"%I", "%IW", 0, none},
        {"", "%IW", 0, none},
        {"abc", "", 3, 3},
        {"abc", "", 4, none},
        {"send_req(a)", "SEND_REQ", 0, 0},
        {"x SeNd_ReQ", "SEND_REQ", 1, 2},
        {"s\xe9nd_req", "S\xc9ND_REQ", 0, none},
        {"s\xc9nd", "S\xc9ND", 0, 0},
        {"a[b]", "[B]", 0, 1},
    };
    for (const FoldedCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.upper);
        const std::string upper = toolshell::upperCase(c.text);
        const std::size_t copy = c.from > upper.size() ? none : upper.find(c.upper, c.from);
        EXPECT_EQ(copy, c.expected);
        EXPECT_EQ(toolshell::findFolded(c.text, c.upper, c.from), c.expected);
        if (c.expected != none) {
            EXPECT_TRUE(toolshell::holdsFoldedAt(c.text, c.expected, c.upper));
        }
    }
}

}  // namespace
