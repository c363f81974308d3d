#pragma once

// The texts at the Windows boundary where the system speaks UTF-16 (the file dialogs, the
// command line, a file box's field) and the programs the ANSI code page: a path crosses only
// when the page carries it exactly (platform/path_entry.h).

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::ui::win32 {

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromAnsi(std::string_view text);

// Shows `utf8Text` (a path's refusal) in a box with the stop icon over `owner`.
void ShowPathRefusal(HWND owner, const std::string& utf8Text);

}  // namespace platform::ui::win32
