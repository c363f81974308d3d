// Where the code of each line of a section starts when a comment runs over lines: the first line
// is the section's start tag, each later line gives 0 (outside every comment), the place behind
// the "*)" that closes a comment opened before, or "all" for a line inside one from end to end.

#include "extractor/project/comment_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_name.h"

namespace {

struct CommentCase {
    const char* what;
    std::vector<std::string> lines;   // after the start tag
    std::vector<std::string> starts;  // each line's code start, or "all"
};

void PrintTo(const CommentCase& c, std::ostream* os) {
    *os << c.what;
}

class CommentLinesTable : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentLinesTable, FollowsCommentsOverLines) {
    extractor::CommentLines comments;
    comments.startSection("<STSource>");
    std::vector<std::string> starts;
    for (const std::string& line : GetParam().lines) {
        const std::size_t start = comments.codeStart(line);
        starts.push_back(start == extractor::CommentLines::wholeLine ? "all"
                                                                     : std::to_string(start));
    }
    EXPECT_EQ(starts, GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommentLinesTable,
    ::testing::Values(
        CommentCase{"a comment on one line", {"x := 1; (* one *)", "y := 2;"}, {"0", "0"}},
        CommentCase{"over three lines",
                    {"(* was:", "SEND_REQ(a);", "*) y := 2;", "z := 3;"},
                    {"0", "all", "2", "0"}},
        CommentCase{"the opening mark alone", {"x := 1; (*)", "still *)"}, {"0", "8"}},
        CommentCase{"an empty comment", {"x := 1; (**)", "y := 2;"}, {"0", "0"}},
        CommentCase{"a mark in a string", {"Msg := 'open (* here';", "y := 2;"}, {"0", "0"}},
        CommentCase{"a mark in a string as references",
                    {"Msg := &apos;open (* here&apos;;", "y := 2;"},
                    {"0", "0"}},
        CommentCase{"a mark in a wide string", {"Msg := \"open (*\";", "y := 2;"}, {"0", "0"}},
        CommentCase{"an apostrophe in an open comment", {"(* it's", "*) y := 2;"}, {"0", "2"}},
        CommentCase{
            "a second opening inside", {"(* a (* b", "c *) d *)", "y := 2;"}, {"0", "4", "0"}},
        CommentCase{"closed and opened again", {"(* a *) x := 1; (* b", "*)"}, {"0", "2"}},
        CommentCase{"a product", {"x := a * b;", "y := (a) * (b);"}, {"0", "0"}}),
    [](const ::testing::TestParamInfo<CommentCase>& info) {
        return test_common::TestNameOf(info.param.what);
    });

// The languages without comments and the lines between sections follow no comment.
TEST(CommentLines, EndsWithItsSection) {
    extractor::CommentLines comments;
    EXPECT_EQ(comments.codeStart("(* before any section"), 0u);
    EXPECT_EQ(comments.codeStart("x := 1;"), 0u);
    comments.startSection("<STSource>(* opened on the tag's line");
    EXPECT_EQ(comments.codeStart("still inside"), extractor::CommentLines::wholeLine);
    comments.endSection();
    EXPECT_EQ(comments.codeStart("</program>"), 0u);
}

}  // namespace
