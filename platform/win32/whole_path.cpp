#include "platform/whole_path.h"

#include <windows.h>

#include "parsers/file_name.h"
#include "platform/ansi_path.h"
#include "platform/path_entry.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

// The whole path the system makes of `given`; `given` when it cannot make one.
std::string SystemWholePath(const std::string& given) {
    // Asked in UTF-16: the drive's current folder may hold letters the code page lacks, whose
    // ANSI best fit ("Lodz" for "Łódź") would name another folder, or none.
    const std::wstring wide = ui::win32::WideFromAnsi(given);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring whole(needed, L'\0');
    const DWORD length =
        needed == 0 ? 0 : GetFullPathNameW(wide.c_str(), needed, whole.data(), nullptr);
    // Failing, the system could not open the file by that name either: it goes on as given.
    if (length == 0 || length >= needed) {
        return given;
    }
    whole.resize(length);
    const std::string utf8 = ui::win32::Utf8FromWide(whole);
    const std::string refusal = PathEntryRefusal(utf8);
    if (!refusal.empty()) {
        ui::win32::ShowPathRefusal(nullptr, refusal);
        ExitProcess(1);
    }
    return AnsiFromUtf8(utf8);
}

// "\\server\share\..." and "C:\..." (either separator) name their folder whatever the
// current one.
bool IsWhole(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        return true;
    }
    return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

}  // namespace

std::string WholePath(std::string_view path) {
    std::string given(path);
    return parsers::IsDriveRelative(given) ? SystemWholePath(given) : given;
}

std::string PathFromCurrentFolder(std::string_view path) {
    std::string given(path);
    return given.empty() || IsWhole(given) ? given : SystemWholePath(given);
}

}  // namespace platform
