#include "platform/whole_path.h"

#include <windows.h>

#include "parsers/file_name.h"
#include "platform/ansi_path.h"
#include "platform/path_entry.h"
#include "platform/win32/wide_text.h"

namespace platform {

std::string WholePath(std::string_view path) {
    std::string given(path);
    if (!parsers::IsDriveRelative(given)) {
        return given;
    }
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

}  // namespace platform
