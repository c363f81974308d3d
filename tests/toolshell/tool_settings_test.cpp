/*
 * Exercises per-user tool settings under one program key of the current user. readRegistryString
 * and writeRegistryString move one string value in or out, and SettingRead tells why a read
 * failed. readToolSetting uses the default when a value is missing, empty, of another type or too
 * long, and writes that default back. A value the Windows code page cannot carry is used neither
 * way: the default serves, the user is told, and the value is kept. Each test gets its own store
 * file, which the fixture reads as text.
 */
#include "toolshell/tool_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "parsers/ui_quote.h"
#include "platform/registry.h"
#include "platform/ui_headless.h"
#include "temp_store.h"

namespace {

namespace fs = std::filesystem;
using toolshell::SettingRead;

// Built once for every test; the first test checks the key name it yields.
const std::string kKey = toolshell::toolSettingsKey("FENNICK");

// Every test gets a settings store file of its own, in a folder that goes away with the test
// (and with it the store's lock file).
class ToolSettings : public ::testing::Test {
  protected:
    // Writes raw bytes of any value type through the registry layer, so tests can plant DWORD or
    // binary data, or strings without a terminating zero, which writeRegistryString would not
    // produce.
    static void storeRaw(const std::string& name, platform::RegType type,
                         const std::string& bytes) {
        platform::RegistryKey key;
        ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kKey), platform::RegStatus::Ok);
        ASSERT_EQ(key.SetValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())),
                  platform::RegStatus::Ok);
    }

    // Reads the whole store file in binary, so a test can search for a section header or a value
    // as it is stored.
    std::string storeText() const {
        std::ifstream in(storePath_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempStore store_;
    // Members are set up in declaration order, so store_ exists before this line asks it for its
    // path; swapping the two would read an unbuilt member.
    const fs::path storePath_ = store_.path();
};

TEST_F(ToolSettings, KeyNameIsBelowTheCompanyKey) {
    EXPECT_EQ(kKey, "SOFTWARE\\Calvento R&D\\FENNICK");
}

TEST_F(ToolSettings, MissingSettingGetsItsDefaultWrittenBack) {
    std::string path;
    toolshell::readToolSetting(kKey, "ClevPath", path, "c:\\Calvento\\PMEDWL\\");
    EXPECT_EQ(path, "c:\\Calvento\\PMEDWL\\");

    std::string again;
    // Because the default was written back, a later plain read succeeds.
    EXPECT_EQ(toolshell::readRegistryString(kKey, "ClevPath", again), SettingRead::Read);
    EXPECT_EQ(again, "c:\\Calvento\\PMEDWL\\");
    // Stored as a string value under the program's own key of the current user.
    const std::string text = storeText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Calvento R&D\\FENNICK]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"ClevPath\"="), std::string::npos) << text;
}

TEST_F(ToolSettings, StoredValueWinsOverTheDefault) {
    toolshell::writeRegistryString(kKey, "Debug", "1");
    std::string debug;
    toolshell::readToolSetting(kKey, "Debug", debug, "4");
    EXPECT_EQ(debug, "1");
}

TEST_F(ToolSettings, EmptyStoredValueIsReplacedByTheDefault) {
    toolshell::writeRegistryString(kKey, "Ignore", "");
    std::string ignore = "stale";
    toolshell::readToolSetting(kKey, "Ignore", ignore, "0");
    EXPECT_EQ(ignore, "0");
    std::string stored;
    toolshell::readRegistryString(kKey, "Ignore", stored);
    EXPECT_EQ(stored, "0");
}

TEST_F(ToolSettings, AStoredValueTooLongToReadIsKeptWhileTheDefaultServes) {
    // 600 characters is more than the 511 a read returns, so the read gives TooLong. The default
    // serves, and the stored text must still be found whole in the store.
    const std::string users(600, 'p');
    toolshell::writeRegistryString(kKey, "UnityPath", users);
    std::string path;
    toolshell::readToolSetting(kKey, "UnityPath", path, "c:\\default\\");
    EXPECT_EQ(path, "c:\\default\\");
    EXPECT_NE(storeText().find(users), std::string::npos) << "the user's value was overwritten";
}

// A path kept in a setting that the Windows code page cannot carry (the Western page stands in
// for the conversion here) is the user's own: the default serves this run, the user is told which
// setting cannot be used, and the stored value is kept. Texts the page holds read as always, and
// a setting that is empty or missing still gets its default written for the next start.
TEST_F(ToolSettings, ASettingTheCodePageCannotCarryIsKeptWhileTheDefaultServes) {
    struct Row {
        const char* name;
        const char* stored;  // nullptr: no such value
        const char* expected;
        bool toldAndKept;
    };
    const char* const kDefault = "c:\\Calvento\\PMEDWL\\";
    // The first two rows hold letters the Western code page lacks, so the user is told and the
    // value is kept. The third holds only letters that page has, so it reads as stored with no
    // box. The last two are empty or missing and get the default.
    const Row rows[] = {
        {"UnityPath", "C:\\Plant Data\\\u0141\u00F3d\u017A\\unity\\", kDefault, true},
        {"ClevPath", "C:\\\u015Awinouj\u015Bcie.svc", kDefault, true},
        {"HeldPath", "C:\\Plant Data\\\u00D6lpumpe \u00E9t\u00E9 \u20AC\u0152\\", nullptr, false},
        {"EmptyPath", "", kDefault, false},
        {"MissingPath", nullptr, kDefault, false},
    };
    ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(missing)");
        platform::RegistryKey key;
        ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, kKey), platform::RegStatus::Ok);
        // A null stored text leaves the value absent, for the missing row.
        if (row.stored != nullptr) {
            key.SetString(row.name, row.stored);
        }
        key.Close();
        // Each row gets a fresh session without a script, so its transcript holds only that row's
        // boxes.
        platform::ui::headless::StartSession("");
        std::string text;
        toolshell::readToolSetting(kKey, row.name, text, kDefault);
        const std::string transcript = platform::ui::headless::Transcript();
        EXPECT_EQ(text, row.expected ? row.expected : row.stored);

        ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
        // The code page check is off for this read, so the stored value comes back as written even
        // for rows the page cannot carry.
        std::string stored;
        EXPECT_EQ(toolshell::readRegistryString(kKey, row.name, stored), SettingRead::Read);
        ::setenv("CALVENTO_ANSI_CODE_PAGE", "1252", 1);
        if (row.toldAndKept) {
            EXPECT_EQ(stored, row.stored) << "the user's setting was overwritten";
            // The expected box text is built from the row's name and the default; QuoteText quotes
            // it the way the transcript does.
            const std::string message = "The setting \"" + std::string(row.name) +
                                        "\" holds characters this Windows cannot pass to "
                                        "the program: \"" +
                                        kDefault +
                                        "\" is used this time, and the setting is kept. To use "
                                        "the folder it names, rename or move that folder so "
                                        "that its path holds only characters this Windows can "
                                        "pass, and set \"" +
                                        row.name + "\" to it.";
            EXPECT_NE(transcript.find("msgbox \"Unsupported characters\" " +
                                      platform::ui::QuoteText(message)),
                      std::string::npos)
                << transcript;
        } else {
            // In rows that tell the user nothing, the store ends up holding what was read: the
            // default written back for the empty and missing rows, and the text itself for the
            // third row.
            EXPECT_EQ(stored, text);
            EXPECT_EQ(transcript.find("msgbox"), std::string::npos) << transcript;
        }
    }
    ::unsetenv("CALVENTO_ANSI_CODE_PAGE");
}

TEST_F(ToolSettings, RoundTripKeepsEveryCharacter) {
    // Backslashes, quotes, an equals sign, a semicolon and bytes above 127 test how the store
    // escapes text. 511 letters is the longest text a read returns whole.
    const std::string texts[] = {"c:\\Program Files\\Calvento R&D\\", "a \"quoted\" = value;",
                                 "\xB5s and \xE9", std::string(511, 'L')};
    for (const std::string& text : texts) {
        toolshell::writeRegistryString(kKey, "Value", text);
        std::string read;
        EXPECT_EQ(toolshell::readRegistryString(kKey, "Value", read), SettingRead::Read);
        EXPECT_EQ(read, text);
    }
}

TEST_F(ToolSettings, UnreadableValuesLeaveTheTextUntouched) {
    storeRaw("Dword", platform::RegType::Dword, std::string("\x05\x00\x00\x00", 4));
    storeRaw("Binary", platform::RegType::Binary, std::string("abc\0", 4));
    toolshell::writeRegistryString(kKey, "TooLong", std::string(600, 'x'));
    struct Row {
        const char* key;
        const char* name;
        SettingRead expected;
    };
    // A program key that was never created gives KeyMissing. A missing value under a key that
    // exists gives NotReadable.
    const std::string other = toolshell::toolSettingsKey("NOSUCHPROGRAM");
    for (const Row row : {Row{kKey.c_str(), "Dword", SettingRead::NotReadable},
                          Row{kKey.c_str(), "Binary", SettingRead::NotReadable},
                          Row{kKey.c_str(), "TooLong", SettingRead::TooLong},
                          Row{kKey.c_str(), "Missing", SettingRead::NotReadable},
                          Row{other.c_str(), "Debug", SettingRead::KeyMissing}}) {
        SCOPED_TRACE(row.name);
        // Every failed read must leave the caller's text as it was.
        std::string text = "earlier value";
        EXPECT_EQ(toolshell::readRegistryString(row.key, row.name, text), row.expected);
        EXPECT_EQ(text, "earlier value");
    }
}

TEST_F(ToolSettings, DwordUnderASettingsNameCountsAsMissing) {
    // readToolSetting treats a value of the wrong type like a missing one. The default serves and
    // is stored in its place as a string, so the next plain read succeeds.
    storeRaw("Debug", platform::RegType::Dword, std::string("\x01\x00\x00\x00", 4));
    std::string debug;
    toolshell::readToolSetting(kKey, "Debug", debug, "4");
    EXPECT_EQ(debug, "4");
    std::string stored;
    EXPECT_EQ(toolshell::readRegistryString(kKey, "Debug", stored), SettingRead::Read);
    EXPECT_EQ(stored, "4");
}

TEST_F(ToolSettings, TextWithoutTerminatorEndsAtItsRealLength) {
    // Three characters and no terminator must not pick up the rest of the longer earlier text in
    // the variable.
    storeRaw("Short", platform::RegType::String, "abc");
    // 13 bytes with a zero after the eighth character: the read stops at the zero and leaves out
    // the junk after it.
    storeRaw("Expand", platform::RegType::ExpandString, std::string("%TEMP%\\x\0junk", 13));
    storeRaw("Full", platform::RegType::String, std::string(512, 'f'));
    std::string text = "a much longer earlier value";
    EXPECT_EQ(toolshell::readRegistryString(kKey, "Short", text), SettingRead::Read);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(toolshell::readRegistryString(kKey, "Expand", text), SettingRead::Read);
    EXPECT_EQ(text, "%TEMP%\\x");
    // 512 characters and no zero: a setting holds at most 511 of them.
    EXPECT_EQ(toolshell::readRegistryString(kKey, "Full", text), SettingRead::Read);
    EXPECT_EQ(text, std::string(511, 'f'));
}

TEST_F(ToolSettings, NarrowVariablesGetTheValueCutToFit) {
    toolshell::writeRegistryString(kKey, "DTMname", std::string(150, 'D'));
    std::string dtmName;
    // The last argument caps the result: 150 stored characters come back as their first 99.
    toolshell::readToolSetting(kKey, "DTMname", dtmName, "PMEDWL", 99);
    EXPECT_EQ(dtmName, std::string(99, 'D'));
}

}  // namespace
