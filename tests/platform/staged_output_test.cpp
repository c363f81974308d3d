// The staged-output service: outputs written beside their targets under staging names, moved
// over them in one step, what they replaced kept until the run's end, and the start-up sweep.

#include "platform/staged_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `size` bytes under a file size limit of 1000: a write larger than the stdio buffer
// fails in Write, a smaller one only when Finish flushes it.
bool writeCutShort(platform::StagedOutput& output, std::size_t size) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 1000;
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = output.Write(std::string(size, 'x')) && output.Finish();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    return written;
}

// One run of the service on the target "out.txt": what stood there before, what the run does,
// and what the folder holds afterwards.
struct Row {
    const char* name;
    const char* earlier;  // the target's content before the run, null: no target
    // Runs the service; returns what its last step returned.
    std::function<bool(platform::StagedOutput&, const fs::path& folder)> run;
    bool succeeds;
    const char* after;  // the target's content afterwards, null: no target
    // Further names in the folder afterwards (".~out.txt.*.kept": one kept-aside file).
    std::vector<std::string> others;
};

// A writer that makes the file itself, as libzip does: under a name of its own beside the
// staging file it was handed (that name + "." + more), moved over it when done.
bool writeAsAWriter(const platform::StagedOutput& out, const std::string& text) {
    const std::string own = out.StagingName() + ".a1B2c3";
    writeFile(own, text);
    return std::rename(own.c_str(), out.StagingName().c_str()) == 0;
}

const Row kRows[] = {
    {"ReservedForAWriterThenCommitted",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Reserve() && fs::is_empty(out.StagingName()) && writeAsAWriter(out, "new") &&
                out.FinishWritten() && out.Commit();
     },
     true,
     "new",
     {}},
    {"AWriterCutShortLeavesNothingOfItsOwn",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         if (!out.Reserve()) {
             return true;
         }
         writeFile(out.StagingName() + ".a1B2c3", "part of the writer's");
         writeFile(out.StagingName() + ".zip", "part of another writer's");
         out.Abandon();
         return false;
     },
     false,
     "earlier",
     {}},
    {"FinishWrittenFailsWhenTheWritersFileIsGone",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Reserve() && fs::remove(out.StagingName()) && out.FinishWritten();
     },
     false,
     "earlier",
     {}},
    {"CommitReplacesTheTarget",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && out.Write("new") && out.Finish() && out.Commit();
     },
     true,
     "new",
     {}},
    {"CommitMakesAMissingTarget",
     nullptr,
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && out.Write("new") && out.Finish() && out.Commit();
     },
     true,
     "new",
     {}},
    {"FailedWriteLeavesTheTargetAndNoStagingFile",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && writeCutShort(out, 1 << 20);
     },
     false,
     "earlier",
     {}},
    {"FailedFlushLeavesTheTargetAndNoStagingFile",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         if (!out.Open()) {
             return true;
         }
         // Only the flush fails; Finish removes the staging file at once.
         const bool written = writeCutShort(out, 2000);
         return written || !out.StagingName().empty() || out.Error().value() != EFBIG;
     },
     false,
     "earlier",
     {}},
    {"FailedWriteMakesNoTarget",
     nullptr,
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && writeCutShort(out, 1 << 20);
     },
     false,
     nullptr,
     {}},
    {"AbandonedOutputLeavesNothing",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         out.Open();
         out.Write("half");
         out.Abandon();
         return false;
     },
     false,
     "earlier",
     {}},
    {"KeptUntilTheRunSucceedsThenDropped",
     "earlier",
     [](platform::StagedOutput& out, const fs::path& folder) {
         if (!(out.Open() && out.Write("new") && out.Finish() && out.CommitKeepingReplaced())) {
             return false;
         }
         // Until the run's end the earlier file is kept aside, under a name of its own.
         const bool kept = !out.KeptName().empty() && readFile(out.KeptName()) == "earlier" &&
                           readFile(folder / "out.txt") == "new";
         out.DropKept();
         return kept;
     },
     true,
     "new",
     {}},
    {"KeptFileIsPutBackWhenTheRunFails",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && out.Write("new") && out.Finish() && out.CommitKeepingReplaced() &&
                out.PutBack();
     },
     true,
     "earlier",
     {}},
    {"PutBackWithNothingKeptRemovesTheNewFile",
     nullptr,
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && out.Write("new") && out.Finish() && out.CommitKeepingReplaced() &&
                out.KeptName().empty() && out.PutBack();
     },
     true,
     nullptr,
     {}},
    {"KeptAsideThenAbandonedLeavesTheTargetAsItWas",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         const bool kept = out.Open() && out.Write("new") && out.Finish() && out.KeepReplaced() &&
                           !out.KeptName().empty();
         out.Abandon();
         return kept;
     },
     true,
     "earlier",
     {}},
    {"KeptFileNotDroppedStaysForTheUser",
     "earlier",
     [](platform::StagedOutput& out, const fs::path&) {
         return out.Open() && out.Write("new") && out.Finish() && out.CommitKeepingReplaced();
     },
     true,
     "new",
     {".~out.txt.*.kept"}},
    {"KeptAsideNeverOverAnExistingFile",
     "earlier",
     [](platform::StagedOutput& out, const fs::path& folder) {
         // Learn the first kept-aside name seed 7 gives, then put a user's file there.
         {
             platform::StagedOutput probe((folder / "out.txt").string());
             if (!(probe.Open() && probe.Finish())) {
                 return false;
             }
             platform::SeedNextStagingName(7);
             if (!probe.KeepReplaced()) {
                 return false;
             }
             const std::string taken = probe.KeptName();
             probe.Abandon();
             if (readFile(folder / "out.txt") != "earlier" || fs::exists(taken)) {
                 return false;
             }
             writeFile(taken, "the user's");
         }
         const bool done = out.Open() && out.Write("new") && out.Finish() &&
                           (platform::SeedNextStagingName(7), out.CommitKeepingReplaced()) &&
                           out.PutBack();
         return done;
     },
     true,
     "earlier",
     {".~out.txt.*.kept:the user's"}},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class StagedOutputRows : public ::testing::TestWithParam<Row> {};

TEST_P(StagedOutputRows, LeavesTheFolderAsExpected) {
    const Row& row = GetParam();
    test_common::ScratchFolder scratch("staged-output");
    const fs::path folder = scratch.path();
    const fs::path target = folder / "out.txt";
    if (row.earlier != nullptr) {
        writeFile(target, row.earlier);
    }
    {
        platform::StagedOutput output(target.string());
        EXPECT_EQ(row.run(output, folder), row.succeeds);
    }
    if (row.after == nullptr) {
        EXPECT_FALSE(fs::exists(target));
    } else {
        EXPECT_EQ(readFile(target), row.after);
    }
    std::vector<std::string> others;
    for (const std::string& name : namesIn(folder)) {
        if (name == "out.txt") {
            continue;
        }
        const bool kept = name.size() > 5 && name.compare(name.size() - 5, 5, ".kept") == 0;
        if (kept && name.rfind(".~out.txt.", 0) == 0) {
            const std::string content = readFile(folder / name);
            others.push_back(content == "the user's" ? ".~out.txt.*.kept:the user's"
                                                     : ".~out.txt.*.kept");
        } else {
            others.push_back(name);
        }
    }
    EXPECT_EQ(others, row.others);
}

INSTANTIATE_TEST_SUITE_P(Rows, StagedOutputRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// A file that has the name the service tries first is neither opened nor overwritten: the
// service takes another name.
TEST(StagedOutput, NeverTakesAnExistingFileOfTheStagingName) {
    test_common::ScratchFolder scratch("staged-output");
    const fs::path target = scratch.path() / "out.txt";
    writeFile(target, "earlier");

    std::string first;
    {
        platform::SeedNextStagingName(11);
        platform::StagedOutput probe(target.string());
        ASSERT_TRUE(probe.Open());
        first = probe.StagingName();
    }
    ASSERT_FALSE(fs::exists(first));
    writeFile(first, "the user's");

    platform::SeedNextStagingName(11);
    platform::StagedOutput output(target.string());
    ASSERT_TRUE(output.Open());
    EXPECT_NE(output.StagingName(), first);
    ASSERT_TRUE(output.Write("new") && output.Finish() && output.Commit());
    EXPECT_EQ(readFile(first), "the user's");
    EXPECT_EQ(readFile(target), "new");
}

// A writer's files are the staging name + "." + more, and an abandoned output removes them: a
// name with a file of that form beside it already (a user's) is not reserved, so the file stays.
// In any letter case, as a Windows folder finds names: there "STG1A.TMP.ZIP" is "stg1A.tmp.zip".
TEST(StagedOutput, NeverReservesANameWhoseWritersFilesStandAlready) {
    const auto upper = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const struct {
        const char* what;
        bool upperCase;
        std::vector<std::string> suffixes;
    } cases[] = {
        {"the same letters", false, {".zip", ".notes"}},
        {"other letter case", true, {".ZIP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_common::ScratchFolder scratch("staged-output");
        const fs::path target = scratch.path() / "plant_IBS.zef";

        std::string first;
        {
            platform::SeedNextStagingName(13);
            platform::StagedOutput probe(target.string());
            ASSERT_TRUE(probe.Reserve());
            first = probe.StagingName();
        }
        ASSERT_FALSE(fs::exists(first));
        const std::string firstName = fs::path(first).filename().string();
        std::vector<std::string> users;
        for (const std::string& suffix : c.suffixes) {
            users.push_back((c.upperCase ? upper(firstName) : firstName) + suffix);
            writeFile(scratch.path() / users.back(), "the user's");
        }

        {
            platform::SeedNextStagingName(13);
            platform::StagedOutput output(target.string());
            ASSERT_TRUE(output.Reserve());
            EXPECT_NE(output.StagingName(), first);
            writeFile(output.StagingName() + ".part", "the writer's, cut short");
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(scratch.path())) {
            left.push_back(entry.path().filename().string());
            EXPECT_EQ(readFile(entry.path()), "the user's") << left.back();
        }
        std::sort(left.begin(), left.end());
        std::sort(users.begin(), users.end());
        EXPECT_EQ(left, users);
    }
}

// No folder, no staging file: Open fails and nothing is made.
TEST(StagedOutput, OpenFailsWhereTheFolderIsMissing) {
    test_common::ScratchFolder scratch("staged-output");
    platform::StagedOutput output((scratch.path() / "missing" / "out.txt").string());
    EXPECT_FALSE(output.Open());
    EXPECT_TRUE(output.StagingName().empty());
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A target that is a folder is not replaced: the commit fails and leaves no staging file.
TEST(StagedOutput, CommitOverAFolderFailsAndLeavesNoStagingFile) {
    for (const bool keeping : {false, true}) {
        SCOPED_TRACE(keeping ? "keeping" : "plain");
        test_common::ScratchFolder scratch("staged-output");
        const fs::path target = scratch.path() / "out.txt";
        fs::create_directory(target);
        writeFile(target / "inside", "x");
        platform::StagedOutput output(target.string());
        ASSERT_TRUE(output.Open() && output.Write("new") && output.Finish());
        EXPECT_FALSE(keeping ? output.CommitKeepingReplaced() : output.Commit());
        EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"out.txt"});
        EXPECT_EQ(readFile(target / "inside"), "x");
    }
}

TEST(StagedOutput, ReplaceFileWithWritesTheBytes) {
    test_common::ScratchFolder scratch("staged-output");
    const fs::path target = scratch.path() / "out.txt";
    writeFile(target, "earlier");
    EXPECT_TRUE(platform::ReplaceFileWith(target.string(), std::string("a\0b", 3)));
    EXPECT_EQ(readFile(target), std::string("a\0b", 3));
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"out.txt"});
}

// The staging names are the forms every version wrote (POSIX six digits, Windows'
// GetTempFileName four, either case) and nothing else: not a user's file that merely looks like
// one, not a kept-aside file. The work folder's sweep of a killed run's files relies on it.
TEST(StagedOutput, StagingNamesAreOnlyItsOwn) {
    const std::vector<std::string> staging = {"stg1A2B3C.tmp", "STG9F.TMP", "stg00a1f2.tmp",
                                              "stgBEEF.tmp", "stg0.tmp"};
    const std::vector<std::string> nearMisses = {
        "stg1A2B3C.txt", "stage.tmp",   "stg_draft.tmp",     "stgnotes.tmp", "stg.tmp",
        "xstg12.tmp",    "stg12.tmp.1", ".~out.txt.12.kept", "Stg12.tmp",    "~1234ABCD.tmp",
        ".~out.txt.123", "stg12.Tmp",   "stg 12.tmp"};
    for (const std::string& name : staging) {
        EXPECT_TRUE(platform::IsStagingName(name)) << name;
    }
    for (const std::string& name : nearMisses) {
        EXPECT_FALSE(platform::IsStagingName(name)) << name;
    }
    // An archive writer's files beside its staging file are not staging files: the callers that
    // hand out a staging name list them for their own sweep.
    for (const char* name : {"stg12.tmp.1", "STG9F.TMP.zip", "stg0.tmp."}) {
        EXPECT_TRUE(platform::IsWritersName(name)) << name;
    }
    for (const char* name : {"stg12.tmp", "stgnotes.tmp.zip", "stg12.tmpx.1", "x.stg12.tmp.1",
                             ".~out.txt.12.kept", "stg12.zip"}) {
        EXPECT_FALSE(platform::IsWritersName(name)) << name;
    }
}

// What the service makes while it runs carries a staging name, so a killed run's file is one the
// sweep takes.
TEST(StagedOutput, ItsStagingFilesCarryAStagingName) {
    test_common::ScratchFolder scratch("staged-output");
    platform::StagedOutput output((scratch.path() / "out.txt").string());
    ASSERT_TRUE(output.Open());
    EXPECT_TRUE(platform::IsStagingName(fs::path(output.StagingName()).filename().string()))
        << output.StagingName();
    ASSERT_TRUE(output.Write("x") && output.Finish());
    output.Abandon();
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
