// A project file saved in UTF-16 is refused with that reason, not taken for a project without
// modules or one cut short; the encodings Control Expert exports in still convert.

#include <gtest/gtest.h>

#include "tests/converter/conversion_fixture.h"
#include "tests/converter/m580_project.h"

namespace {

namespace fs = std::filesystem;

// The text in UTF-16 of the given order (the fixture is ASCII and Latin-1 only).
std::string utf16(const std::string& text, bool littleEndian, bool mark) {
    // Each byte becomes one 16-bit code unit with a zero high byte, low byte first for
    // little-endian. This gives the right code unit only for ASCII and Latin-1 text, where the
    // byte value equals the code point. With mark set, the byte order mark FF FE (little) or FE FF
    // (big) goes in front.
    std::string out;
    if (mark) {
        out += littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    }
    for (const char c : text) {
        const char zero = '\0';
        out += littleEndian ? std::string{c, zero} : std::string{zero, c};
    }
    return out;
}

class ProjectEncoding : public converter_test::ConversionTest {};

TEST_F(ProjectEncoding, Utf16IsRefusedWithItsReasonAndTheExportsEncodingsConvert) {
    const std::string project = m580_test::joinLines(m580_test::projectLines());
    const std::string declared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    // converts says whether convert must return true and report "Success". The three UTF-16 cases
    // cover both byte orders and a text without a mark, which must still be recognised.
    const struct {
        const char* what;
        std::string text;
        bool converts;
    } cases[] = {
        {"8-bit", project, true},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + declared + project, true},
        {"a blank line first", "\r\n" + project, true},
        {"UTF-16 little-endian with a byte order mark", utf16(declared + project, true, true),
         false},
        {"UTF-16 big-endian with a byte order mark", utf16(project, false, true), false},
        {"UTF-16 little-endian without a mark", utf16(declared + project, true, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same archive name, so the output archive and the intermediate
        // folder are removed first. Without that, a converting case would leave plant_IBS.zef
        // behind and the refusal checks of the next case would fail.
        const fs::path archive = folder() / "plant.zef";
        const fs::path output = folder() / "plant_IBS.zef";
        fs::remove(output);
        fs::remove_all(folder() / "plant_IntermediateFiles");
        m580_test::writeZef(archive, c.text);
        EXPECT_EQ(convert(archive), c.converts);
        const std::vector<converter_test::Box> boxes = shownBoxes();
        // The last message box shown is the verdict; ASSERT stops this case if no box was shown at
        // all.
        ASSERT_FALSE(boxes.empty());
        if (c.converts) {
            EXPECT_EQ(boxes.back().caption, "Success") << boxes.back().text;
            continue;
        }
        EXPECT_EQ(boxes.back().caption, "ERROR");
        EXPECT_EQ(boxes.back().text, "  ERROR: File '" + archive.string() +
                                         "' holds unitpro.xef in UTF-16, which the conversion "
                                         "does not read: export the project again in its usual "
                                         "encoding; nothing was converted!");
        // A refused project must leave neither an output archive nor an intermediate folder.
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(folder() / "plant_IntermediateFiles"));
    }
}

}  // namespace
