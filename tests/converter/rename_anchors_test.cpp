// The quick test in front of each rename may pass over a line only when the rename's search text
// cannot occur in it: letters compared as the renames compare them, a to z matching A to Z.

#include "converter/conversion/rename_anchors.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/conversion/replace_counted.h"

namespace vornick {
namespace {

struct Case {
    std::string line;
    std::string search;
    bool holds;
};

bool mayHold(const RenameAnchors& anchors, const std::string& search) {
    return anchors.mayHold(search, anchorOf(search));
}

TEST(RenameAnchors, LetThroughEveryLineThatHoldsTheSearchInAnyLetterCase) {
    const Case cases[] = {
        {"IBY_DIO_d0_s3.Inputs.IW[2] := 0;", "IBY_DIO", true},
        {"x := iby_dio_D0_S3.Freshness;", "IBY_DIO_d0_s3", true},
        {"\t\t<sectionDesc name=\"IBS_Data_IN_0_3\">", "ibs_data_in_0_3", true},
        {"END;IBY_OUT", "IBY_OUT", true},
        {"IBY", "IBY", true},
        {"x := Dioiby;", "DIOiby", true},
        {"'IBYREADVARIPd0_s3'", "IBYREADVARIPd0_s3", true},
        {"Pump_1.Speed := 3;", "Pump_1", true},
        {"Total_4 := Total_4 + Sample_4 * Gain;", "IBY_DIO", false},
        {"IBY_DI", "IBY_DIO", false},
        {"IBS_DIO_d0_s3", "IBY_DIO", false},
        {"xIBY_DIO", "IBY_DIO", true},
        {"IBY_DIO", "xIBY_DIO", false},
    };
    for (const Case& c : cases) {
        // What the rename itself finds is the reference.
        std::string renamed = c.line;
        int count = 0;
        replaceAllCounted(renamed, c.search, "*", count);
        ASSERT_EQ(count > 0, c.holds) << c.line;
        const RenameAnchors anchors(c.line);
        if (c.holds) {
            EXPECT_TRUE(mayHold(anchors, c.search)) << c.line << " / " << c.search;
        } else if (anchorOf(c.search).at != noAnchor) {
            // The test compares at the anchors: it is exact.
            EXPECT_FALSE(mayHold(anchors, c.search)) << c.line << " / " << c.search;
        }
    }
}

TEST(RenameAnchors, PassOverALineWithoutTheSearch) {
    const RenameAnchors anchors("Total_41 := Total_41 + Sample_4 * Gain;");
    EXPECT_TRUE(anchors.none());
    EXPECT_FALSE(mayHold(anchors, "IBY_Channel"));
    EXPECT_FALSE(mayHold(anchors, "IBYREADVARIPd0_s3"));
    // A device variable's name without "IBY" or "IBS": always scanned for.
    EXPECT_TRUE(mayHold(anchors, "Q7"));
}

TEST(RenameAnchors, ForgetTheLineBefore) {
    RenameAnchors anchors("IBY_Manage_d0_s3.Module.Ready");
    anchors.take("IBS_Manage_d0_s3.Module.Ready");
    EXPECT_FALSE(mayHold(anchors, "IBY_Manage"));
    EXPECT_TRUE(mayHold(anchors, "IBS_Manage_d0_s3"));
}

TEST(RenameAnchors, ALineOfManyPlacesIsScannedForEveryRename) {
    std::string line;
    for (int i = 0; i < 100; ++i) {
        line += "IBY_OUT ";
    }
    line += "IBS_Manage_d0_s3";
    const RenameAnchors anchors(line);
    EXPECT_TRUE(mayHold(anchors, "IBS_Manage_d0_s3"));
}

}  // namespace
}  // namespace vornick

namespace vornick {
namespace {

// The rename starts its search where the test says the text first stands: never behind an
// occurrence, whatever the letter case of the places.
TEST(RenameAnchors, TheFirstPlaceIsTheFirstOccurrence) {
    const struct {
        const char* line;
        const char* search;
        std::size_t first;
    } cases[] = {
        {"iby_dio_d0_s3 := IBY_DIO_d0_s3;", "IBY_DIO", 0},
        {"x := IBY_DIO + iby_dio;", "ibY_dio", 5},
        {"DIOIBY; dioiby", "DIOiby", 0},
        {"IBS_X IBS_Manage_d0_s3 iBs_manage_D0_S3", "IBS_Manage_d0_s3", 6},
        {"IBS_X IBS_Y", "IBS_Manage", std::string_view::npos},
        {"anything at all", "Pump_1", 0},
    };
    for (const auto& c : cases) {
        const RenameAnchors anchors(c.line);
        EXPECT_EQ(anchors.firstPlace(c.search, anchorOf(c.search)), c.first)
            << c.line << " / " << c.search;
    }
}

}  // namespace
}  // namespace vornick
