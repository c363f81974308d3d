// Plays the user under wine where a path enters a program. Writes, as UTF-8, each message box it
// meets ("box \"CAPTION\": TEXT") with the taskbar buttons of the box's program at that moment
// ("taskbar \"TITLE\"": its shown top-level windows that no window owns and that are no tool
// windows), and presses the box's OK. (Wine answers no other process's question for a window's
// icon, so the icon is not read.)
//   path_entry_driver.exe box
//       waits for one message box.
//   path_entry_driver.exe open CLASS COMMAND PATH
//       sends the menu command COMMAND to the window of class CLASS, types PATH into the open
//       dialog that comes and presses Open; then meets the boxes that follow; a file dialog that
//       comes again is said ("dialog again") and cancelled, and the window is closed.
//   path_entry_driver.exe boxes TITLE [COMMAND]
//       sends the menu command COMMAND, if given, to the window titled TITLE; meets the boxes
//       that come (some come before that window shows) until none has come for 5 s, then
//       closes the window.
// Bounded: every wait ends after 30 s and says what did not come.

// windows.h first: shellapi.h builds on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13: the explorer-style dialog's name field
constexpr int kFileNameEdit = 0x480;   // edt1: the older dialog's
constexpr int kBoxText = 0xFFFF;       // the message box's static text

void Say(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
    std::fflush(stdout);
}

std::wstring TextOf(HWND window) {
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

bool IsDialog(HWND window) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    return lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window);
}

bool IsFileDialog(HWND window) {
    return IsDialog(window) && (GetDlgItem(window, kFileNameCombo) != nullptr ||
                                GetDlgItem(window, kFileNameEdit) != nullptr);
}

bool IsMessageBox(HWND window) {
    return IsDialog(window) && !IsFileDialog(window) && GetDlgItem(window, kBoxText) != nullptr;
}

struct Search {
    bool (*test)(HWND);
    HWND found;
};

// Named functions, not lambdas: a 32-bit Windows callback is stdcall, which a lambda is not.
BOOL CALLBACK TakeIfFound(HWND window, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    if (s->test(window)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindTopLevel(bool (*test)(HWND)) {
    Search search{test, nullptr};
    EnumWindows(TakeIfFound, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK SayIfOnTaskbar(HWND window, LPARAM data) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != static_cast<DWORD>(data) || !IsWindowVisible(window) ||
        GetWindow(window, GW_OWNER) != nullptr ||
        (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0) {
        return TRUE;
    }
    Say(L"taskbar \"" + TextOf(window) + L"\"");
    return TRUE;
}

void SayTaskbar(HWND box) {
    DWORD process = 0;
    GetWindowThreadProcessId(box, &process);
    EnumWindows(SayIfOnTaskbar, static_cast<LPARAM>(process));
}

// The first top-level window that passes `test`, within 30 s.
HWND WaitFor(bool (*test)(HWND)) {
    for (int i = 0; i < 300; ++i) {
        if (HWND found = FindTopLevel(test)) {
            return found;
        }
        Sleep(100);
    }
    return nullptr;
}

void Answer(HWND box) {
    Say(L"box \"" + TextOf(box) + L"\": " + TextOf(GetDlgItem(box, kBoxText)));
    SayTaskbar(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) {
        Sleep(100);
    }
}

bool IsBoxOrFileDialog(HWND window) {
    return IsMessageBox(window) || IsFileDialog(window);
}

int Open(const std::wstring& className, int command, const std::wstring& path) {
    HWND main = nullptr;
    for (int i = 0; i < 300 && main == nullptr; ++i) {
        main = FindWindowW(className.c_str(), nullptr);
        if (main == nullptr) {
            Sleep(100);
        }
    }
    if (main == nullptr) {
        Say(L"no window of class " + className);
        return 1;
    }
    PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    HWND dialog = WaitFor(IsFileDialog);
    if (dialog == nullptr) {
        Say(L"no open dialog");
        return 1;
    }
    Say(L"dialog \"" + TextOf(dialog) + L"\"");
    const int field =
        GetDlgItem(dialog, kFileNameCombo) != nullptr ? kFileNameCombo : kFileNameEdit;
    SetDlgItemTextW(dialog, field, path.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) {
        Sleep(100);
    }
    // What follows: boxes, perhaps the dialog again, until the program has nothing more to show.
    for (int round = 0; round < 10; ++round) {
        HWND next = nullptr;
        for (int i = 0; i < 50 && next == nullptr && IsWindow(main); ++i) {
            next = FindTopLevel(IsBoxOrFileDialog);
            if (next == nullptr) {
                Sleep(100);
            }
        }
        if (next == nullptr) {
            break;
        }
        if (IsFileDialog(next)) {
            Say(L"dialog again");
            PostMessageW(next, WM_COMMAND, IDCANCEL, 0);
            for (int i = 0; i < 100 && IsWindow(next) && IsWindowVisible(next); ++i) {
                Sleep(100);
            }
            continue;
        }
        Answer(next);
    }
    if (IsWindow(main)) {
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    return 0;
}

HWND WindowTitled(const std::wstring& title) {
    HWND main = nullptr;
    for (int i = 0; i < 300 && main == nullptr; ++i) {
        main = FindWindowW(nullptr, title.c_str());
        if (main == nullptr) {
            Sleep(100);
        }
    }
    if (main == nullptr) {
        Say(L"no window \"" + title + L"\"");
    }
    return main;
}

int Boxes(const std::wstring& title, int command) {
    if (command != 0) {
        HWND main = WindowTitled(title);
        if (main == nullptr) {
            return 1;
        }
        PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    for (int round = 0; round < 10; ++round) {
        HWND box = nullptr;
        for (int i = 0; i < 50 && box == nullptr; ++i) {
            box = FindTopLevel(IsMessageBox);
            if (box == nullptr) {
                Sleep(100);
            }
        }
        if (box == nullptr) {
            break;
        }
        Answer(box);
    }
    HWND main = WindowTitled(title);
    if (main == nullptr) {
        return 1;
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) {
        return 2;
    }
    const std::wstring mode = arguments[1];
    if (mode == L"box" && count == 2) {
        HWND box = WaitFor(IsMessageBox);
        if (box == nullptr) {
            Say(L"no box");
            return 1;
        }
        Answer(box);
        return 0;
    }
    if (mode == L"boxes" && (count == 3 || count == 4)) {
        return Boxes(arguments[2], count == 4 ? _wtoi(arguments[3]) : 0);
    }
    if (mode == L"open" && count == 5) {
        return Open(arguments[2], _wtoi(arguments[3]), arguments[4]);
    }
    return 2;
}
