// The default extension of a flash image or profile name: only the file name decides.

#include "downloader/settings/default_extension.h"

#include <gtest/gtest.h>

namespace {

// The extension is added only when the last path component has no dot. Dots in folder names such
// as run.dir or share.v2 do not count, and a name that ends in a dot or starts with one is kept as
// typed.
TEST(DefaultExtensionTest, OnlyTheFileNameIsLookedAt) {
    const struct {
        const char* typed;
        const char* named;
    } cases[] = {
        {"image", "image.bin"},
        {"C:\\Users\\j.smith\\Desktop\\image", "C:\\Users\\j.smith\\Desktop\\image.bin"},
        {"/tmp/run.dir/\xC3\x96lpumpe 2/image", "/tmp/run.dir/\xC3\x96lpumpe 2/image.bin"},
        {"\\\\server\\share.v2\\image", "\\\\server\\share.v2\\image.bin"},
        {"C:image", "C:image.bin"},
        {"C:\\Users\\j.smith\\image.old", "C:\\Users\\j.smith\\image.old"},
        {"image.bin", "image.bin"},
        {"image.", "image."},
        {".hidden", ".hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.typed, ".bin"), c.named) << c.typed;
}

}  // namespace
