/*
 * Builds a zero-size popup window, centred in the work area, whose taskbar button carries the
 * program's product name and first icon, so that message boxes can be owned by it. The window
 * class is registered once per process, with DefWindowProcW as its procedure and the icon from
 * ProgramIcon. The constructor then creates the window titled by ProgramName, copies the class
 * icon to the window's big and small icons, and shows it without activating it. When registration
 * or creation fails, window() stays null and the destructor has nothing to destroy.
 */
#include "platform/win32/ui_taskbar_stand_in.h"

#include <string>

namespace platform::ui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"CalventoTaskbarStandIn";

// Returns the full path of the running executable, growing the buffer until the path fits.
// GetModuleFileNameW returns the buffer size when it truncates, so a result equal to the size
// doubles the buffer (260, 520, 1040, ...) and asks again. A result of 0 is a failure and gives an
// empty path.
std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A length below the buffer size means the whole path and its terminator fit.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The product name of the program's version information ("Brondel", "TVQ Vornick Tool"); a
// program without one is named by its file ("vexim").
std::wstring ProgramName() {
    const std::wstring path = ExecutablePath();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size > 0) {
        // The block is sized in wide characters with one spare, so it holds at least `size` bytes:
        // for example, 100 bytes give 51 characters, which is 102 bytes.
        std::wstring block(size / sizeof(wchar_t) + 1, L'\0');
        struct Translation {
            WORD language;
            WORD codePage;
        };
        Translation* translations = nullptr;
        UINT translationBytes = 0;
        // Only the first language and code page pair of the translation table is used; a table
        // shorter than one pair falls through to the file name.
        if (::GetFileVersionInfoW(path.c_str(), 0, size, block.data()) &&
            ::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &translationBytes) &&
            translationBytes >= sizeof(Translation)) {
            // 64 characters hold the fixed query with its eight hex digits.
            wchar_t query[64];
            ::wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\ProductName", translations[0].language,
                        translations[0].codePage);
            wchar_t* name = nullptr;
            UINT nameLength = 0;
            // An empty product name also falls back to the file name.
            if (::VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&name),
                                 &nameLength) &&
                name != nullptr && name[0] != L'\0') {
                return name;
            }
        }
    }
    // The fallback is the file name without its last extension: tool.v2.exe gives tool.v2, a name
    // whose only dot comes first (such as .exe) is kept whole, and an empty path from a failed
    // ExecutablePath gives an empty name.
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? file : file.substr(0, dot);
}

// Enumeration callback that loads the named icon group from the program's module, at the system's
// default size, into the HICON passed through `found`. Returning TRUE while loading fails moves on
// to the next group, so the first group that loads ends the enumeration.
BOOL CALLBACK TakeFirstIcon(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* icon = reinterpret_cast<HICON*>(found);
    *icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    return *icon == nullptr;
}

// The program's first icon, as Explorer shows its file; the system's program icon when it has
// none.
HICON ProgramIcon() {
    HICON icon = nullptr;
    ::EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, TakeFirstIcon,
                         reinterpret_cast<LONG_PTR>(&icon));
    // With no group that loads, the system's stock application icon is used.
    return icon != nullptr ? icon : ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
}

bool RegisterStandInClass() {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hIcon = ProgramIcon();
        wc.lpszClassName = kClassName;
        return ::RegisterClassW(&wc) != 0;
    }();
    return registered;
}

}  // namespace

TaskbarStandIn::TaskbarStandIn() {
    if (!RegisterStandInClass()) {
        return;
    }
    // The work area is the screen less the taskbar. The window goes at its centre with no width or
    // height, so nothing of it is visible; a failed query leaves the rectangle at zero and the
    // window at 0,0.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // WS_EX_APPWINDOW gives this unowned popup a taskbar button of its own, and the window text
    // becomes the button's text.
    window_ = ::CreateWindowExW(WS_EX_APPWINDOW, kClassName, ProgramName().c_str(), WS_POPUP,
                                (work.left + work.right) / 2, (work.top + work.bottom) / 2, 0, 0,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // Only a created window gets icons and is shown. SW_SHOWNA shows it, and with it its taskbar
    // button, without taking activation.
    if (window_ != nullptr) {
        // Given to the window too: the taskbar asks the window before its class.
        HICON icon = reinterpret_cast<HICON>(::GetClassLongPtrW(window_, GCLP_HICON));
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        ::ShowWindow(window_, SW_SHOWNA);
    }
}

// Destroying the window also takes its taskbar button away.
TaskbarStandIn::~TaskbarStandIn() {
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

}  // namespace platform::ui::win32
