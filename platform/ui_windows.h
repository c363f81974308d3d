#pragma once

// Top-level tool windows and the child controls made in code (see platform/ui.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui_messages.h"
#include "platform/ui_templates.h"

namespace platform::ui {

constexpr int kDefaultPosition = INT32_MIN;     // CW_USEDEFAULT for x, y, width, height
constexpr const char* kDialogClass = "#32770";  // the system's dialog class: no own procedure

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Registers a window class named `className` whose windows use `procedure`; `iconId` 0 gives
// the default icon. False when the system refuses.
bool RegisterWindowClass(std::string_view className, Procedure procedure, int iconId = 0);

struct WindowSpec {
    std::string className;  // a registered class, or kDialogClass
    std::string title;
    int x = kDefaultPosition, y = kDefaultPosition;
    int width = kDefaultPosition, height = kDefaultPosition;
};
// Creates and shows a top-level window (overlapped, visible). Its procedure gets Init, then
// Activate, then Size with the first client size. A window given its place and size keeps
// within the work area of its screen (a large scale on a small screen would put its bottom
// under the taskbar): it moves in, and shrinks where the area is smaller than the window.
Window CreateMainWindow(const WindowSpec& spec, intptr_t param = 0);

enum ChildStyle : unsigned {
    kChildBorder = 1u << 0,
    kChildClientEdge = 1u << 1,
    kChildVScroll = 1u << 2,
    kChildHScroll = 1u << 3,
    kChildMultiLine = 1u << 4,
    kChildReadOnly = 1u << 5,
    kChildAutoScroll = 1u << 6,  // ES_AUTOVSCROLL and ES_AUTOHSCROLL
    // Headless only (no effect on Windows): the child's text is what the user reads, so the
    // transcript records it when the child is made and each time the program changes it.
    kChildTranscribed = 1u << 7,
};
struct ChildSpec {
    ControlKind kind = ControlKind::Static;
    int id = 0;  // 0: none; the child is then reached by its handle only
    std::string text;
    int x = 0, y = 0, width = 0,
        height = 0;  // in client pixels at 96 dpi; Windows scales them to the display
    unsigned style = 0;
};
// Creates a visible child control. Keys and left mouse clicks in it also reach the parent's
// procedure (or the message loop's observer) as Char / MouseDown / MouseUp, after the control
// has handled them itself.
Window CreateChild(Window parent, const ChildSpec& spec);

void SetText(Window window, std::string_view text);
std::string GetText(Window window);
Window ItemWindow(Window dialog, int id);
Rect GetClientRect(Window window);
// Places a child at (x, y) with that size; for a top-level window the size is its client size.
void MoveWindow(Window window, int x, int y, int width, int height, bool repaint = true);
// The user cannot make the top-level `window` smaller than a client area of this size.
void SetMinimumClientSize(Window window, int width, int height);
void Invalidate(Window window);  // whole client area, erased; a Paint follows
// Paints what is due at once (UpdateWindow), so a text set before a modal box is on the screen
// while the box waits.
void PaintNow(Window window);
void SetFocus(Window window);
void PostClose(Window window);  // as if the close box was used
void DestroyWindow(Window window);

}  // namespace platform::ui
