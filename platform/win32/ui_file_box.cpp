// vexim's file box: a field where the user types or pastes a path, or lets file-system
// completion fill one in. The program reads the field in the ANSI code page, where a letter the
// page lacks becomes its best fit and the path names no file; such a text is refused as it
// enters the field, before the program reads it.

#include <map>
#include <string>
#include <string_view>

#include "platform/path_entry.h"
#include "platform/win32/run_wide.h"
#include "platform/win32/ui_win32.h"
#include "platform/win32/wide_text.h"

namespace platform::ui::win32 {

namespace {

constexpr wchar_t kFileBoxProperty[] = L"CalventoFileBox";

// Per file box, its last text that reached the program exactly: the field goes back to it.
std::map<HWND, std::wstring>& LastPassed() {
    static std::map<HWND, std::wstring> texts;
    return texts;
}

std::wstring WideWindowText(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int got = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

bool IsFileBox(HWND control) {
    return control != nullptr && ::GetPropW(control, kFileBoxProperty) != nullptr;
}

}  // namespace

void MarkFileBox(HWND control) {
    if (control == nullptr) {
        return;
    }
    ::SetPropW(control, kFileBoxProperty, reinterpret_cast<HANDLE>(1));
    LastPassed()[control].clear();
    NoteFileBoxText(control);
}

void NoteFileBoxText(HWND control) {
    if (!IsFileBox(control)) {
        return;
    }
    const std::wstring text = WideWindowText(control);
    if (PathEntryRefusal(Utf8FromWide(text)).empty()) {
        LastPassed()[control] = text;
    }
}

void GuardFileBox(HWND dialog, HWND control) {
    if (!IsFileBox(control)) {
        return;
    }
    std::wstring text = WideWindowText(control);
    // A path pasted with its quotes: the field shows the path inside them, so that every reader
    // of the field (the titles, the program's information) finds the file.
    const std::string utf8 = Utf8FromWide(text);
    if (const std::string_view inside = parsers::PastedPath(utf8); inside.size() != utf8.size()) {
        text = platform::win32::WideFromUtf8(std::string(inside));
        ::SetWindowTextW(control, text.c_str());
    }
    const std::string refusal = PathEntryRefusal(Utf8FromWide(text));
    if (refusal.empty()) {
        LastPassed()[control] = text;
        return;
    }
    // The field goes back first: whatever the program reads while the box is up is a path it
    // can open.
    const std::wstring& previous = LastPassed()[control];
    ::SetWindowTextW(control, previous.c_str());
    ShowPathRefusal(dialog, refusal);
}

}  // namespace platform::ui::win32
