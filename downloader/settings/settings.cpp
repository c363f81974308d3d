#include "downloader/settings/settings.h"

#include <cstdio>
#include <type_traits>

#include "downloader/settings/channels.h"
#include "downloader/settings/log_file.h"
#include "platform/registry.h"

using platform::RegistryKey;
using platform::RegRoot;
using platform::RegStatus;

const uint32_t BaudTable[kBaudCount + 1] = {50,    75,    110,   135,   150,   300,    600,
                                            1200,  1800,  2400,  3600,  4800,  7200,   9600,
                                            14400, 19200, 38400, 57600, 76800, 115200, 0};

LinkSettings linkSettings;
LoadOptions loadOptions;

namespace {

constexpr int32_t kDefaultBaudIndex = 13;  // 9600
constexpr int32_t kDefaultParity = 1;      // even
constexpr int32_t kDefaultDataBits = 8;
constexpr int32_t kDefaultDrop = 255;
constexpr uint32_t kDefaultTcpPort = 502;
constexpr int32_t kShortestRestoredTimeoutMs = 5000;
constexpr int32_t kRestoredRetries = 3;

void LogKeyFailure(const char* routine, const RegistryKey& key) {
    LogPrintf("\n%s unable to load registry key.\n", routine);
    LogPrintf("\terror: %s\n", key.ErrorText().c_str());
}

// A text is taken only whole: one longer than its variable holds keeps the previous value.
void RestoreText(RegistryKey& key, const char* name, std::string& variable, size_t maxChars) {
    std::string text;
    if (key.QueryString(name, text, maxChars) == RegStatus::Ok)
        variable = text;
}

template <typename T>
void RestoreDword(RegistryKey& key, const char* name, T& variable) {
    uint32_t value = 0;
    if (key.QueryDword(name, value) == RegStatus::Ok)
        variable = static_cast<T>(value);
}

// The 16-bit settings are stored as DWORD values with 2 bytes of data. A 4-byte value written by
// something else is taken when its number fits in 16 bits.
template <typename T>
void RestoreShortDword(RegistryKey& key, const char* name, T& variable) {
    uint8_t data[4] = {};
    uint32_t size = sizeof data;
    platform::RegType type = platform::RegType::None;
    if (key.Query(name, &type, data, &size) != RegStatus::Ok)
        return;
    if (type != platform::RegType::Dword || (size != 2 && size != 4))
        return;
    if (size == 4 && (data[2] != 0 || data[3] != 0))
        return;
    variable = static_cast<T>(data[0] | (data[1] << 8));
}

// The dotted form of an address held as a number in host order.
std::string DottedAddress(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

// How a setting is kept in the key: a text, a DWORD, or a DWORD of 2 bytes (the 16-bit ones).
enum class Kept { kText, kDword, kShortDword };
// The default of a setting whose default is no number: an empty text, or none at all (the
// connection mode and the last flash file keep what they hold).
enum class Fixed { kNone, kEmpty };

template <class Member>
struct MemberOf;
template <class T, class Owner>
struct MemberOf<T Owner::*> {
    using OwnerType = Owner;
};

// The variable of `Field`, a member of the Link settings or of the Load options.
template <auto Field, class Link, class Load>
auto& Variable(Link& link, Load& load) {
    if constexpr (std::is_same_v<typename MemberOf<decltype(Field)>::OwnerType, LinkSettings>)
        return link.*Field;
    else
        return load.*Field;
}

// One stored setting: its bit, its value name in the key, and how it is read, written, copied,
// set to its default and brought into a usable range once restored.
struct StoredValue {
    StoredSetting setting;
    const char* name;
    size_t maxChars;  // the longest text taken; 0 for a number
    RegStatus (*write)(RegistryKey& key, const char* name, const LinkSettings& link,
                       const LoadOptions& load);
    void (*restore)(RegistryKey& key, const StoredValue& value, LinkSettings& link,
                    LoadOptions& load);
    void (*copy)(LinkSettings& toLink, LoadOptions& toLoad, const LinkSettings& link,
                 const LoadOptions& load);
    void (*setDefault)(LinkSettings& link, LoadOptions& load);
    void (*makeUsable)(LinkSettings& link, LoadOptions& load);
};

// The row of the setting held in `Field`, kept as `kept`, with its default (a number or a Fixed)
// and, when a restored value may be out of range, the function that brings it back.
template <auto Field, Kept kept, auto byDefault, auto usable = nullptr>
constexpr StoredValue Setting(StoredSetting setting, const char* name, size_t maxChars = 0) {
    return {
        setting,
        name,
        maxChars,
        [](RegistryKey& key, const char* valueName, const LinkSettings& link,
           const LoadOptions& load) {
            const auto& variable = Variable<Field>(link, load);
            if constexpr (kept == Kept::kText)
                return key.SetString(valueName, variable);
            else if constexpr (kept == Kept::kShortDword)
                return key.SetShortDword(valueName, static_cast<uint16_t>(variable));
            else
                return key.SetDword(valueName, static_cast<uint32_t>(variable));
        },
        [](RegistryKey& key, const StoredValue& value, LinkSettings& link, LoadOptions& load) {
            auto& variable = Variable<Field>(link, load);
            if constexpr (kept == Kept::kText)
                RestoreText(key, value.name, variable, value.maxChars);
            else if constexpr (kept == Kept::kShortDword)
                RestoreShortDword(key, value.name, variable);
            else
                RestoreDword(key, value.name, variable);
        },
        [](LinkSettings& toLink, LoadOptions& toLoad, const LinkSettings& link,
           const LoadOptions& load) {
            Variable<Field>(toLink, toLoad) = Variable<Field>(link, load);
        },
        [](LinkSettings& link, LoadOptions& load) {
            auto& variable = Variable<Field>(link, load);
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(byDefault)>, Fixed>) {
                if constexpr (byDefault == Fixed::kEmpty)
                    variable.clear();
            } else {
                variable = static_cast<std::remove_reference_t<decltype(variable)>>(byDefault);
            }
        },
        [](LinkSettings& link, LoadOptions& load) {
            if constexpr (!std::is_null_pointer_v<decltype(usable)>) {
                auto& variable = Variable<Field>(link, load);
                variable = usable(variable);
            }
        },
    };
}

// Values restored from an older program, edited by hand or damaged are brought back into the
// range the dialog and the link can use.
int32_t UsableBaudIndex(int32_t index) {
    return index < 0 || index >= kBaudCount ? kDefaultBaudIndex : index;
}
int32_t UsableParity(int32_t parity) {
    return parity < 0 || parity > 2 ? kDefaultParity : parity;
}
int32_t UsableDataBits(int32_t dataBits) {
    return dataBits != 7 && dataBits != 8 ? kDefaultDataBits : dataBits;
}
int32_t UsableConnectMode(int32_t mode) {
    return mode != kConnectSerial && mode != kConnectTcp ? kConnectSerial : mode;
}
uint32_t UsableTcpPort(uint32_t port) {
    return port < 1 || port > 65535 ? kDefaultTcpPort : port;
}

// A host stored by an older program as "IP Address", a number, is taken when "Address" is
// missing; with neither the host is empty.
void RestoreHost(RegistryKey& key, const StoredValue& value, LinkSettings& link, LoadOptions&) {
    if (std::string host; key.QueryString(value.name, host, value.maxChars) == RegStatus::Ok) {
        link.host = host;
    } else if (uint32_t address = 0; key.QueryDword("IP Address", address) == RegStatus::Ok) {
        link.host = DottedAddress(address);
    } else {
        link.host.clear();
    }
}

constexpr StoredValue WithRestore(StoredValue value,
                                  void (*restore)(RegistryKey&, const StoredValue&, LinkSettings&,
                                                  LoadOptions&)) {
    value.restore = restore;
    return value;
}

using Link = LinkSettings;
using Load = LoadOptions;

// Every stored setting, in the stored order: a failed write stops the rest.
const StoredValue kStoredValues[] = {
    Setting<&Load::fileName, Kept::kText, Fixed::kEmpty>(kStoredFileName, "File Name",
                                                         kMaxFileName),
    Setting<&Link::portName, Kept::kText, Fixed::kEmpty>(kStoredComPort, "Com Port", kMaxPortName),
    Setting<&Load::lastFlashFile, Kept::kText, Fixed::kNone>(kStoredLastFlash, "Last Flash",
                                                             kMaxFileName),
    Setting<&Load::ignoreWarnings, Kept::kDword, 0>(kStoredIgnoreWarnings, "Ignore Warnings"),
    Setting<&Load::forceFlash, Kept::kDword, 0>(kStoredForceFlash, "Force Flash"),
    Setting<&Load::loadProgram, Kept::kDword, 1>(kStoredLoad, "Load"),
    Setting<&Load::eraseFlash, Kept::kDword, 1>(kStoredErase, "Erase"),
    Setting<&Load::autoStart, Kept::kDword, 1>(kStoredAutoStart, "Auto Start"),
    Setting<&Load::channel, Kept::kShortDword, 1, UsableChannel>(kStoredChannel, "Channel"),
    Setting<&Load::runRegister, Kept::kShortDword, 33>(kStoredRun, "Run"),
    Setting<&Load::statusRegister, Kept::kShortDword, 0>(kStoredStatus, "Status"),
    Setting<&Link::drop, Kept::kDword, kDefaultDrop, UsableDrop>(kStoredDrop, "Drop"),
    Setting<&Link::tcpPort, Kept::kDword, kDefaultTcpPort, UsableTcpPort>(kStoredTcpPort,
                                                                          "TCP Port"),
    Setting<&Link::dataBits, Kept::kDword, kDefaultDataBits, UsableDataBits>(kStoredData, "Data"),
    Setting<&Link::parity, Kept::kDword, kDefaultParity, UsableParity>(kStoredParity, "Parity"),
    WithRestore(
        Setting<&Link::host, Kept::kText, Fixed::kEmpty>(kStoredAddress, "Address", kMaxHost),
        RestoreHost),
    Setting<&Link::baudIndex, Kept::kDword, kDefaultBaudIndex, UsableBaudIndex>(kStoredBaud,
                                                                                "Baud"),
    Setting<&Link::ascii, Kept::kDword, 0>(kStoredAscii, "Ascii"),
    Setting<&Link::connectMode, Kept::kDword, Fixed::kNone, UsableConnectMode>(kStoredConnectMode,
                                                                               "Connect Mode"),
    Setting<&Link::timeoutMs, Kept::kDword, 2500, UsableTimeout>(kStoredTimeout, "Timeout"),
    Setting<&Link::retries, Kept::kDword, 0, UsableRetries>(kStoredRetries, "Retries"),
};

// The defaults of every stored value (the table of `LoadDefaultSettings`).
void SetDefaults(LinkSettings& link, LoadOptions& load) {
    for (const StoredValue& value : kStoredValues)
        value.setDefault(link, load);
}

bool HasValue(RegistryKey& key, const char* name) {
    uint32_t size = 0;
    return key.Query(name, nullptr, nullptr, &size) != RegStatus::NotFound;
}

}  // namespace

int32_t UsableTimeout(int32_t timeoutMs) {
    if (timeoutMs <= kShortestRestoredTimeoutMs)
        return kShortestRestoredTimeoutMs;
    return timeoutMs > kLongestTimeoutMs ? kLongestTimeoutMs : timeoutMs;
}

int32_t UsableProfileTimeout(int32_t timeoutMs) {
    if (timeoutMs >= kShortestTimeoutMs && timeoutMs <= kLongestTimeoutMs)
        return timeoutMs;
    return UsableTimeout(timeoutMs);
}

int32_t UsableRetries(int32_t retries) {
    return retries < 1 ? kRestoredRetries : retries;
}

int32_t UsableDrop(int32_t drop) {
    return drop < 0 || drop > 255 ? kDefaultDrop : drop;
}

int16_t UsableChannel(int32_t channel) {
    return IsChannel(channel) ? static_cast<int16_t>(channel) : int16_t{1};
}

void LoadDefaultSettings(platform::ui::Window mainDialog) {
    LinkSettings& link = linkSettings;
    LoadOptions& load = loadOptions;
    SetDefaults(link, load);
    if (mainDialog && platform::ui::ItemCount(mainDialog, kComPortCombo) > 0) {
        platform::ui::SelectItem(mainDialog, kComPortCombo, 0);
        const std::string first = platform::ui::ItemText(mainDialog, kComPortCombo, 0);
        if (first.size() < kMaxPortName)
            link.portName = first;
    }
    load.unattended = 0;
}

int32_t RestoreOverDefaults() {
    LoadDefaultSettings(nullptr);
    return RestoreSettings();
}

LoadOptions StoredLoadOptions() {
    const LinkSettings link = linkSettings;
    const LoadOptions load = loadOptions;
    RestoreOverDefaults();
    const LoadOptions stored = loadOptions;
    linkSettings = link;
    loadOptions = load;
    return stored;
}

void CopySettings(uint32_t which, const LinkSettings& link, const LoadOptions& load) {
    for (const StoredValue& value : kStoredValues) {
        if ((which & value.setting) != 0)
            value.copy(linkSettings, loadOptions, link, load);
    }
}

int32_t SaveSettings(uint32_t which) {
    RegistryKey key;
    if (key.Create(RegRoot::CurrentUser, kSettingsKey) != RegStatus::Ok) {
        LogKeyFailure("SaveSettings", key);
        return 0;
    }
    // A value the key does not hold yet is written with the value in use, so that a save of
    // only some values (an unattended run) never leaves a key that restores zeros for the rest
    // nor hides what the run found elsewhere (the host of an older key's "IP Address"). Load,
    // Erase and Force Flash in use may be a line's own switches: those missing get defaults.
    LinkSettings defaultLink = linkSettings;
    LoadOptions defaultLoad = loadOptions;
    {
        LinkSettings unusedLink;
        LoadOptions defaults;
        SetDefaults(unusedLink, defaults);
        defaultLoad.loadProgram = defaults.loadProgram;
        defaultLoad.eraseFlash = defaults.eraseFlash;
        defaultLoad.forceFlash = defaults.forceFlash;
    }
    // The order is the stored one; a failed write stops the rest.
    for (const StoredValue& value : kStoredValues) {
        RegStatus status = RegStatus::Ok;
        if ((which & value.setting) != 0) {
            status = value.write(key, value.name, linkSettings, loadOptions);
        } else if (!HasValue(key, value.name)) {
            status = value.write(key, value.name, defaultLink, defaultLoad);
        }
        if (status != RegStatus::Ok)
            return 0;
    }
    return 1;
}

int32_t RestoreSettings() {
    RegistryKey key;
    if (key.Open(RegRoot::CurrentUser, kSettingsKey) != RegStatus::Ok) {
        LogKeyFailure("RestoreSettings", key);
        return 0;
    }
    for (const StoredValue& value : kStoredValues)
        value.restore(key, value, linkSettings, loadOptions);
    key.Close();
    for (const StoredValue& value : kStoredValues)
        value.makeUsable(linkSettings, loadOptions);
    loadOptions.stopBits = 1;
    return 1;
}
