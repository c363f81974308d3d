// Message boxes, file dialogs, help, start-up and the program's end on Windows.

// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <htmlhelp.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/ansi_path.h"
#include "platform/path_entry.h"
#include "platform/ui_before_box.h"
#include "platform/win32/ui_taskbar_stand_in.h"
#include "platform/win32/ui_win32.h"
#include "platform/win32/wide_text.h"

namespace platform::ui {

bool InitCommonControlClasses() {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_TAB_CLASSES | ICC_INTERNET_CLASSES | ICC_LISTVIEW_CLASSES |
                    ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES;
    return ::InitCommonControlsEx(&classes) != FALSE;
}

std::string MapTempPath(std::string_view windowsPath) {
    return std::string(windowsPath);
}

namespace win32 {

// The box belongs to the owner's top-level window: owned by a control, it would disable only the
// control, and a click on the window would hide the box behind it. A box shown with no owner
// while a window of the program is active belongs to that window for the same reason. One that
// no shown window can own stands in front of the other programs, owned by the stand-in that
// names the program on the taskbar.
int ShowWideMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                       UINT style) {
    HWND ownerWindow = VisibleOwner(FromHwnd(owner));
    std::optional<TaskbarStandIn> standIn;
    if (ownerWindow == nullptr) {
        style |= MB_SETFOREGROUND;
        ownerWindow = standIn.emplace().window();
    }
    return ::MessageBoxW(ownerWindow, text.c_str(), caption.c_str(), style);
}

}  // namespace win32

Answer ShowMessageBox(Window owner, std::string_view text, std::string_view caption,
                      Buttons buttons, Icon icon, DefaultButton defaultButton) {
    RunBeforeMessageBox();
    UINT style = buttons == Buttons::YesNo         ? MB_YESNO
                 : buttons == Buttons::YesNoCancel ? MB_YESNOCANCEL
                 : buttons == Buttons::OkCancel    ? MB_OKCANCEL
                                                   : MB_OK;
    if (defaultButton == DefaultButton::Second) {
        style |= MB_DEFBUTTON2;
    }
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Stop:
            style |= MB_ICONSTOP;
            break;
        case Icon::Question:
            style |= MB_ICONQUESTION;
            break;
        case Icon::Warning:
            style |= MB_ICONWARNING;
            break;
        case Icon::Information:
            style |= MB_ICONINFORMATION;
            break;
    }
    switch (win32::ShowWideMessageBox(win32::ToHwnd(owner), win32::WideFromAnsi(text),
                                      win32::WideFromAnsi(caption), style)) {
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        case IDCANCEL:
            return Answer::Cancel;
        default:
            return buttons == Buttons::YesNo         ? Answer::No
                   : buttons == Buttons::YesNoCancel ? Answer::Cancel
                                                     : Answer::Ok;
    }
}

namespace {

// "description\0patterns\0...\0\0", the list the file dialogs take.
std::string FilterList(const std::vector<FileFilter>& filters) {
    std::string list;
    for (const auto& filter : filters) {
        list += filter.description;
        list += '\0';
        list += filter.patterns;
        list += '\0';
    }
    list += '\0';
    return list;
}

// FileDialogFlags writes the flags as numbers; they must be the system's.
static_assert(OFN_EXPLORER == 0x80000 && OFN_FILEMUSTEXIST == 0x1000 &&
                  OFN_PATHMUSTEXIST == 0x800 && OFN_HIDEREADONLY == 0x4 && OFN_NOCHANGEDIR == 0x8,
              "file dialog flags");

// The folder of the file last chosen in one of the program's file dialogs: the next dialog that
// names no folder of its own starts there, not in the program's folder each time.
std::string& LastChosenFolder() {
    static std::string folder;
    return folder;
}

// The dialog speaks UTF-16, the program the ANSI code page: a file whose path the page cannot
// carry exactly is refused with a box that names its folder or its name, and the dialog opens
// again in that folder, so the user chooses another file or cancels.
std::optional<std::string> FileDialog(Window owner, const FileDialogOptions& options, bool save) {
    const std::wstring filter = win32::WideFromAnsi(FilterList(options.filters));
    const std::wstring title = win32::WideFromAnsi(options.title);
    std::wstring startName = win32::WideFromAnsi(options.initialPath);
    std::wstring startFolder = win32::WideFromAnsi(
        options.initialFolder.empty() ? LastChosenFolder() : options.initialFolder);
    for (;;) {
        std::vector<wchar_t> path(options.maxLength + 1, L'\0');
        startName.copy(path.data(), std::min(startName.size(), options.maxLength));
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = win32::VisibleOwner(owner);
        dialog.hInstance = win32::Instance();
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = path.data();
        dialog.nMaxFile = static_cast<DWORD>(path.size());
        dialog.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
        dialog.lpstrTitle = title.c_str();
        dialog.Flags = FileDialogFlags(options, save);
        const BOOL chosen = save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
        if (!chosen) {
            return std::nullopt;
        }
        const std::wstring chosenWide(path.data());
        // nFileOffset: where the name starts; the folder keeps its last separator ("C:\").
        const std::wstring folder =
            chosenWide.substr(0, std::min<size_t>(dialog.nFileOffset, chosenWide.size()));
        const std::string utf8 = win32::Utf8FromWide(chosenWide);
        const std::string refusal = PathEntryRefusal(utf8);
        if (refusal.empty()) {
            std::string chosenPath = AnsiFromUtf8(utf8);
            // Two bytes a character in a double-byte code page: the program has room for
            // maxLength bytes, as the dialog that answered in that page allowed.
            if (chosenPath.size() > options.maxLength) {
                return std::nullopt;
            }
            LastChosenFolder() = AnsiFromUtf8(win32::Utf8FromWide(folder));
            return chosenPath;
        }
        win32::ShowPathRefusal(dialog.hwndOwner, refusal);
        startFolder = folder;
        startName.clear();
    }
}

}  // namespace

std::optional<std::string> OpenFileDialog(Window owner, const FileDialogOptions& options) {
    return FileDialog(owner, options, false);
}

std::optional<std::string> SaveFileDialog(Window owner, const FileDialogOptions& options) {
    return FileDialog(owner, options, true);
}

// HTML Help lives in hhctrl.ocx, loaded the first time help is asked for, so that programs
// that never show help do not need it.
bool ShowHelp(std::string_view helpFile) {
    const std::string path(helpFile);
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    static HtmlHelpFunction htmlHelp = [] {
        HMODULE library = ::LoadLibraryA("hhctrl.ocx");
        return library != nullptr ? reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(
                                        ::GetProcAddress(library, "HtmlHelpA")))
                                  : nullptr;
    }();
    return htmlHelp != nullptr && htmlHelp(nullptr, path.c_str(), HH_DISPLAY_TOC, 0) != nullptr;
}

std::string HelpFilePath(std::string_view name) {
    // Asked in UTF-16: the ANSI answer for a program installed under a folder the code page
    // cannot carry is that folder's best fit, a help file that is not there.
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length < MAX_PATH ? length : 0);
    folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0
                                                                    : folder.find_last_of(L"\\/"));
    const std::string utf8 = win32::Utf8FromWide(folder) + "\\" + std::string(name);
    const std::string refusal = PathEntryRefusal(utf8);
    if (!refusal.empty()) {
        win32::ShowPathRefusal(nullptr, refusal);
        return {};
    }
    return AnsiFromUtf8(utf8);
}

int RecordExit(int code) {
    return code;
}

void ExitProgram(int code) {
    std::exit(code);
}

}  // namespace platform::ui
