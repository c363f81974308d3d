#pragma once

#include "platform/ui.h"

// The main dialog's private window messages, in one place so that their numbers stay apart: the
// loaders and the message pump send theirs from below the dialogs, which they must not include.

// Sent by the loaders after a successful download: the history takes the current settings.
inline constexpr unsigned UM_ADD_HISTORY = platform::ui::kUserMessage + 100;
// Ask the main dialog to show the profile record in lParam in its controls, to take its controls
// into that record, or into the settings.
inline constexpr unsigned UM_PROFILE_TO_DIALOG = platform::ui::kUserMessage + 101;
inline constexpr unsigned UM_DIALOG_TO_PROFILE = platform::ui::kUserMessage + 102;
inline constexpr unsigned UM_DIALOG_TO_SETTINGS = platform::ui::kUserMessage + 103;
// Posted by the message pump when the open serial port's device was removed: the program ends
// once the job that noticed it has unwound.
inline constexpr unsigned UM_PORT_REMOVED = platform::ui::kUserMessage + 104;
