#include "toolshell/work_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "temporary_folder_at.h"

namespace {

namespace fs = std::filesystem;

using test_common::TemporaryFolderAt;

TEST(WorkFolder, IsFreshPrivateAndGoesWithItsContent) {
    const test_common::ScratchFolder scratch("work-folder-test");
    const fs::path& base = scratch.path();
    const TemporaryFolderAt tmpdir(base);
    fs::path kept;
    {
        toolshell::WorkFolder first("tool");
        toolshell::WorkFolder second("tool");
        ASSERT_TRUE(first.made()) << first.error();
        ASSERT_TRUE(second.made()) << second.error();
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().parent_path(), base);
        EXPECT_EQ(first.path().filename().string().rfind("tool-", 0), 0u);
        fs::create_directories(first.path() / "project" / "deep");
        std::ofstream(first.path() / "project" / "deep" / "unitpro.xef") << "x";
        kept = first.path();
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(fs::is_empty(base));
}

// Folders of killed runs: this tool's older than a day go at the next start; a fresh one (a
// run still going), another tool's, or a user's folder of a like name stay: a folder is the
// tool's only when it carries the tool's mark, whatever its name and age.
TEST(WorkFolder, SweepsThisToolsFoldersOlderThanADay) {
    const test_common::ScratchFolder scratch("work-folder-sweep");
    const fs::path& base = scratch.path();
    const TemporaryFolderAt tmpdir(base);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
    struct Folder {
        const char* name;
        bool old;
        const char* mark;  // what its mark holds; none: no mark
        bool kept;
    };
    const Folder folders[] = {
        {"tool-123456", true, "tool", false},
        {"tool-99", false, "tool", true},
        {"other-123456", true, "other", true},
        {"tool-notes", true, "tool", true},
        {"tool-", true, "tool", true},
        // A user's folder of the tool's name, a day old and holding what a run's holds.
        {"tool-2024", true, nullptr, true},
        // Another program's mark.
        {"tool-31337", true, "other", true},
    };
    for (const Folder& folder : folders) {
        fs::create_directories(base / folder.name / "project");
        std::ofstream(base / folder.name / "project" / "unitpro.xef") << "x";
        if (folder.mark != nullptr) {
            std::ofstream(base / folder.name / std::string(toolshell::workFolderMark))
                << folder.mark << '\n';
        }
        if (folder.old) {
            fs::last_write_time(base / folder.name, old);
        }
    }
    {
        toolshell::WorkFolder work("tool");
        ASSERT_TRUE(work.made()) << work.error();
    }
    for (const Folder& folder : folders) {
        EXPECT_EQ(fs::exists(base / folder.name), folder.kept) << folder.name;
    }
}

// A folder whose lock no run holds is a killed run's: it goes with the files it listed beside
// the user's, but only those the tool names as its own (".~...", or a staging name of
// platform/staged_output.h, alone or followed by "." for an archive writer's files), and an
// empty folder it made.
// A held folder stays whatever its age.
TEST(WorkFolder, SweepsFoldersNoRunHoldsWithWhatTheyListed) {
    const test_common::ScratchFolder scratch("work-folder-killed");
    const fs::path& base = scratch.path();
    fs::create_directories(base / "user");
    fs::create_directories(base / "tmp");
    const TemporaryFolderAt tmpdir(base / "tmp");
    fs::path held;
    {
        toolshell::WorkFolder running("tool");
        ASSERT_TRUE(running.made()) << running.error();
        held = running.path();
        // A killed run: its folder, its lock file (no longer held) and its list.
        const fs::path killed = base / "tmp" / "tool-42";
        fs::create_directories(killed / "project");
        std::ofstream(base / "tmp" / "tool-42.lock") << "";
        std::ofstream(base / "user" / ".~Line_IBY.zef.7.tmp") << "part";
        std::ofstream(base / "user" / ".~.~Line_IBY.zef.7.tmp.9.zip") << "part";
        std::ofstream(base / "user" / ".~Line_PCP.txt.5") << "part";
        std::ofstream(base / "user" / "notes.txt") << "mine";
        std::ofstream(base / "user" / "stg1A2B3C.tmp") << "part";
        std::ofstream(base / "user" / "stgnotes.tmp") << "mine";
        std::ofstream(base / "user" / "stg9D8E7F.tmp.a1B2c3") << "part";
        std::ofstream(base / "user" / "stg9D8E7F.tmp.zip") << "part";
        std::ofstream(base / "user" / "stgnotes.tmp.zip") << "mine";
        fs::create_directories(base / "user" / "Line_IBY_IntermediateFiles");
        fs::create_directories(base / "user" / "Kept_IBY_IntermediateFiles");
        std::ofstream(base / "user" / "Kept_IBY_IntermediateFiles" / "mine.txt") << "mine";
        {
            std::ofstream list(killed / ".strays", std::ios::binary);
            list << "F " << (base / "user" / ".~Line_IBY.zef.7.tmp").string() << "\n"
                 << "P " << (base / "user" / ".~.~Line_IBY.zef.7.tmp.").string() << "\n"
                 << "F " << (base / "user" / ".~Line_PCP.txt.5").string() << "\n"
                 << "F " << (base / "user" / "notes.txt").string() << "\n"
                 << "F " << (base / "user" / "stg1A2B3C.tmp").string() << "\n"
                 << "F " << (base / "user" / "stgnotes.tmp").string() << "\n"
                 << "P " << (base / "user" / "stg9D8E7F.tmp.").string() << "\n"
                 << "P " << (base / "user" / "stgnotes.tmp.").string() << "\n"
                 << "D " << (base / "user" / "Line_IBY_IntermediateFiles").string() << "\n"
                 << "D " << (base / "user" / "Kept_IBY_IntermediateFiles").string() << "\n";
        }
        toolshell::WorkFolder::sweepLeftovers("tool");
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_FALSE(fs::exists(base / "tmp" / "tool-42.lock"));
        EXPECT_TRUE(fs::exists(held));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(base / "user")) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"Kept_IBY_IntermediateFiles", "notes.txt",
                                                  "stgnotes.tmp", "stgnotes.tmp.zip"}));
    }
    EXPECT_FALSE(fs::exists(held));
    EXPECT_TRUE(fs::is_empty(base / "tmp"));
}

}  // namespace
