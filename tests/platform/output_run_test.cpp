// One run's outputs committed together: all in place or, when the run fails at any step, every
// target as the run found it. Each row runs twice: with the earlier files kept aside as second
// links (Linux) and moved aside (as on Windows and FAT, where no second link is made).

#include "platform/output_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The folder as name -> content ("<folder>" for a folder).
std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : readFile(entry.path());
    }
    return found;
}

// What a run does after staging its outputs.
enum class Ending {
    Keep,              // commit, then the run succeeds
    TakeBack,          // commit, then the run fails later
    Destroyed,         // commit, then the run object goes without a word: taken back
    StagingLost,       // the last output's staging file is gone before the commit: it fails
    TargetIsAFolder,   // the last target is a folder: the commit stops before anything moves
    Unfinished,        // the last output is never finished: the commit fails
    TwoPassesTakeBack  // a second pass commits over the first pass's output, then the run fails
};

struct Row {
    const char* name;
    Ending ending;
    bool committed;  // what Commit says
    bool outputs;    // the run's outputs stand at the end; else the folder is as found
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"kept", Ending::Keep, true, true},
    {"taken back", Ending::TakeBack, true, false},
    {"destroyed", Ending::Destroyed, true, false},
    {"staging file lost", Ending::StagingLost, false, false},
    {"target is a folder", Ending::TargetIsAFolder, false, false},
    {"unfinished", Ending::Unfinished, false, false},
    {"two passes taken back", Ending::TwoPassesTakeBack, true, false},
};

class OutputRunRows : public ::testing::TestWithParam<std::tuple<Row, bool>> {
  protected:
    void TearDown() override { platform::KeepAsideByMovingOnly(false); }
};

bool Write(platform::StagedOutput* output, const std::string& text) {
    return output != nullptr && output->Write(text) && output->Finish();
}

TEST_P(OutputRunRows, AllInPlaceOrTheFolderAsFound) {
    const auto& [row, moveAside] = GetParam();
    platform::KeepAsideByMovingOnly(moveAside);
    const test_common::ScratchFolder scratch("output-run");
    const fs::path folder = scratch.path();
    // Two earlier outputs and one target that has none yet.
    std::ofstream(folder / "a.txt", std::ios::binary) << "earlier a";
    std::ofstream(folder / "b.txt", std::ios::binary) << "earlier b";
    std::ofstream(folder / "user.txt", std::ios::binary) << "the user's";
    if (row.ending == Ending::TargetIsAFolder) {
        fs::create_directory(folder / "c.txt");
    }
    const std::map<std::string, std::string> before = contentOf(folder);
    bool committed = false;
    {
        platform::OutputRun run;
        ASSERT_TRUE(Write(run.Stage((folder / "a.txt").string()), "new a"));
        ASSERT_TRUE(Write(run.Stage((folder / "b.txt").string()), "new b"));
        platform::StagedOutput* last = run.Stage((folder / "c.txt").string());
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(last->Write(std::string("new c")));
        if (row.ending != Ending::Unfinished) {
            ASSERT_TRUE(last->Finish());
        }
        if (row.ending == Ending::StagingLost) {
            fs::remove(last->StagingName());
        }
        committed = run.Commit();
        if (row.ending == Ending::TwoPassesTakeBack) {
            ASSERT_TRUE(committed);
            ASSERT_TRUE(Write(run.Stage((folder / "a.txt").string()), "second a"));
            ASSERT_TRUE(Write(run.Stage((folder / "d.txt").string()), "new d"));
            ASSERT_TRUE(run.Commit());
            EXPECT_EQ(readFile(folder / "a.txt"), "second a");
        }
        if (committed) {
            EXPECT_EQ(run.state(), platform::OutputRun::State::Committed);
            EXPECT_EQ(readFile(folder / "c.txt"), "new c");
        } else {
            EXPECT_EQ(run.state(), platform::OutputRun::State::TakenBack);
            EXPECT_EQ(run.FailedTarget(), (folder / "c.txt").string());
            EXPECT_TRUE(run.Error());
        }
        if (row.ending == Ending::Keep) {
            run.Keep();
            EXPECT_EQ(run.state(), platform::OutputRun::State::Kept);
        } else if (row.ending == Ending::TakeBack || row.ending == Ending::TwoPassesTakeBack) {
            EXPECT_TRUE(run.TakeBack());
            EXPECT_TRUE(run.unrestored().empty());
        }
    }
    EXPECT_EQ(committed, row.committed);
    if (row.outputs) {
        const std::map<std::string, std::string> after = {
            {"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}, {"user.txt", "the user's"}};
        EXPECT_EQ(contentOf(folder), after);
    } else {
        EXPECT_EQ(contentOf(folder), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputRunRows,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             name += std::get<1>(info.param) ? " moved aside" : " linked aside";
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The journal hears of every step before or as it is taken, so a killed run can be taken back.
struct RecordingJournal : platform::RunJournal {
    std::vector<std::string> steps;
    void StagingFile(const std::string&) override { steps.push_back("staging"); }
    void WritersFiles(const std::string&) override { steps.push_back("writer's files"); }
    void KeptAside(const std::string& kept, const std::string& target) override {
        steps.push_back("kept " + fs::path(target).filename().string());
        keptListedFirst = keptListedFirst && !fs::exists(kept);
    }
    void Committing(const std::string& target, const platform::FileStamp& stamp) override {
        steps.push_back("committing " + fs::path(target).filename().string());
        stamps.emplace_back(target, stamp);
    }
    void RunKept() override { steps.push_back("run kept"); }
    // Each output, once in place, shows the stamp it was listed with.
    bool StampsMatch() const {
        return std::all_of(stamps.begin(), stamps.end(), [](const auto& listed) {
            platform::FileStamp now;
            return platform::StampOf(listed.first, now) && now == listed.second;
        });
    }
    bool keptListedFirst = true;
    std::vector<std::pair<std::string, platform::FileStamp>> stamps;
};

TEST(OutputRun, TheJournalHearsOfEveryStep) {
    const test_common::ScratchFolder scratch("output-run-journal");
    const fs::path folder = scratch.path();
    std::ofstream(folder / "a.txt", std::ios::binary) << "earlier a";
    RecordingJournal journal;
    platform::OutputRun run(&journal);
    ASSERT_TRUE(Write(run.Stage((folder / "a.txt").string()), "new a"));
    platform::StagedOutput* archive = run.StageForWriter((folder / "b.zip").string());
    ASSERT_NE(archive, nullptr);
    std::ofstream(archive->StagingName(), std::ios::binary) << "zip";
    ASSERT_TRUE(archive->FinishWritten());
    ASSERT_TRUE(run.Commit());
    run.Keep();
    const std::vector<std::string> expected = {"staging",    "staging",          "writer's files",
                                               "kept a.txt", "committing a.txt", "committing b.zip",
                                               "run kept"};
    EXPECT_EQ(journal.steps, expected);
    EXPECT_TRUE(journal.keptListedFirst);
    EXPECT_EQ(journal.stamps.size(), 2u);
    EXPECT_TRUE(journal.StampsMatch());
}

}  // namespace
