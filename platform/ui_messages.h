#pragma once

// The user interface layer's handles and the messages its dialog and window procedures
// receive (see platform/ui.h).

#include <cstdint>
#include <functional>

namespace platform::ui {

// Handles

struct WindowObject;
struct MenuObject;
struct TreeItemObject;
using Window = WindowObject*;      // a dialog, a top-level window or a child control; null = none
using Menu = MenuObject*;          // a menu bar or a popup menu
using TreeItem = TreeItemObject*;  // an item of a tree view; null = the root

// Messages: what a dialog or window procedure receives. The numbers of private messages and of
// notifications are those of Windows, so code written against either backend reads alike.

constexpr unsigned kUserMessage = 0x0400;  // WM_USER; private messages are kUserMessage + n

// Notification codes of Command messages.
constexpr int kClicked = 0;                    // BN_CLICKED; also menu and accelerator commands
constexpr int kSelectionChanged = 1;           // CBN_SELCHANGE, LBN_SELCHANGE
constexpr int kComboEditChanged = 5;           // CBN_EDITCHANGE
constexpr int kEditChanged = 0x0300;           // EN_CHANGE
constexpr int kDeviceRemoveComplete = 0x8004;  // DeviceChange code: DBT_DEVICEREMOVECOMPLETE
constexpr int kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32;

enum class MessageKind {
    Init,           // dialog opened / window created; lParam = creation parameter
    Command,        // id = control or menu command, code = notification
    SystemCommand,  // id = a command added to the system menu
    TabChanged,     // id = the tab control whose selection changed
    Timer,          // id = the timer
    User,           // message = kUserMessage + n, wParam, lParam as sent
    Close,          // the close box; unhandled: a dialog gets Command(kIdCancel), a window is
                    // destroyed
    Destroy,        // the window goes away; a main window posts the quit request here
    Size,           // width, height = the new client size in pixels
    Paint,          // the window should show its state
    Activate,       // code = 1 active, 0 inactive
    InitMenu,       // the menu bar is entered (before a menu command)
    DeviceChange,   // code = the device event (kDeviceRemoveComplete)
    Char,           // a key typed into a child: window = the child, id = its id, code = the key
    MouseDown,      // left button pressed over window (a child or the window itself)
    MouseUp,        // left button released over window
    Other,          // any other message (seen by a loop observer); message = its number
};

struct Message {
    MessageKind kind = MessageKind::Init;
    Window window = nullptr;  // the window the message is about
    int id = 0;
    int code = 0;
    unsigned message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int width = 0;
    int height = 0;
    bool shift = false;  // Char: the Shift key was held (Shift+Tab moves backward)
};

// A dialog or window procedure. Returns true when it handled the message; unhandled messages
// get the system's default treatment (see MessageKind::Close). A private message it does not
// know must return false: Windows sends dialogs some of its own in that range.
using Procedure = std::function<bool(Window self, const Message& message)>;

}  // namespace platform::ui
