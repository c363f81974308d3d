#pragma once

#include "platform/ui.h"

// Runs the main dialog until it ends and returns its result, the program's exit code.
int RunMainDialog();

bool MainDialogProc(platform::ui::Window self, const platform::ui::Message& message);
