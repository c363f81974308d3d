// A new archive that cannot be put in place is said so in a box that starts with its caption's
// word, not with the blanks of the console's column, and names the archive the user will look
// for, never the private folder the content was packed from.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/converter/conversion_fixture.h"
#include "tests/converter/m580_project.h"

namespace {

namespace fs = std::filesystem;

class PackFailureBox : public converter_test::ConversionTest {};

TEST_F(PackFailureBox, NamesTheNewArchiveAndStartsWithItsWord) {
    const fs::path input = folder() / "plant.zef";
    m580_test::writeZef(input, m580_test::joinLines(m580_test::projectLines()));
    // A folder of the new archive's name: nothing can be moved over it.
    fs::create_directories(folder() / "plant_IBS.zef" / "kept");
    EXPECT_FALSE(convert(input));
    const std::vector<converter_test::Box> boxes = shownBoxes();
    ASSERT_FALSE(boxes.empty()) << transcript();
    const converter_test::Box& box = boxes.back();
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.text.rfind("ERROR: ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find((folder() / "plant_IBS.zef").string()), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find(tempFolder().string()), std::string::npos) << box.text;
    EXPECT_TRUE(fs::is_directory(folder() / "plant_IBS.zef" / "kept"));
}

}  // namespace
