#pragma once

// Help and the end of the program (see platform/ui.h).

#include <string>
#include <string_view>

namespace platform::ui {

// Opens the compiled help file at its table of contents (HTML Help, loaded on first use).
// False when it could not be opened (no such file, or the help viewer refused it); the caller
// tells the user.
bool ShowHelp(std::string_view helpFile);
// The path of help file `name` in the folder of the program's executable, where it is installed.
// Empty when that folder's name holds characters the code page cannot carry: a box that names
// the folder has then told the user (platform/path_entry.h).
std::string HelpFilePath(std::string_view name);

// Records the exit code ("exit" in the transcript) and ends the process with it.
[[noreturn]] void ExitProgram(int code);
// Records the exit code without ending; for main routines that return it.
int RecordExit(int code);

}  // namespace platform::ui
