#pragma once

// Menus of dialogs and windows, from templates or built by code (see platform/ui.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui_messages.h"

namespace platform::ui {

// Menu of a dialog or window (from its template, or attached by SetMenu).
void CheckMenuItem(Window window, int command, bool checked);
bool IsMenuItemChecked(Window window, int command);
// Inserts an item before the item with command `anchor` (anywhere in the menu tree). An item of
// a menu resource with no text is a placeholder, an anchor for the items the program inserts:
// it is never shown (neither a blank row to choose nor a separator row), and a popup that
// holds nothing but placeholders is grayed, so that it opens no empty box.
void InsertMenuItemBefore(Window window, int anchor, int command, std::string_view text);
// Deletes the item with `command`; false when there is none.
bool DeleteMenuItem(Window window, int command);
std::optional<std::string> MenuItemText(Window window, int command);
// Gives the item with `command` a new caption (its flags stay); nothing when there is none.
void SetMenuItemText(Window window, int command, std::string_view text);
// Appends an item to the window's system menu; choosing it sends SystemCommand(command).
void AppendSystemMenuItem(Window window, int command, std::string_view text);

// Menus built by code, for the tool windows.
constexpr unsigned kMenuGrayed = 0x0001;   // MF_GRAYED
constexpr unsigned kMenuChecked = 0x0008;  // MF_CHECKED
Menu CreateMenuBar();
Menu CreatePopupMenu();
// Inserts `popup` into `bar` at `position` (by position; past the end appends).
void InsertPopupMenu(Menu bar, int position, Menu popup, std::string_view caption,
                     unsigned flags = 0);
void AppendMenuItem(Menu popup, int command, std::string_view caption, unsigned flags = 0);
void AppendMenuSeparator(Menu popup);
void SetMenu(Window window, Menu bar);  // attaches and redraws the menu bar

}  // namespace platform::ui
