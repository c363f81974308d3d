#pragma once

// The message loop, private messages and timers (see platform/ui.h).

#include <cstdint>

#include "platform/ui_messages.h"

namespace platform::ui {

// Runs the message loop until the quit request and returns its code. `observer`, when given,
// sees every message after its window has handled it (a program without a procedure of its
// own dispatches its controls there).
int RunMessageLoop(const Procedure& observer = {});
void PostQuit(int code);

// Messages between parts of the program

// Sends a private message to a window's procedure at once; returns whether it was handled.
bool SendUserMessage(Window window, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
void PostUserMessage(Window window, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

void SetTimer(Window window, int id, unsigned milliseconds);
void KillTimer(Window window, int id);

// Dispatches every pending message without waiting (during a long job on the GUI thread, so
// that Cancel and device removal are noticed).
struct PumpResult {
    bool deviceRemoved = false;  // a DeviceChange(kDeviceRemoveComplete) was dispatched
    bool quit = false;           // the quit request was seen (it is put back for the loop)
};
PumpResult PumpMessages();

}  // namespace platform::ui
