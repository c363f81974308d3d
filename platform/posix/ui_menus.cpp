// Menus of the headless backend: trees of items that the script chooses from.

#include <algorithm>

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

// Searches depth first in item order, entering each popup before going on, so with duplicate
// commands the earliest match wins. Popup openers and separators never match. When the item is
// found, `holder` receives the menu that directly contains it, which is what insert and delete
// need.
MenuObject::Item* FindMenuItem(MenuObject* menu, int command, MenuObject** holder) {
    if (menu == nullptr) {
        return nullptr;
    }
    for (auto& item : menu->items) {
        if (item.popup != nullptr) {
            if (auto* found = FindMenuItem(item.popup, command, holder)) {
                return found;
            }
        } else if (!item.separator && item.command == command) {
            if (holder != nullptr) {
                *holder = menu;
            }
            return &item;
        }
    }
    return nullptr;
}

// A placeholder is a plain command item with empty text. It keeps its command so code can find it
// and insert before it, but it is never shown.
bool IsPlaceholder(const MenuObject::Item& item) {
    return item.popup == nullptr && !item.separator && item.text.empty();
}

// Follows only the first popup that contains the command, and returns true when that opener or any
// opener below it on the path is grayed.
bool InGrayedPopup(MenuObject* menu, int command) {
    if (menu == nullptr) {
        return false;
    }
    for (auto& item : menu->items) {
        if (item.popup != nullptr && FindMenuItem(item.popup, command) != nullptr) {
            return (item.flags & kMenuGrayed) != 0 || InGrayedPopup(item.popup, command);
        }
    }
    return false;
}

namespace {

MenuObject::Item* ItemOf(Window window, int command, MenuObject** holder = nullptr) {
    return window != nullptr ? FindMenuItem(window->menuBar, command, holder) : nullptr;
}

// The item that opens `popup`, anywhere below `menu`.
MenuObject::Item* OpenerOf(MenuObject* menu, MenuObject* popup) {
    for (auto& item : menu->items) {
        if (item.popup == popup) {
            return &item;
        }
        if (item.popup != nullptr) {
            if (auto* found = OpenerOf(item.popup, popup)) {
                return found;
            }
        }
    }
    return nullptr;
}

// As on Windows: a popup that holds placeholders and nothing else would open as an empty box,
// so its item is grayed; it opens again once it holds an item to show.
void GrayWhenEmpty(MenuObject* bar, MenuObject* popup) {
    // Example: a popup holding only a placeholder grays its opener. Inserting an item before the
    // placeholder ungrays it, and deleting that item grays it again. A popup without any
    // placeholder, even an empty one, keeps its opener's flags.
    bool placeholders = false;
    bool shown = false;
    for (const auto& item : popup->items) {
        (IsPlaceholder(item) ? placeholders : shown) = true;
    }
    MenuObject::Item* opener = placeholders ? OpenerOf(bar, popup) : nullptr;
    if (opener != nullptr) {
        opener->flags = shown ? (opener->flags & ~kMenuGrayed) : (opener->flags | kMenuGrayed);
    }
}

}  // namespace

// Works from the innermost popups outward, giving every popup below `menu` the graying rule once,
// as right after BuildMenu.
void GrayEmptyPopups(MenuObject* bar, MenuObject* menu) {
    for (auto& item : menu->items) {
        if (item.popup != nullptr) {
            GrayEmptyPopups(bar, item.popup);
            GrayWhenEmpty(bar, item.popup);
        }
    }
}

void CheckMenuItem(Window window, int command, bool checked) {
    if (auto* item = ItemOf(window, command)) {
        item->flags = checked ? (item->flags | kMenuChecked) : (item->flags & ~kMenuChecked);
    }
}

bool IsMenuItemChecked(Window window, int command) {
    auto* item = ItemOf(window, command);
    return item != nullptr && (item->flags & kMenuChecked) != 0;
}

void InsertMenuItemBefore(Window window, int anchor, int command, std::string_view text) {
    MenuObject* holder = nullptr;
    // Finds the menu that holds the anchor. The position inside it is then found with
    // FindMenuItem's own test, so it is the same first matching entry.
    if (ItemOf(window, anchor, &holder) == nullptr) {
        RecordError("no menu item " + std::to_string(anchor));
        return;
    }
    auto& items = holder->items;
    auto at = std::find_if(items.begin(), items.end(), [anchor](const MenuObject::Item& item) {
        return item.popup == nullptr && !item.separator && item.command == anchor;
    });
    MenuObject::Item item;
    item.command = command;
    item.text = std::string(text);
    // The new item has no flags of its own; whether its popup opens again follows from the call
    // below.
    items.insert(at, item);
    GrayWhenEmpty(window->menuBar, holder);
}

bool DeleteMenuItem(Window window, int command) {
    MenuObject* holder = nullptr;
    MenuObject::Item* item = ItemOf(window, command, &holder);
    if (item == nullptr) {
        return false;
    }
    // Turns the item pointer into an index within its holder's vector. Erasing invalidates `item`,
    // so only `holder` is used afterwards.
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    GrayWhenEmpty(window->menuBar, holder);
    return true;
}

std::optional<std::string> MenuItemText(Window window, int command) {
    auto* item = ItemOf(window, command);
    return item != nullptr ? std::optional<std::string>(item->text) : std::nullopt;
}

void SetMenuItemText(Window window, int command, std::string_view text) {
    if (auto* item = ItemOf(window, command)) {
        item->text = std::string(text);
        // The change is written to the transcript; changing checks or inserting items is not.
        Record("menuitem " + std::to_string(command) + " " + QuoteText(item->text));
    }
}

void AppendSystemMenuItem(Window window, int command, std::string_view text) {
    if (window == nullptr) {
        return;
    }
    // The system menu is created on first use, so a window has one only once something has been
    // appended.
    if (window->systemMenu == nullptr) {
        window->systemMenu = NewMenu();
    }
    MenuObject::Item item;
    item.command = command;
    item.text = std::string(text);
    window->systemMenu->items.push_back(item);
}

Menu CreateMenuBar() {
    return NewMenu();
}
Menu CreatePopupMenu() {
    return NewMenu();
}

void InsertPopupMenu(Menu bar, int position, Menu popup, std::string_view caption, unsigned flags) {
    if (bar == nullptr) {
        return;
    }
    MenuObject::Item item;
    item.text = std::string(caption);
    item.flags = flags;
    item.popup = popup;
    // Past the end, or a negative position, appends, as the system does.
    const size_t at = position < 0 ? bar->items.size()
                                   : std::min(bar->items.size(), static_cast<size_t>(position));
    bar->items.insert(bar->items.begin() + static_cast<std::ptrdiff_t>(at), item);
}

void AppendMenuItem(Menu popup, int command, std::string_view caption, unsigned flags) {
    if (popup == nullptr) {
        return;
    }
    MenuObject::Item item;
    item.command = command;
    item.text = std::string(caption);
    item.flags = flags;
    popup->items.push_back(item);
}

void AppendMenuSeparator(Menu popup) {
    if (popup != nullptr) {
        MenuObject::Item item;
        item.separator = true;
        popup->items.push_back(item);
    }
}

void SetMenu(Window window, Menu bar) {
    if (window != nullptr) {
        // Only replaces the pointer. The previous bar stays owned by the session and can be set
        // again.
        window->menuBar = bar;
    }
}

}  // namespace platform::ui
