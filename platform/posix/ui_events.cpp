// Script events played on the headless model as a user would cause them, and the messages a
// program sends itself.

#include <algorithm>

#include "parsers/ui_quote.h"
#include "platform/path_entry.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

namespace {

// The event has already been consumed, so a refusal only writes an error to the transcript, with
// the event's script line, and play goes on with the next event.
void Refuse(const ScriptEvent& event, const std::string& why) {
    RecordError("script line " + std::to_string(event.line) + ": " + why);
}

Message CommandMessage(int id, int code) {
    Message message{MessageKind::Command};
    message.id = id;
    message.code = code;
    return message;
}

// Automatic radio buttons clear the others of their group: the run of radio buttons around
// the chosen one, in the order of the control table.
void CheckRadio(WindowObject* dialog, WindowObject* chosen) {
    // Example: the children are Check, Radio A, Radio B, Radio C, Edit, and B is chosen. The walk
    // back stops at A because the Check before it is not a radio button. The walk forward stops at
    // the Edit. A and C are cleared and B is checked.
    auto& children = dialog->children;
    auto at = std::find(children.begin(), children.end(), chosen);
    auto first = at;
    while (first != children.begin() && (*(first - 1))->kind == ControlKind::Radio) {
        --first;
    }
    for (auto it = first; it != children.end() && (*it)->kind == ControlKind::Radio; ++it) {
        (*it)->checked = *it == chosen;
    }
}

bool IsOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The control that an event names, when the user could reach it.
WindowObject* UsableControl(const ScriptEvent& event, WindowObject* target,
                            std::initializer_list<ControlKind> kinds) {
    // Checks run in order: existence, then kind (an empty `kinds` list accepts any kind), then
    // visibility and enablement. The first failure is reported and gives null, so callers just
    // return.
    WindowObject* control = FindChild(target, event.id);
    if (control == nullptr) {
        Refuse(event, "no control " + std::to_string(event.id));
        return nullptr;
    }
    if (kinds.size() != 0 && !IsOneOf(control->kind, kinds)) {
        Refuse(event, "control " + std::to_string(event.id) + " cannot take this event");
        return nullptr;
    }
    if (!control->visible || !control->enabled) {
        Refuse(event, "control " + std::to_string(event.id) + " is hidden or disabled");
        return nullptr;
    }
    return control;
}

// When a control has the id, it must be usable. A check box toggles, or a radio group moves to the
// control, before the Command is delivered, so the handler already sees the new state. The
// notification code is kClicked in every case.
void PlayCommand(const ScriptEvent& event, WindowObject* target) {
    if (WindowObject* control = FindChild(target, event.id)) {
        // Looked up again through UsableControl only to apply the hidden and disabled rule, with
        // any kind accepted.
        if (UsableControl(event, target, {}) == nullptr) {
            return;
        }
        if (control->kind == ControlKind::Check) {
            control->checked = !control->checked;
        } else if (control->kind == ControlKind::Radio) {
            CheckRadio(target, control);
        }
    }
    // Ids without a control are accelerators and keys (Enter is OK, Esc is Cancel).
    Deliver(target, CommandMessage(event.id, kClicked));
}

void PlayMenu(const ScriptEvent& event, WindowObject* target) {
    // Searches the whole menu bar tree. Popup openers, placeholders and unknown ids are all
    // refused alike as missing items.
    MenuObject::Item* item =
        target->menuBar != nullptr ? FindMenuItem(target->menuBar, event.id) : nullptr;
    // A placeholder is never shown, so no one can choose it.
    if (item == nullptr || item->popup != nullptr || IsPlaceholder(*item)) {
        Refuse(event, "no menu item " + std::to_string(event.id));
        return;
    }
    // An item is unusable when it is grayed itself or when any popup on its path is grayed.
    if ((item->flags & kMenuGrayed) != 0 || InGrayedPopup(target->menuBar, event.id)) {
        Refuse(event, "menu item " + std::to_string(event.id) + " is grayed");
        return;
    }
    // InitMenu goes first, as when the menu is opened. If its handler destroys the window, the
    // command is dropped.
    Deliver(target, Message{MessageKind::InitMenu});
    if (!target->destroyed) {
        Deliver(target, CommandMessage(event.id, kClicked));
    }
}

void PlaySystemCommand(const ScriptEvent& event, WindowObject* target) {
    // Only items added through AppendSystemMenuItem can be chosen. A window that never had one has
    // no system menu and refuses every id.
    if (target->systemMenu == nullptr || FindMenuItem(target->systemMenu, event.id) == nullptr) {
        Refuse(event, "no system menu item " + std::to_string(event.id));
        return;
    }
    Message message{MessageKind::SystemCommand};
    message.id = event.id;
    Deliver(target, message);
}

// The event's text replaces the field's text whole. The change notification is delivered even when
// a file box refuses the path, so the handler runs on unchanged text. Typing into a combo box
// clears its selection to -1, since the text no longer matches a chosen item.
void PlayText(const ScriptEvent& event, WindowObject* target) {
    WindowObject* control = UsableControl(event, target, {ControlKind::Edit, ControlKind::Combo});
    if (control == nullptr) {
        return;
    }
    // A file box takes a path pasted with its quotes as the path inside them, and refuses a path
    // the code page standing for Windows' cannot carry, as the Windows backend does: the box
    // names its folder or file and the field keeps its text.
    const std::string text =
        control->fileBox ? std::string(parsers::PastedPath(event.text)) : event.text;
    const std::string refusal = control->fileBox ? PathEntryRefusal(text) : std::string();
    if (refusal.empty()) {
        control->text = text;
    } else {
        // The refusal is shown as a message box owned by the dialog. A script that plays file-box
        // text is expected to answer that box.
        ShowMessageBox(target, refusal, parsers::kPathEntryRefusalCaption, Buttons::Ok, Icon::Stop);
    }
    if (control->kind == ControlKind::Combo) {
        control->selected = -1;
        Deliver(target, CommandMessage(event.id, kComboEditChanged));
    } else {
        Deliver(target, CommandMessage(event.id, kEditChanged));
    }
}

void PlaySelect(const ScriptEvent& event, WindowObject* target) {
    WindowObject* control = UsableControl(
        event, target,
        {ControlKind::Combo, ControlKind::ComboList, ControlKind::ListBox, ControlKind::TreeView});
    if (control == nullptr) {
        return;
    }
    // Tree items are indexed in the order they were added, and deleted ones keep their slot, so a
    // deleted index is refused instead of shifting later ones. Choosing a tree item changes the
    // selection without sending any message.
    if (control->kind == ControlKind::TreeView) {
        if (event.value < 0 || event.value >= static_cast<int>(control->treeItems.size()) ||
            control->treeItems[event.value]->deleted) {
            Refuse(event, "no tree item " + std::to_string(event.value));
            return;
        }
        control->treeSelected = control->treeItems[event.value].get();
        return;
    }
    if (event.value < 0 || event.value >= static_cast<int>(control->items.size())) {
        Refuse(event, "no item " + std::to_string(event.value));
        return;
    }
    control->selected = event.value;
    // The combo kinds show the chosen item in their field, so the item's first part is copied into
    // their text. A list box's text is left as it was.
    if (control->kind != ControlKind::ListBox) {
        control->text = control->items[event.value].first;
    }
    Deliver(target, CommandMessage(event.id, kSelectionChanged));
}

void PlayCheck(const ScriptEvent& event, WindowObject* target) {
    WindowObject* control = UsableControl(event, target, {ControlKind::Check, ControlKind::Radio});
    if (control == nullptr) {
        return;
    }
    // A nonzero value checks and zero clears a check box. A radio button can only be checked,
    // which also clears the rest of its group.
    if (control->kind == ControlKind::Radio) {
        if (event.value == 0) {
            Refuse(event, "a radio button is cleared by choosing another");
            return;
        }
        CheckRadio(target, control);
    } else {
        control->checked = event.value != 0;
    }
    Deliver(target, CommandMessage(event.id, kClicked));
}

void PlayTab(const ScriptEvent& event, WindowObject* target) {
    WindowObject* control = UsableControl(event, target, {ControlKind::Tab});
    if (control == nullptr) {
        return;
    }
    // The value is a zero-based index into the tab's items; any index outside them is refused
    // before the selection changes.
    if (event.value < 0 || event.value >= static_cast<int>(control->items.size())) {
        Refuse(event, "no tab " + std::to_string(event.value));
        return;
    }
    control->selected = event.value;
    Message message{MessageKind::TabChanged};
    message.id = event.id;
    Deliver(target, message);
}

void PlayIp(const ScriptEvent& event, WindowObject* target) {
    // Stores the address without any notification, so the program sees it only when it reads the
    // control.
    if (WindowObject* control = UsableControl(event, target, {ControlKind::IpAddress})) {
        control->ip = event.ip;
    }
}

void PlayInput(const ScriptEvent& event, WindowObject* target) {
    // Id 0 aims at the target window itself rather than at one of its controls.
    WindowObject* window = event.id == 0 ? target : FindChild(target, event.id);
    if (window == nullptr) {
        Refuse(event, "no control " + std::to_string(event.id));
        return;
    }
    // A Key event becomes a Char message carrying the event's value as its code. A Click becomes
    // MouseDown and then MouseUp, and the second is skipped if the first destroyed the window.
    Message message{event.kind == ScriptEventKind::Key ? MessageKind::Char
                                                       : MessageKind::MouseDown};
    message.window = window;
    message.id = event.id;
    message.code = event.value;
    message.shift = event.shift;
    Deliver(window, message);
    if (event.kind == ScriptEventKind::Click && !window->destroyed) {
        message.kind = MessageKind::MouseUp;
        Deliver(window, message);
    }
}

void PlaySize(const ScriptEvent& event, WindowObject* target) {
    // Dragging the frame stops at the window's minimum size.
    const int width = std::max(event.value, target->minWidth);
    const int height = std::max(event.value2, target->minHeight);
    target->rect = Rect{0, 0, width, height};
    Message message{MessageKind::Size};
    message.width = width;
    message.height = height;
    Deliver(target, message);
    // Marks the window so that the next WaitOnce pass delivers a Paint after the Size.
    target->needsPaint = true;
}

}  // namespace

// `deviceRemoved` may be null. Only the Device case writes to it, and only after every top-level
// window has had the message.
void PlayEvent(const ScriptEvent& event, WindowObject* target, bool* deviceRemoved) {
    if (target == nullptr) {
        Refuse(event, "no window is open");
        return;
    }
    switch (event.kind) {
        case ScriptEventKind::Command:
            PlayCommand(event, target);
            break;
        case ScriptEventKind::Menu:
            PlayMenu(event, target);
            break;
        case ScriptEventKind::SystemCommand:
            PlaySystemCommand(event, target);
            break;
        case ScriptEventKind::Text:
            PlayText(event, target);
            break;
        case ScriptEventKind::Select:
            PlaySelect(event, target);
            break;
        case ScriptEventKind::Check:
            PlayCheck(event, target);
            break;
        case ScriptEventKind::Tab:
            PlayTab(event, target);
            break;
        case ScriptEventKind::Ip:
            PlayIp(event, target);
            break;
        case ScriptEventKind::Key:
        case ScriptEventKind::Click:
            PlayInput(event, target);
            break;
        case ScriptEventKind::Size:
            PlaySize(event, target);
            break;
        case ScriptEventKind::Activate: {
            Message message{MessageKind::Activate};
            message.code = event.value;
            Deliver(target, message);
            break;
        }
        case ScriptEventKind::Device: {
            // Device notifications go to every top-level window.
            Message message{MessageKind::DeviceChange};
            message.code = kDeviceRemoveComplete;
            Session& session = CurrentSession();
            for (size_t i = 0; i < session.windows.size(); ++i) {
                WindowObject* window = session.windows[i].get();
                if (window->isTopLevel && !window->destroyed) {
                    Deliver(window, message);
                }
            }
            if (deviceRemoved != nullptr) {
                *deviceRemoved = true;
            }
            break;
        }
        case ScriptEventKind::Close:
            CloseBox(target);
            break;
        // These kinds are consumed by the code that asks for them (the pump, answers, file
        // choices, PrintJob::Begin), so here they have no effect.
        case ScriptEventKind::Pump:
        case ScriptEventKind::Answer:
        case ScriptEventKind::File:
        case ScriptEventKind::Print:
            break;
    }
}

// Plays at most one event per call, and only a pump line or an event marked for the pump. Posted
// messages are dispatched before and after it, so messages posted while that event was played are
// delivered within the same call. `quit` is true once any quit code has been set.
PumpResult PumpMessages() {
    PumpResult result;
    DispatchPosted();
    // Only "pump" lines happen here; other events wait until a dialog waits for the user.
    const ScriptEvent* event = PeekEvent();
    if (event != nullptr && (event->kind == ScriptEventKind::Pump || event->duringPump)) {
        ConsumeEvent();
        if (event->kind != ScriptEventKind::Pump) {
            PlayEvent(*event, EventTarget(), &result.deviceRemoved);
        }
        DispatchPosted();
    }
    result.quit = CurrentSession().quitCode.has_value();
    return result;
}

// Delivers at once and returns Deliver's result. PostUserMessage instead queues the message until
// the next pump or wait pass dispatches posted messages.
bool SendUserMessage(Window window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    Message user{MessageKind::User};
    user.message = message;
    user.wParam = wParam;
    user.lParam = lParam;
    return Deliver(window, user);
}

void PostUserMessage(Window window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    Message user{MessageKind::User};
    user.message = message;
    user.wParam = wParam;
    user.lParam = lParam;
    CurrentSession().posted.push_back({window, user});
}

void SetTimer(Window window, int id, unsigned milliseconds) {
    // Setting an id that is already set only replaces its interval; the window keeps one timer per
    // id.
    if (window != nullptr) {
        window->timers[id] = milliseconds;
    }
}

void KillTimer(Window window, int id) {
    if (window != nullptr) {
        // Killing an id that is not set has no effect.
        window->timers.erase(id);
    }
}

}  // namespace platform::ui
