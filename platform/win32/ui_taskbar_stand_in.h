#pragma once

// A box shown while the program has no window to own it gets a taskbar button of its own, and
// that button shows only the box's caption ("OK", "ERROR") and no icon: a user who looks for
// the program on the taskbar does not find it. The box is owned instead by this stand-in, a
// window without size in the middle of the screen whose taskbar button carries the program's
// name and icon; the box keeps its caption.

#include <windows.h>

namespace platform::ui::win32 {

class TaskbarStandIn {
  public:
    TaskbarStandIn();
    ~TaskbarStandIn();
    TaskbarStandIn(const TaskbarStandIn&) = delete;
    TaskbarStandIn& operator=(const TaskbarStandIn&) = delete;

    // Null when it could not be made: the box then stands on its own, as before.
    HWND window() const { return window_; }

  private:
    HWND window_ = nullptr;
};

}  // namespace platform::ui::win32
