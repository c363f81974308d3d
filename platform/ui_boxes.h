#pragma once

// Message boxes (see platform/ui.h).

#include <string_view>

#include "platform/ui_messages.h"

namespace platform::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Stop, Question, Warning, Information };
enum class Answer { Ok, Cancel, Yes, No };
// The button that Enter presses: the first, or the second for a question whose safe answer is
// No.
enum class DefaultButton { First, Second };

// Shows a message box over `owner` (may be null) and returns the answer. A box a window shows
// belongs to that window: owned, it stays above it and the window takes no input while it is
// up. An owner not shown yet (a main window still being made, a dialog still in its Init) owns
// nothing: a box owned by a hidden window has no taskbar button and goes behind the first
// window clicked, as if the program had never started. Such a box belongs to the window the
// user works in, or, when the program shows none, to no window: it has its own taskbar button
// and comes to the front. When nobody can answer (a headless run whose script gives none) the
// safe answer is taken: Ok, Cancel, No, Cancel. The headless transcript names the icon, a second
// default button and the top-level window that owns the box.
Answer ShowMessageBox(Window owner, std::string_view text, std::string_view caption,
                      Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                      DefaultButton defaultButton = DefaultButton::First);

}  // namespace platform::ui
