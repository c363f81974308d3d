#pragma once

// What the windows show while a job keeps the GUI thread busy (see platform/ui.h).

#include <functional>

namespace platform::ui {

// A job that keeps the GUI thread from the user for seconds (a conversion waiting on
// PowerShell, a query waiting on a slow server) holds one of these from its start to its end:
// the program's windows show the wait cursor meanwhile, so the user sees the program work
// rather than hang. Jobs may nest; the cursor comes back when the outermost one ends. A window
// that waits for a box it owns shows the usual cursor. The headless transcript records
// "cursor wait" and "cursor normal".
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The box that tells a job's outcome is the job's end: a window that named the job in its title
// takes its own title back before that box, or the title and the taskbar button would say the
// work goes on while the user reads the result. `action` runs just before each message box
// shows, until it is replaced (an empty one: nothing runs).
void SetBeforeMessageBox(std::function<void()> action);

}  // namespace platform::ui
