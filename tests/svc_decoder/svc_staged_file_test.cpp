// The decoders' outputs move into place together or not at all.

#include "svc/svc_staged_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scratch_folder.h"

namespace svc::testing {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The second file cannot take its place (its folder went while it was written): the first,
// already in place, gives way to the earlier file it replaced, and nothing else is left.
TEST(SvcStagedFile, FailedMovePutsBackTheFilesAlreadyMoved) {
    test_common::ScratchFolder scratch("svc-staged");
    const fs::path first = scratch.path() / "plant_parse.txt";
    const fs::path gone = scratch.path() / "gone";
    fs::create_directory(gone);
    std::ofstream(first, std::ios::binary) << "earlier listing";

    platform::OutputRun run;
    SvcStagedFile listing(run, first);
    SvcStagedFile load(run, gone / "plant_LOAD.xst");
    ASSERT_TRUE(listing.open() && load.open());
    listing.stream() << "new listing";
    load.stream() << "new load";
    ASSERT_TRUE(listing.close() && load.close());
    fs::remove_all(gone);

    EXPECT_EQ(SvcStagedFile::commitRun(run, {&listing, &load}), &load);
    EXPECT_NE(load.errorNumber(), 0);
    EXPECT_EQ(readAll(first), "earlier listing");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"plant_parse.txt"});
}

// Earlier versions staged "plant_parse.txt" as "~8C660DEC.tmp" and reused that name on the next
// run; a killed run's file of that name goes at the next run. Another name of that form may be
// the user's and stays.
TEST(SvcStagedFile, RemovesTheStagingFileEarlierVersionsLeft) {
    test_common::ScratchFolder scratch("svc-staged");
    const fs::path left = scratch.path() / "~8C660DEC.tmp";
    const fs::path other = scratch.path() / "~1234ABCD.tmp";
    std::ofstream(left, std::ios::binary) << "cut short";
    std::ofstream(other, std::ios::binary) << "the user's";

    platform::OutputRun run;
    SvcStagedFile listing(run, scratch.path() / "plant_parse.txt");
    ASSERT_TRUE(listing.open());
    listing.stream() << "listing";
    ASSERT_TRUE(listing.close());
    ASSERT_EQ(SvcStagedFile::commitRun(run, {&listing}), nullptr);
    run.Keep();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(readAll(other), "the user's");
    EXPECT_EQ(readAll(scratch.path() / "plant_parse.txt"), "listing");
}

}  // namespace
}  // namespace svc::testing
