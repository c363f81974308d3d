#include "toolshell/work_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/output_run.h"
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

// A run killed while its outputs are being committed, or after, is taken back from its journal
// at the next start: each earlier file goes back over the output that replaced it and an output
// that replaced nothing goes, so the folder is as the run found it and no kept file piles up.
// A run killed once it had succeeded keeps its outputs; only its kept files go. What the user
// changed since the kill stays.
namespace killed_runs {

enum class KilledAt {
    BeforeTheCommit,           // the earlier file kept aside, the output not yet moved over it
    AfterTheCommit,            // every output in place, the run not yet known to succeed
    AfterTheSecondPass,        // a second pass committed over the first pass's output
    OnceKept,                  // the run had succeeded and was dropping its kept files
    AfterTheCommitUserEdited,  // then the user wrote to an output before the next start
    // Killed as the journal hears of a step (the earlier file kept aside, the output moved over
    // it), before its line is written or just after: the step itself may be taken or not.
    AsTheEarlierFileIsKept,
    AsTheKeptFileIsListed,
    AsTheOutputMoves,
    AsTheMoveIsListed,
    AfterTheCommitKeptRenamed,   // then the user renamed the kept file before the next start
    AfterTheCommitTargetFolder,  // then the user put a folder in place of an output
};

struct Row {
    const char* name;
    KilledAt at;
    bool moveAside;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"before the commit, linked", KilledAt::BeforeTheCommit, false},
    {"before the commit, moved", KilledAt::BeforeTheCommit, true},
    {"after the commit, linked", KilledAt::AfterTheCommit, false},
    {"after the commit, moved", KilledAt::AfterTheCommit, true},
    {"after the second pass, linked", KilledAt::AfterTheSecondPass, false},
    {"after the second pass, moved", KilledAt::AfterTheSecondPass, true},
    {"once kept, linked", KilledAt::OnceKept, false},
    {"once kept, moved", KilledAt::OnceKept, true},
    {"after the commit, user edited", KilledAt::AfterTheCommitUserEdited, false},
    {"as the earlier file is kept, linked", KilledAt::AsTheEarlierFileIsKept, false},
    {"as the earlier file is kept, moved", KilledAt::AsTheEarlierFileIsKept, true},
    {"as the kept file is listed, linked", KilledAt::AsTheKeptFileIsListed, false},
    {"as the kept file is listed, moved", KilledAt::AsTheKeptFileIsListed, true},
    {"as the output moves, linked", KilledAt::AsTheOutputMoves, false},
    {"as the output moves, moved", KilledAt::AsTheOutputMoves, true},
    {"as the move is listed, linked", KilledAt::AsTheMoveIsListed, false},
    {"as the move is listed, moved", KilledAt::AsTheMoveIsListed, true},
    {"after the commit, kept file renamed", KilledAt::AfterTheCommitKeptRenamed, true},
    {"after the commit, folder for output", KilledAt::AfterTheCommitTargetFolder, false},
};

// The work folder's journal, for a run that dies when it hears that the earlier file is kept
// aside or that the output moves: before the journal holds the line (the step may be taken or
// not, by the order the run takes them) or just after.
struct DyingJournal : platform::RunJournal {
    toolshell::WorkFolder& work;
    bool atTheKeptFile;
    bool afterTheLine;
    DyingJournal(toolshell::WorkFolder& folder, bool kept, bool after)
        : work(folder), atTheKeptFile(kept), afterTheLine(after) {}
    void StagingFile(const std::string& name) override { work.StagingFile(name); }
    void WritersFiles(const std::string& start) override { work.WritersFiles(start); }
    void KeptAside(const std::string& kept, const std::string& target) override {
        if (atTheKeptFile && !afterTheLine) {
            _exit(0);
        }
        work.KeptAside(kept, target);
        if (atTheKeptFile) {
            _exit(0);
        }
    }
    void Committing(const std::string& target, const platform::FileStamp& stamp) override {
        if (!afterTheLine) {
            _exit(0);
        }
        work.Committing(target, stamp);
        _exit(0);
    }
    void RunKept() override { work.RunKept(); }
};

std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            found[entry.path().filename().string()] = "(folder)";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        found[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

void write(platform::StagedOutput* output, const std::string& text) {
    if (output == nullptr || !output->Write(text) || !output->Finish()) {
        _exit(3);
    }
}

// The run, in a child process ended at `at` without a chance to tidy up.
void runAndDie(const fs::path& folder, KilledAt at, bool moveAside) {
    platform::KeepAsideByMovingOnly(moveAside);
    toolshell::WorkFolder work("tool");
    platform::OutputRun run(&work);
    const std::string a = (folder / "a.txt").string();
    if (at == KilledAt::AsTheEarlierFileIsKept || at == KilledAt::AsTheKeptFileIsListed ||
        at == KilledAt::AsTheOutputMoves || at == KilledAt::AsTheMoveIsListed) {
        DyingJournal dying(
            work, at == KilledAt::AsTheEarlierFileIsKept || at == KilledAt::AsTheKeptFileIsListed,
            at == KilledAt::AsTheKeptFileIsListed || at == KilledAt::AsTheMoveIsListed);
        platform::OutputRun dyingRun(&dying);
        write(dyingRun.Stage(a), "new a");
        dyingRun.Commit();
        _exit(3);
    }
    if (at == KilledAt::BeforeTheCommit) {
        platform::StagedOutput* output = run.Stage(a);
        write(output, "new a");
        // What Commit does for the output up to the move.
        if (!output->KeepReplaced()) {
            _exit(3);
        }
        work.KeptAside(output->KeptName(), a);
        _exit(0);
    }
    write(run.Stage(a), "new a");
    write(run.Stage((folder / "b.txt").string()), "new b");
    if (!run.Commit()) {
        _exit(3);
    }
    if (at == KilledAt::AfterTheSecondPass) {
        write(run.Stage(a), "second a");
        write(run.Stage((folder / "c.txt").string()), "new c");
        if (!run.Commit()) {
            _exit(3);
        }
    }
    if (at == KilledAt::OnceKept) {
        work.RunKept();
    }
    _exit(0);
}

class KilledRunRows : public ::testing::TestWithParam<Row> {};

TEST_P(KilledRunRows, TheNextStartTakesTheRunBack) {
    const Row& row = GetParam();
    const test_common::ScratchFolder scratch("work-folder-journal");
    const fs::path folder = scratch.path() / "user";
    fs::create_directories(folder);
    fs::create_directories(scratch.path() / "tmp");
    const TemporaryFolderAt tmpdir(scratch.path() / "tmp");
    std::ofstream(folder / "a.txt", std::ios::binary) << "earlier a";
    std::ofstream(folder / "notes.txt", std::ios::binary) << "mine";
    const std::map<std::string, std::string> before = contentOf(folder);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        runAndDie(folder, row.at, row.moveAside);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_NE(contentOf(folder), before);  // the killed run left its traces
    if (row.at == KilledAt::AfterTheCommitUserEdited) {
        std::ofstream(folder / "b.txt", std::ios::binary | std::ios::app) << " and the user's";
    }
    if (row.at == KilledAt::AfterTheCommitKeptRenamed) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".kept") {
                fs::rename(entry.path(), folder / "a from before.txt");
            }
        }
    }
    if (row.at == KilledAt::AfterTheCommitTargetFolder) {
        fs::remove(folder / "b.txt");
        fs::create_directory(folder / "b.txt");
    }

    toolshell::WorkFolder::sweepLeftovers("tool");

    std::map<std::string, std::string> expected = before;
    if (row.at == KilledAt::OnceKept) {
        expected = {{"a.txt", "new a"}, {"b.txt", "new b"}, {"notes.txt", "mine"}};
    } else if (row.at == KilledAt::AfterTheCommitUserEdited) {
        expected["b.txt"] = "new b and the user's";
    } else if (row.at == KilledAt::AfterTheCommitKeptRenamed) {
        // The earlier file is where the user put it; the output it no longer stands behind stays.
        expected = {{"a from before.txt", "earlier a"}, {"a.txt", "new a"}, {"notes.txt", "mine"}};
    } else if (row.at == KilledAt::AfterTheCommitTargetFolder) {
        expected["b.txt"] = "(folder)";  // the user's, left as it is
    }
    EXPECT_EQ(contentOf(folder), expected);
    EXPECT_TRUE(fs::is_empty(scratch.path() / "tmp"));
}

INSTANTIATE_TEST_SUITE_P(Rows, KilledRunRows, ::testing::ValuesIn(kRows), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ' ' || c == ','; }, '_');
    return name;
});

}  // namespace killed_runs

}  // namespace
