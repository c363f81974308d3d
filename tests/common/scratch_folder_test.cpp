/*
 * Checks that two scratch folders made at once differ, begin with their purpose and vanish with
 * everything in them, a folder without write included, and that transcript text splits only at
 * line feeds.
 */
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "transcript.h"

namespace fs = std::filesystem;

namespace {

// Two at once never share a folder, and each goes with everything in it, a folder the test made
// read-only included.
TEST(ScratchFolder, IsEachTestsOwnAndGoesWithItsContents) {
    fs::path first, second;
    {
        const test_common::ScratchFolder a("scratch-test");
        const test_common::ScratchFolder b("scratch-test");
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_directory(first));
        // rfind from position 0 is a starts-with test: it gives 0 only when the name begins with
        // "scratch-test.".
        EXPECT_EQ(first.filename().string().rfind("scratch-test.", 0), 0u) << first;
        fs::create_directories(a / "locked" / "inner");
        std::ofstream(a / "locked" / "inner" / "file.txt") << "kept";
        // Without write on "locked", "inner" cannot be deleted, so the removal checked below needs
        // the destructor to give the write back first.
        fs::permissions(a / "locked", fs::perms::owner_write, fs::perm_options::remove);
    }
    EXPECT_FALSE(fs::exists(first)) << first;
    EXPECT_FALSE(fs::exists(second)) << second;
}

TEST(Transcript, LinesAreSplitAtLineFeedsAndKeepWhatElseTheyHold) {
    // The empty text between the two line feeds stays a line and "\r" stays in its line, while the
    // final line feed adds none.
    EXPECT_EQ(test_common::TranscriptLines("open 102\r\n\nend 102 1\n"),
              (std::vector<std::string>{"open 102\r", "", "end 102 1"}));
    EXPECT_EQ(test_common::TranscriptLines("no line feed"),
              (std::vector<std::string>{"no line feed"}));
    EXPECT_TRUE(test_common::TranscriptLines("").empty());
    const test_common::ScratchFolder folder("transcript-test");
    EXPECT_TRUE(test_common::ReadTranscript(folder / "missing.txt").empty());
}

}  // namespace
