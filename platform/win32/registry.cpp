// The settings store on Windows: the registry itself, through advapi32.

#include "platform/registry.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/path_entry.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

HKEY RootKey(RegRoot root) {
    // Any root other than CurrentUser maps to HKEY_LOCAL_MACHINE.
    return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// Folds Win32 codes into the few RegStatus values callers branch on. A missing key and a missing
// path both become NotFound, and any unlisted code becomes Failed; callers pass the raw number to
// Fail alongside.
RegStatus StatusOf(LONG error) {
    switch (error) {
        case ERROR_SUCCESS:
            return RegStatus::Ok;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return RegStatus::NotFound;
        case ERROR_MORE_DATA:
            return RegStatus::MoreData;
        case ERROR_NO_MORE_ITEMS:
            return RegStatus::NoMoreItems;
        case ERROR_ACCESS_DENIED:
            return RegStatus::Denied;
        default:
            return RegStatus::Failed;
    }
}

HKEY Handle(void* handle) {
    return static_cast<HKEY>(handle);
}

// The length of -1 makes the count include the terminating null, so the string ends in an extra
// null that c_str() users do not see. If conversion fails, length is 0 and the result is a single
// null character.
std::wstring WideFromAnsi(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

// The registry keeps text in UTF-16; the program reads it in the ANSI code page, which
// best-fits what the page lacks. A setting that names "C:\Łódź\Unity\" on a Western system
// would be read as a folder that does not exist: such a text is no value the program can read.
bool StringReachesProgram(HKEY key, const std::string& name) {
    const std::wstring wideName = WideFromAnsi(name);
    DWORD type = 0;
    DWORD bytes = 0;
    // A failed query or a type other than a string returns true, because only string values are
    // checked; the real query that follows reports its own error.
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return true;
    }
    // The size from the first query may leave out the terminating null, so one more wide character
    // is added: 10 bytes gives 6 characters, room for five and a null.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS) {
        return true;
    }
    // Cuts the text at the first null within the returned size, dropping the terminator and
    // anything after it.
    text.resize(wcsnlen(text.c_str(), bytes / sizeof(wchar_t)));
    return ReachesProgramExactly(ui::win32::Utf8FromWide(text));
}

}  // namespace

RegStatus RegistryKey::Open(RegRoot root, const std::string& path) {
    // Close runs first, so a failed Open leaves the key closed, not still on its old handle.
    Close();
    HKEY key = nullptr;
    const LONG error = RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_READ, &key);
    if (error != ERROR_SUCCESS)
        return Fail(StatusOf(error), static_cast<uint32_t>(error));
    return Opened(root, path, key);
}

RegStatus RegistryKey::Create(RegRoot root, const std::string& path) {
    Close();
    HKEY key = nullptr;
    // Unlike Open, which asks only KEY_READ, this asks for write access too, so SetValue on a key
    // from Open fails as Denied.
    const LONG error = RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, 0,
                                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS)
        return Fail(StatusOf(error), static_cast<uint32_t>(error));
    return Opened(root, path, key);
}

void RegistryKey::Close() {
    if (handle_)
        RegCloseKey(Handle(handle_));
    handle_ = nullptr;
    // Clearing open_ makes Query, SetValue and EnumValue refuse until the next Open or Create.
    open_ = false;
    path_.clear();
}

RegStatus RegistryKey::Query(const std::string& name, RegType* type, void* data, uint32_t* size) {
    if (!open_ || !size)
        return Fail(RegStatus::Failed, ERROR_INVALID_PARAMETER);
    // A string the ANSI code page cannot carry exactly fails with ERROR_NO_UNICODE_TRANSLATION,
    // which TextNotCarried reports, so it never reaches the caller in best-fit form.
    if (!StringReachesProgram(Handle(handle_), name))
        return Fail(RegStatus::Failed, ERROR_NO_UNICODE_TRANSLATION);
    DWORD valueType = 0;
    // *size works both ways: the buffer size goes in, and the bytes written (or needed, on
    // MoreData) come out.
    DWORD bytes = *size;
    const LONG error = RegQueryValueExA(Handle(handle_), name.c_str(), nullptr, &valueType,
                                        static_cast<BYTE*>(data), &bytes);
    *size = bytes;
    // On MoreData the type is still set, so the caller can size a second try.
    if (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) {
        if (type)
            *type = static_cast<RegType>(valueType);
    }
    return error == ERROR_SUCCESS ? RegStatus::Ok
                                  : Fail(StatusOf(error), static_cast<uint32_t>(error));
}

RegStatus RegistryKey::SetValue(const std::string& name, RegType type, const void* data,
                                uint32_t size) {
    if (!open_)
        return Fail(RegStatus::Failed, ERROR_INVALID_HANDLE);
    const LONG error = RegSetValueExA(Handle(handle_), name.c_str(), 0, static_cast<DWORD>(type),
                                      static_cast<const BYTE*>(data), size);
    return error == ERROR_SUCCESS ? RegStatus::Ok
                                  : Fail(StatusOf(error), static_cast<uint32_t>(error));
}

RegStatus RegistryKey::EnumValue(uint32_t index, std::string& name, RegValue& value) {
    if (!open_)
        return Fail(RegStatus::Failed, ERROR_INVALID_HANDLE);
    DWORD maxName = 0, maxData = 0;
    LONG error = RegQueryInfoKeyA(Handle(handle_), nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &maxName, &maxData, nullptr, nullptr);
    if (error != ERROR_SUCCESS)
        return Fail(StatusOf(error), static_cast<uint32_t>(error));
    // Buffers are sized from the key's longest value name and data; the name length leaves out the
    // null, hence the extra byte.
    std::vector<char> nameBuffer(maxName + 1);
    std::vector<BYTE> dataBuffer(maxData);
    DWORD nameLength = static_cast<DWORD>(nameBuffer.size());
    DWORD dataLength = maxData;
    DWORD valueType = 0;
    error = RegEnumValueA(Handle(handle_), index, nameBuffer.data(), &nameLength, nullptr,
                          &valueType, dataBuffer.data(), &dataLength);
    if (error != ERROR_SUCCESS)
        return Fail(StatusOf(error), static_cast<uint32_t>(error));
    // nameLength comes back without the null, so only the name's own bytes are copied.
    name.assign(nameBuffer.data(), nameLength);
    value.type = static_cast<RegType>(valueType);
    value.data.assign(dataBuffer.begin(), dataBuffer.begin() + dataLength);
    return RegStatus::Ok;
}

bool RegistryKey::TextNotCarried() const {
    return lastError_ == ERROR_NO_UNICODE_TRANSLATION;
}

std::string RegistryKey::ErrorText() const {
    // Messages stop at 100 characters, and a failed lookup gives an empty string because
    // FormatMessageA then returns 0.
    char text[101] = {};
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lastError_,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text - 1, nullptr);
    return std::string(text, length);
}

std::string SerialDeviceForPort(const std::string& comName) {
    std::string name = comName;
    // A trailing colon is dropped, so "COM3:" gives \\.\COM3; an empty name or a lone colon gives
    // an empty string.
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    if (name.empty())
        return {};
    // The \\.\ form opens COM10 and above as well as COM1 to COM9.
    return "\\\\.\\" + name;
}

}  // namespace platform
