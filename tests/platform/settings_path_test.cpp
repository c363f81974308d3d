// A setting that keeps a path is read back only when the Windows code page carries it exactly
// (here the Western page stands for the conversion): a folder named "Łódź" is no value the
// program can read, never its best fit "Lodz". Texts the page holds, and values of other types,
// read as before; with no code page standing in every text reads.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class SettingsPath : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("CALVENTO_REGISTRY", (folder_ / "registry.reg").c_str(), 1);
        platform::RegistryKey key;
        ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kKey), platform::RegStatus::Ok);
        key.SetString("UnityPath", "C:\\Plant Data\\\u0141\u00F3d\u017A\\unity\\");
        key.SetString("ClevPath", "C:\\Plant Data\\\u00D6lpumpe 2\\");
        key.SetDword("Count", 7);
    }
    void TearDown() override {
        ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
        ::unsetenv("CALVENTO_REGISTRY");
    }

    static constexpr const char* kKey = "SOFTWARE\\Calvento R&D\\VADADOZAVOZAVOZ";
    const test_common::ScratchFolder folder_{"settings_path"};
};

TEST_F(SettingsPath, ATextTheCodePageCannotCarryIsNotReadBack) {
    ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
    platform::RegistryKey key;
    ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, kKey), platform::RegStatus::Ok);
    std::string text = "unchanged";
    EXPECT_EQ(key.QueryString("UnityPath", text, 511), platform::RegStatus::Failed);
    EXPECT_EQ(text, "unchanged");
    char buffer[512] = "";
    uint32_t size = sizeof buffer;
    EXPECT_EQ(key.Query("UnityPath", nullptr, buffer, &size), platform::RegStatus::Failed);
    EXPECT_EQ(buffer[0], '\0');
    // The neighbours read as they always did.
    EXPECT_EQ(key.QueryString("ClevPath", text, 511), platform::RegStatus::Ok);
    EXPECT_EQ(text, "C:\\Plant Data\\\u00D6lpumpe 2\\");
    uint32_t count = 0;
    EXPECT_EQ(key.QueryDword("Count", count), platform::RegStatus::Ok);
    EXPECT_EQ(count, 7U);
    ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
    EXPECT_EQ(key.QueryString("UnityPath", text, 511), platform::RegStatus::Ok);
    EXPECT_EQ(text, "C:\\Plant Data\\\u0141\u00F3d\u017A\\unity\\");
}

}  // namespace
