// What a conversion leaves when it does not end well: a run that fails takes back what it
// placed beside the user's archive, and a run that is killed leaves what the next start of the
// program removes.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "extractor/convert_project.h"
#include "fennick_fixture.h"
#include "platform/ui_headless.h"
#include "toolshell/work_folder.h"

namespace fennick_test {
namespace {

namespace fs = std::filesystem;

// Bytes that do not compress: an archive entry that costs its size to copy.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

class Leftovers : public FennickTest {
  protected:
    // A project archive with an entry of `extra` bytes beside the project file.
    fs::path writeLargeProject(const std::string& name, std::size_t extra,
                               const ProjectSpec& project = sampleProject()) {
        std::map<std::string, std::string> entries = sampleExtraEntries();
        entries["unitpro.xef"] = crlfText(projectLines(project));
        entries["Extra/Recipes.bin"] = randomBytes(extra);
        EXPECT_TRUE(writeArchive(path(name), entries));
        return path(name);
    }

    // Files and folders of the run beside the archive: everything but the archive itself and
    // what the test made.
    std::vector<std::string> besideTheArchive(const std::vector<std::string>& before) const {
        std::vector<std::string> made;
        for (const std::string& name : tree()) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                made.push_back(name);
            }
        }
        return made;
    }

    // What killed runs left in the temporary folder: work folders and their locks.
    std::vector<std::string> inTemporaryFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path("tmp"))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fennick-", 0) == 0) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the program's executable in batch mode through the shell line `run` ("$0" the
    // program, "$1" the archive); its wait status.
    int runKilled(const std::string& run, const fs::path& archive) {
        const std::string command = "CALVENTO_UI_TRANSCRIPT='" + path("tmp/ui.txt").string() +
                                    "' sh -c '" + run + "' '" + FENNICK_EXECUTABLE + "' '" +
                                    archive.string() + "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }
};

// Whether the run of a kill line (see KilledRunsAreSweptAtTheNextStart) was killed once `point`
// was seen: 98 when the run ended before, 97 when the point did not come within a minute.
::testing::AssertionResult killed(int status, const std::string& point) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 98) {
        return ::testing::AssertionFailure() << "the run ended before " << point << " was seen";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 97) {
        return ::testing::AssertionFailure() << point << " did not come within a minute";
    }
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 128)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the run was not killed: " << status;
}

// The shell line that runs the program and sends it `signal` once the folder `seen` (a pattern
// in the temporary folder) is there. The wait is bounded: a run that ends before the folder is
// seen, or whose folder does not come within a minute, ends the shell with a status of its own
// (see killed).
std::string killOnceSeen(const std::string& seen, const std::string& signal) {
    return "\"$0\" \"$1\" & child=$!; n=0; "
           "until ls -d \"$TMPDIR\"/" +
           seen +
           " >/dev/null 2>&1; do "
           "kill -0 $child 2>/dev/null || exit 98; "
           "n=$((n+1)); if [ $n -ge 6000 ]; then kill -KILL $child; wait $child; exit 97; fi; "
           "sleep 0.01; done; "
           "kill -" +
           signal + " $child; wait $child";
}

struct Kill {
    const char* how;
    std::string run;  // the shell line that runs the program and ends it
};

// A run killed while it works leaves its work folder and what it was writing beside the
// archive; the next start of the program removes both, and a run still going is left alone.
TEST_F(Leftovers, KilledRunsAreSweptAtTheNextStart) {
    const Kill kills[] = {
        // The archive's copy for the new archive passes the limit: the kernel ends the run.
        {"a file-size limit", "ulimit -f 4096; exec \"$0\" \"$1\""},
        // Ended once its work folder is there, as the task manager ends a program.
        {"SIGTERM", killOnceSeen("fennick-*/", "TERM")},
    };
    // A project big enough that a run lasts well past the start of its work.
    ProjectSpec project = sampleProject();
    for (int i = 0; i < 15000; ++i) {
        project.sections[0].lines.push_back("Level := %IW0.3.0." + std::to_string(i % 200) +
                                            " + %MW0.3.MOD.2.1;");
    }
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.how);
        const fs::path archive = writeLargeProject("Line.zef", 8 << 20, project);
        const std::vector<std::string> before = tree();
        const int status = runKilled(kill.run, archive);
        ASSERT_TRUE(killed(status, "its work folder"));
        ASSERT_FALSE(inTemporaryFolder().empty()) << "a killed run leaves its work folder";
        // A run still going: its folder is held, and stays.
        toolshell::WorkFolder going("fennick");
        ASSERT_TRUE(going.made());

        // The next start, whatever it does.
        EXPECT_EQ(runFennick({}, "menu 101\n"), 0) << transcript();
        EXPECT_EQ(inTemporaryFolder(),
                  (std::vector<std::string>{going.path().filename().string(),
                                            going.path().filename().string() + ".lock"}));
        EXPECT_EQ(besideTheArchive(before), std::vector<std::string>{});
    }
}

struct PackFailure {
    const char* what;
    // Runs before the new archive is packed; false skips the row (with the reason given).
    std::function<bool(Leftovers&, std::string& skip)> prepare;
    std::function<platform::ArchiveResult(const fs::path&, const fs::path&,
                                          const std::vector<std::string>&, platform::StagedOutput&)>
        repack;
    const char* boxText;  // a text the failure box holds besides the new archive's name
};

void PrintTo(const PackFailure& failure, std::ostream* out) {
    *out << failure.what;
}

class PackFailures : public Leftovers, public ::testing::WithParamInterface<PackFailure> {};

// The new archive that cannot be packed: the box names it, and nothing of the run is left
// beside the project (no new archive, census, results or intermediate folder).
TEST_P(PackFailures, AnArchiveThatCannotBePackedLeavesNothing) {
    const PackFailure& failure = GetParam();
    const fs::path archive = writeProject("Line.zef", sampleProject());
    const std::vector<std::string> before = tree();
    std::string skip;
    bool prepared = true;
    extractor::ConversionOptions options;
    options.fileName = archive.string();
    options.beforePacking = [&] { prepared = failure.prepare(*this, skip); };
    options.repack = [&](const fs::path& input, const fs::path& folder,
                         const std::vector<std::string>& entries, platform::StagedOutput& output) {
        return failure.repack ? failure.repack(input, folder, entries, output)
                              : platform::RepackArchive(input, folder, entries, output);
    };
    platform::ui::headless::StartSession("");
    std::string report;
    const bool converted = extractor::convertProject(options, report);
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add);
    if (!prepared) {
        GTEST_SKIP() << skip;
    }
    EXPECT_FALSE(converted);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << transcript();
    EXPECT_EQ(shown[0].rfind("msgbox \"ERROR\" \"", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(path("Line_IBY.zef").string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(failure.boxText), std::string::npos) << shown[0];
    EXPECT_EQ(besideTheArchive(before), std::vector<std::string>{});
    EXPECT_TRUE(leftoverWorkFolders().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, PackFailures,
    ::testing::Values(PackFailure{
                          "AFullDisk", [](Leftovers&, std::string&) { return true; },
                          [](const fs::path& input, const fs::path&,
                             const std::vector<std::string>&, platform::StagedOutput& output) {
                              // As the backend fails when the disk fills: part of its copy
                              // is written, in its staging file and in a file of its own
                              // beside it.
                              for (const std::string& part :
                                   {output.StagingName(), output.StagingName() + ".k3X9aZ"}) {
                                  std::ofstream(part, std::ios::binary) << "PK\x03\x04 cut short";
                              }
                              return platform::ArchiveResult{
                                  false, "Can't copy " + input.string() + " to " + output.Target() +
                                             ": No space left on device"};
                          },
                          "No space left on device"},
                      PackFailure{"TheArchivesFolderMadeReadOnlyBetweenThePasses",
                                  [](Leftovers& test, std::string& skip) {
                                      fs::permissions(test.folder(),
                                                      fs::perms::owner_write |
                                                          fs::perms::group_write |
                                                          fs::perms::others_write,
                                                      fs::perm_options::remove);
                                      // Whoever may write anyway (root) cannot see this failure.
                                      const bool refused = !std::ofstream(test.path("probe.txt"));
                                      if (!refused) {
                                          fs::remove(test.path("probe.txt"));
                                          skip = "this user writes into a read-only folder (root)";
                                      }
                                      return refused;
                                  },
                                  nullptr, "Permission denied"}),
    [](const ::testing::TestParamInfo<PackFailure>& info) { return info.param.what; });

// Unmounts a file system mounted for a test when the test leaves its scope.
struct Unmount {
    explicit Unmount(fs::path mounted) : folder(std::move(mounted)) {}
    Unmount(const Unmount&) = delete;
    Unmount& operator=(const Unmount&) = delete;
    ~Unmount() {
        const std::string quoted = "'" + folder.string() + "'";
        (void)std::system(("umount " + quoted + " || umount -l " + quoted).c_str());
    }
    fs::path folder;
};

// A disk that fills up while the conversion writes: the box says the disk is full and names
// its folder, whatever the system called the failure, and nothing of the run is left. The
// disk is a small memory file system, which only a user who may mount one can make.
TEST_F(Leftovers, AFullDiskIsSaidSo) {
    struct Full {
        const char* what;
        bool temporaryFolder;  // the temporary folder on the full disk, else the archive's
    };
    const Full disks[] = {{"the temporary folder's disk", true}, {"the archive's disk", false}};
    for (const Full& disk : disks) {
        SCOPED_TRACE(disk.what);
        const fs::path mounted = path(std::string("full") + (disk.temporaryFolder ? "T" : "A"));
        fs::create_directories(mounted);
        const std::string mount =
            "mount -t tmpfs -o size=640k tmpfs '" + mounted.string() + "' 2>/dev/null";
        if (std::system(mount.c_str()) != 0) {
            GTEST_SKIP() << "this user cannot mount a small file system to fill";
        }
        // Unmounted however the row ends, an assertion that returns early included.
        const Unmount unmount{mounted};
        const fs::path archive = disk.temporaryFolder ? path("Line.zef") : mounted / "Line.zef";
        ASSERT_TRUE(writeProjectArchive(archive, sampleProject()));
        if (disk.temporaryFolder) {
            ::setenv("TMPDIR", mounted.c_str(), 1);
        }
        // What the disk holds besides leaves room for the archive's copy, not for the outputs.
        const std::uintmax_t room = disk.temporaryFolder ? 40 << 10 : 100 << 10;
        std::ofstream(mounted / "filler", std::ios::binary)
            << std::string(fs::space(mounted).available - room, 'x');
        std::vector<std::string> before;
        for (const auto& entry : fs::directory_iterator(mounted)) {
            before.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(runFennick({archive.string()}), 1);
        ::setenv("TMPDIR", path("tmp").c_str(), 1);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << transcript();
        EXPECT_NE(shown[0].find("The disk holding " + mounted.string() + " is full."),
                  std::string::npos)
            << shown[0];
        EXPECT_EQ(shown[0].find("fennick-"), std::string::npos) << shown[0];
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(mounted)) {
            after.push_back(entry.path().filename().string());
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(path("Line_IBY_IntermediateFiles")));
        EXPECT_FALSE(fs::exists(path("Line_PCP.txt")));
    }
}

}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {

// The bytes' hash of every file below the folder but the program's temporary one, by name.
std::map<std::string, std::size_t> userFiles(const fs::path& folder) {
    std::map<std::string, std::size_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (name.rfind("tmp", 0) != 0) {
            files[name] =
                entry.is_regular_file() ? std::hash<std::string>{}(readFile(entry.path())) : 0;
        }
    }
    return files;
}

// An earlier run's output that another program holds open (a spreadsheet on the census, an
// editor on an intermediate file) cannot be moved aside: the re-run stops there, names that
// file, and every file it had already replaced is the earlier run's again. Windows refuses to
// move a file held open; here the file is a mount point, which no system lets a rename move.
TEST_F(Leftovers, AReRunStoppedByAFileHeldOpenLeavesTheEarlierRunsFiles) {
    const char* const held[] = {"Line_PCP.txt", "Line_IBY_IntermediateFiles/Line_excel.csv",
                                "Line_IBY_IntermediateFiles/Line_config.xsy", "Line_IBY.zef"};
    for (const char* name : held) {
        SCOPED_TRACE(name);
        emptyFolder();
        const fs::path input = path("Line.zef");
        ASSERT_TRUE(writeProjectArchive(input, sampleProject()));
        ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
        const fs::path file = path(name);
        ASSERT_TRUE(fs::is_regular_file(file));
        const std::string mount =
            "mount --bind '" + file.string() + "' '" + file.string() + "' 2>/dev/null";
        if (std::system(mount.c_str()) != 0) {
            GTEST_SKIP() << "this user cannot mount a file to hold it in place";
        }
        const Unmount unmount{file};
        ProjectSpec changed = sampleProject();
        changed.sections[0].lines.push_back("SEND_REQ(ADDR('0.3.0.9'), 16#31, Emis, Gest, Recp);");
        ASSERT_TRUE(writeProjectArchive(input, changed));
        const std::map<std::string, std::size_t> before = userFiles(folder());
        EXPECT_EQ(runFennick({input.string()}), 1);
        EXPECT_EQ(userFiles(folder()), before);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << transcript();
        EXPECT_NE(shown[0].find(file.string()), std::string::npos) << shown[0];
    }
}

}  // namespace
}  // namespace fennick_test

namespace fennick_test {
namespace {

// A run killed in its second pass, after the first pass put its outputs beside the archive
// (each earlier run's file they replaced kept aside): the next start of the program takes the
// run back, so the folder is as the run found it and no kept copy is left to pile up.
TEST_F(Leftovers, ARunKilledInItsSecondPassIsTakenBackAtTheNextStart) {
    struct Row {
        const char* name;
        bool earlierRun;  // an earlier run's outputs stand where the first pass puts its own
    };
    // Long enough that the second pass is still going when its work is seen.
    ProjectSpec project = sampleProject();
    project.modules = {moduleAt(0, 3), moduleAt(0, 5)};
    for (int i = 0; i < 15000; ++i) {
        project.sections[0].lines.push_back("Level := %IW0.5.0." + std::to_string(i % 200) +
                                            " + %MW0.3.MOD.2.1;");
    }
    // Killed outright once the second pass has unpacked the first pass's archive.
    const std::string killInSecondPass = killOnceSeen("fennick-*/Two_IBY/", "KILL");
    for (const Row& row : {Row{"fresh folder", false}, Row{"earlier run's outputs", true}}) {
        SCOPED_TRACE(row.name);
        emptyFolder();
        const fs::path input = path("Two.zef");
        if (row.earlierRun) {
            ASSERT_TRUE(writeProjectArchive(input, sampleProject()));
            ASSERT_EQ(runFennick({input.string()}), 0) << transcript();
            ASSERT_TRUE(fs::exists(path("Two_IBY_IntermediateFiles") / "Two_Results.txt"));
        }
        writeLargeProject("Two.zef", 8 << 20, project);
        const std::map<std::string, std::size_t> before = userFiles(folder());
        const int status = runKilled(killInSecondPass, input);
        ASSERT_TRUE(killed(status, "its second pass"));
        // The first pass had put its outputs in place; the second had put none.
        ASSERT_TRUE(fs::exists(path("Two_IBY.zef")));
        ASSERT_NE(userFiles(folder()), before);
        ASSERT_FALSE(fs::exists(path("Two_IBY_IBY.zef")));

        // The next start, whatever it does.
        EXPECT_EQ(runFennick({}, "menu 101\n"), 0) << transcript();
        EXPECT_EQ(userFiles(folder()), before);
        for (const auto& entry : fs::recursive_directory_iterator(folder())) {
            EXPECT_EQ(entry.path().filename().string().find(".kept"), std::string::npos)
                << entry.path();
        }
        EXPECT_EQ(inTemporaryFolder(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace fennick_test
