/*
 * Converts text from UTF-16 to UTF-8 and from the ANSI code page to UTF-16, and shows a path
 * refusal in a message box. Each conversion first asks the system for the needed length, then
 * converts into a string of that size; a failed sizing call yields an empty result. Empty input
 * returns at once, because the system treats a zero length as an error.
 */
#include "platform/win32/wide_text.h"

#include "platform/path_entry.h"
#include "platform/win32/run_wide.h"
#include "platform/win32/ui_win32.h"

namespace platform::ui::win32 {

// Exactly text.size() UTF-16 units are converted, so the result has no terminator and embedded
// nulls pass through.
std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int narrow =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(narrow > 0 ? narrow : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), narrow, nullptr, nullptr);
    return result;
}

// Uses the process's ANSI code page (CP_ACP), not UTF-8.
std::wstring WideFromAnsi(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(wide > 0 ? wide : 0), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, result.data(), wide);
    return result;
}

void ShowPathRefusal(HWND owner, const std::string& utf8Text) {
    ShowWideMessageBox(
        owner, platform::win32::WideFromUtf8(utf8Text),
        platform::win32::WideFromUtf8(std::string(parsers::kPathEntryRefusalCaption)),
        MB_OK | MB_ICONSTOP);
}

}  // namespace platform::ui::win32
