/*
 * Reads and writes string settings under a program's key in the current user's registry.
 * readRegistryString reads a value into a fixed buffer and tells through SettingRead why nothing
 * usable was read; it changes the caller's text only on Read. readToolSetting puts a default into
 * a text that stays empty. It warns when the stored value could not be passed, and otherwise
 * writes the default back unless the value was too long.
 */
#include "toolshell/tool_settings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/path_entry.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace toolshell {
namespace {

// One byte more than toolSettingMaxChars, which leaves room for a terminating zero behind the
// longest setting.
constexpr std::size_t kReadBufferBytes = toolSettingMaxChars + 1;

}  // namespace

std::string toolSettingsKey(std::string_view programKey) {
    return std::string(toolSettingsKeyBase) + std::string(programKey);
}

SettingRead readRegistryString(const std::string& keyPath, const std::string& valueName,
                               std::string& text, std::size_t maxChars) {
    platform::RegistryKey key;
    if (key.Open(platform::RegRoot::CurrentUser, keyPath) != platform::RegStatus::Ok) {
        return SettingRead::KeyMissing;
    }
    // The value is read into a buffer of our own, so a failed or foreign-typed read can never
    // leave part of its data in the caller's text.
    std::array<char, kReadBufferBytes> buffer{};
    platform::RegType type = platform::RegType::None;
    // size goes in as the buffer's capacity and is afterwards taken as the bytes stored, clamped
    // to the buffer below.
    uint32_t size = static_cast<uint32_t>(buffer.size());
    const platform::RegStatus status = key.Query(valueName, &type, buffer.data(), &size);
    // A value longer than the buffer is refused whole rather than cut, and the caller's text keeps
    // what it held.
    if (status == platform::RegStatus::MoreData) {
        return SettingRead::TooLong;
    }
    if (key.TextNotCarried()) {
        return SettingRead::NotCarried;
    }
    if (status != platform::RegStatus::Ok ||
        (type != platform::RegType::String && type != platform::RegType::ExpandString)) {
        return SettingRead::NotReadable;
    }
    // A value stored without its terminating zero ends at its real length, never past it.
    const std::size_t stored = std::min<std::size_t>(size, buffer.size());
    const auto end = std::find(buffer.begin(), buffer.begin() + stored, '\0');
    // The text stops at the first zero and at both limits: for a stored 12-character value and a
    // maxChars of 8, 8 characters are kept.
    const std::size_t length = std::min<std::size_t>(
        {static_cast<std::size_t>(end - buffer.begin()), toolSettingMaxChars, maxChars});
    text.assign(buffer.data(), length);
    return SettingRead::Read;
}

void writeRegistryString(const std::string& keyPath, const std::string& valueName,
                         const std::string& text) {
    platform::RegistryKey key;
    if (key.Create(platform::RegRoot::CurrentUser, keyPath) != platform::RegStatus::Ok) {
        return;
    }
    key.SetString(valueName, text);
}

SettingRead readToolSetting(const std::string& keyPath, const std::string& valueName,
                            std::string& text, std::string_view defaultText, std::size_t maxChars) {
    const SettingRead read = readRegistryString(keyPath, valueName, text, maxChars);
    // Only an empty text takes the default, so a text the caller had filled and the read left
    // alone is kept.
    if (text.empty()) {
        text = std::string(defaultText.substr(0, maxChars));
        if (read == SettingRead::NotCarried) {
            platform::ui::ShowMessageBox(
                nullptr,
                "The setting \"" + valueName +
                    "\" holds characters this Windows cannot pass to the program: \"" + text +
                    "\" is used this time, and the setting is kept. To use the folder it "
                    "names, rename or move that folder so that its path holds only characters "
                    "this Windows can pass, and set \"" +
                    valueName + "\" to it.",
                parsers::kPathEntryRefusalCaption, platform::ui::Buttons::Ok,
                platform::ui::Icon::Warning);
        } else if (read != SettingRead::TooLong) {
            // The default is stored so that the next read finds it; a value that was too long is
            // left as it stands.
            writeRegistryString(keyPath, valueName, text);
        }
    }
    return read;
}

}  // namespace toolshell
