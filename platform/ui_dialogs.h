#pragma once

// Start-up of the user interface layer and modal dialogs (see platform/ui.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui_messages.h"

namespace platform::ui {

// Start-up

// Registers the common control classes that dialogs use (tabs, list views, progress bars, IP
// address fields). Returns false when the system refuses.
bool InitCommonControlClasses();

// The path "c:\temp\..." names the temporary folder: on Linux $TMPDIR (else /tmp) with the
// rest of the path, backslashes turned into slashes; on Windows the path unchanged.
std::string MapTempPath(std::string_view windowsPath);

// Dialogs

// Runs dialog `dialogId` modally over `owner` (may be null) and returns the value given to
// EndDialog (or -1 when the dialog cannot be created). An owner the user cannot see yet (a
// dialog still in its Init, a main window still being made) owns nothing: the dialog belongs
// to the window the user works in, or, when none is shown, to no window, with its own taskbar
// button and in front of the other programs (see ShowMessageBox).
int RunDialog(int dialogId, Window owner, Procedure procedure, intptr_t param = 0);
void EndDialog(Window dialog, int result);

}  // namespace platform::ui
