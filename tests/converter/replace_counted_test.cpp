// The counted replace-all of the rewrite.

#include "converter/conversion/replace_counted.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace {

using vornick::KeyMatch;
using vornick::replaceAllCounted;

struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    KeyMatch matching;
    const char* expected;
    int count;
};

TEST(ReplaceAllCounted, ReplacesCountsAndEnds) {
    const Case cases[] = {
        {"IBY_IN_d0_s3", "IBY_IN", "IBS_IN", KeyMatch::Anywhere, "IBS_IN_d0_s3", 1},
        // Letters match in either case; the replacement goes in as given.
        {"call iby_in_x; IBY_In_y", "IBY_IN", "IBS_IN", KeyMatch::Anywhere,
         "call IBS_IN_x; IBS_IN_y", 2},
        {"no such name", "IBY_IN", "IBS_IN", KeyMatch::Anywhere, "no such name", 0},
        // Searching again from the start: a shorter replacement that joins with the text
        // before it makes a new occurrence.
        {"aabb", "ab", "", KeyMatch::Anywhere, "", 2},
        {"aaabb", "ab", "", KeyMatch::Anywhere, "a", 2},
        // A replacement that holds its search text goes in once per occurrence and ends.
        {"Not yet set; Not yet set", "Not yet set", "Not yet set", KeyMatch::Anywhere,
         "Not yet set; Not yet set", 2},
        {"IBS_Manage", "IBS_Manage", "IBS_Manage_Not yet set", KeyMatch::Anywhere,
         "IBS_Manage_Not yet set", 1},
        // A longer replacement that could join again ("ab" in "a" + "bbaa") would grow the line
        // without end under the restart rule; one pass replaces what the line held.
        {"aab", "ab", "bbaa", KeyMatch::Anywhere, "abbaa", 1},
        // An empty search text changes nothing.
        {"text", "", "x", KeyMatch::Anywhere, "text", 0},
        // Module suffixes match only where no further digit follows.
        {"IBS_DIO_d0_s10 := IBS_DIO_d0_s1;", "IBS_DIO_d0_s1", "PMEDWL_A", KeyMatch::WholeKey,
         "IBS_DIO_d0_s10 := PMEDWL_A;", 1},
        {"IBS_DIO_d0_s1", "IBS_DIO_d0_s1", "A", KeyMatch::WholeKey, "A", 1},
        {"'IBYREADVARIPd0_s1' 'IBYREADVARIPd0_s12'", "IBYREADVARIPd0_s1", "10.1.1.1",
         KeyMatch::WholeKey, "'10.1.1.1' 'IBYREADVARIPd0_s12'", 1},
        // Under the restart rule too: the digit after a joined occurrence keeps it.
        {"_d0_s1_d0_s12", "_d0_s1", "", KeyMatch::WholeKey, "_d0_s12", 1},
        {"_d0_s1_d0_s1", "_d0_s1", "", KeyMatch::WholeKey, "", 2},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int count = 5;
        replaceAllCounted(text, c.search, c.replacement, count, c.matching);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.search;
        EXPECT_EQ(count, 5 + c.count) << c.text << " / " << c.search;
    }
}

TEST(ReplaceAllCounted, ALongLineWithManyOccurrencesStaysQuick) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "IBY_IN_d0_s3;";
    }
    int count = 0;
    replaceAllCounted(text, "IBY_IN_d0_s3", "IBS_IN_A", count, KeyMatch::WholeKey);
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(text.substr(0, 18), "IBS_IN_A;IBS_IN_A;");
}

}  // namespace

namespace {

TEST(ReplaceAllCounted, APassBeyondTheLengthLimitIsNotMade) {
    std::string text = "a a a";
    int count = 0;
    EXPECT_FALSE(replaceAllCounted(text, "a", "bbb", count, KeyMatch::Anywhere, 10));
    EXPECT_EQ(text, "a a a");
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(replaceAllCounted(text, "a", "bbb", count, KeyMatch::Anywhere, 11));
    EXPECT_EQ(text, "bbb bbb bbb");
    EXPECT_EQ(count, 3);
}

}  // namespace

namespace {

// The restart rule as it reads: replace the first occurrence, search again from the start.
bool wholeAt(const std::string& text, std::size_t at, const std::string& search,
             KeyMatch matching) {
    const auto upper = [](char c) { return static_cast<char>(std::toupper(c)); };
    for (std::size_t i = 0; i < search.size(); ++i) {
        if (upper(text[at + i]) != upper(search[i])) {
            return false;
        }
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto nameChar = [&](char c) { return digit(c) || std::isalpha(c) || c == '_'; };
    const std::size_t end = at + search.size();
    switch (matching) {
        case KeyMatch::Anywhere:
            return true;
        case KeyMatch::WholeKey:
            return !(digit(search.back()) && end < text.size() && digit(text[end])) &&
                   !(digit(search.front()) && at > 0 && digit(text[at - 1]));
        case KeyMatch::WholeName:
            return (at == 0 || !nameChar(text[at - 1])) &&
                   (end == text.size() || !nameChar(text[end]));
    }
    return false;
}

int restartedByTheRule(std::string& text, const std::string& search, const std::string& replacement,
                       KeyMatch matching) {
    int count = 0;
    for (std::size_t at = 0; at + search.size() <= text.size();) {
        if (wholeAt(text, at, search, matching)) {
            text = text.substr(0, at) + replacement + text.substr(at + search.size());
            ++count;
            at = 0;
        } else {
            ++at;
        }
    }
    return count;
}

TEST(ReplaceAllCounted, AShorterReplacementFollowsTheRestartRuleOnAnyText) {
    // Pairs whose replacement can and cannot join with the text around it, ends of every
    // kind: the renames of a module's names and made-up ones.
    const struct {
        const char* search;
        const char* replacement;
        KeyMatch matching;
    } pairs[] = {
        {"IBS_DIO_d0_s3", "PMEDWL_A", KeyMatch::WholeKey},
        {"IBS_DIO_d0_s3", "d0_s3", KeyMatch::WholeKey},
        {"ab", "", KeyMatch::Anywhere},
        {"aba", "b", KeyMatch::Anywhere},
        {"aab", "a", KeyMatch::Anywhere},
        {"abc", "x", KeyMatch::Anywhere},
        {"1_s2", "a", KeyMatch::WholeKey},
        {"1_s2", "9", KeyMatch::WholeKey},
        {"1_sx", "9", KeyMatch::WholeKey},
        {"_s1", "x", KeyMatch::WholeKey},
        {"_s1", "s", KeyMatch::WholeKey},
        {"T_ab", "_x", KeyMatch::WholeName},
        {"T_ab", "x", KeyMatch::WholeName},
        {"T_ab", "+", KeyMatch::WholeName},
    };
    const std::string letters = "ab1_s2T3xIBS_DIO_d0_+9";
    std::uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (const auto& pair : pairs) {
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            const std::size_t length = next() % 24;
            for (std::size_t i = 0; i < length; ++i) {
                // Pieces of the search text now and then, so that occurrences meet.
                if (next() % 4 == 0) {
                    const std::string search = pair.search;
                    const std::size_t from = next() % search.size();
                    text += search.substr(from, 1 + next() % (search.size() - from));
                } else {
                    text += letters[next() % letters.size()];
                }
            }
            std::string expected = text;
            const int expectedCount =
                restartedByTheRule(expected, pair.search, pair.replacement, pair.matching);
            std::string got = text;
            int count = 0;
            replaceAllCounted(got, pair.search, pair.replacement, count, pair.matching);
            ASSERT_EQ(got, expected) << text << " / " << pair.search << " -> " << pair.replacement;
            ASSERT_EQ(count, expectedCount) << text << " / " << pair.search;
        }
    }
}

}  // namespace
