#pragma once

// The backends' side of SetBeforeMessageBox (platform/ui.h).

namespace platform::ui {

// Runs the action set by SetBeforeMessageBox, if any; each backend's ShowMessageBox calls it
// first.
void RunBeforeMessageBox();

}  // namespace platform::ui
