// Modal dialogs of the headless backend: built from the registered control tables and run
// from the script until they end.

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

namespace {

WindowObject* BuildDialog(const DialogSpec& spec, Window owner) {
    WindowObject* dialog = NewWindow();
    dialog->isDialog = true;
    dialog->isTopLevel = true;
    dialog->dialogId = spec.id;
    dialog->parent = owner;
    dialog->text = spec.title;
    for (const auto& control : spec.controls) {
        WindowObject* child = NewWindow();
        child->parent = dialog;
        child->id = control.id;
        child->kind = control.kind;
        // A combo box's text is its field; its resource text is not shown.
        if (control.kind != ControlKind::Combo && control.kind != ControlKind::ComboList) {
            child->text = control.text;
        }
        dialog->children.push_back(child);
    }
    if (spec.menuId != 0) {
        if (const MenuSpec* menu = FindMenuSpec(spec.menuId)) {
            dialog->menuBar = BuildMenu(*menu);
        } else {
            RecordError("no menu " + std::to_string(spec.menuId));
        }
    }
    return dialog;
}

// Activation follows the modal dialogs: the one on top is active. A dialog that is still in its
// Init has not been shown and so is neither activated nor deactivated.
void Activate(WindowObject* dialog, bool active) {
    if (dialog == nullptr || !dialog->shown || dialog->destroyed) {
        return;
    }
    Message activate{MessageKind::Activate};
    activate.code = active ? 1 : 0;
    Deliver(dialog, activate);
}

}  // namespace

// Runs one pass of a wait loop and stops early whenever `done()` turns true. First it dispatches
// posted messages. Then, for every window, it fires each of its timers once and delivers any
// pending paint. After that it plays one script event. If no event is left, it tries the waiting
// window's close box once. Only a later pass that still finds no event and no end returns Stuck.
WaitResult WaitOnce(WindowObject* waiting, bool* closeTried, const std::function<bool()>& done) {
    DispatchPosted();
    Session& session = CurrentSession();
    // The size is read again on every pass because a handler may create windows, and `push_back`
    // can reallocate `session.windows`. The objects themselves stay put because they sit behind
    // `unique_ptr`.
    for (size_t i = 0; i < session.windows.size() && !done(); ++i) {
        WindowObject* window = session.windows[i].get();
        // Iterates over a copy because a Timer handler may set or kill timers, which would change
        // the live map. An id killed meanwhile is skipped by the `count` check below. The stored
        // milliseconds play no part here: each timer ticks once per pass.
        const auto timers = window->timers;
        for (const auto& entry : timers) {
            if (done() || window->destroyed || window->timers.count(entry.first) == 0) {
                continue;
            }
            Message tick{MessageKind::Timer};
            tick.id = entry.first;
            Deliver(window, tick);
        }
        if (window->needsPaint && !window->destroyed && !done()) {
            Deliver(window, Message{MessageKind::Paint});
            window->needsPaint = false;
        }
    }
    if (done()) {
        return WaitResult::Done;
    }
    if (const ScriptEvent* event = PeekEvent()) {
        ConsumeEvent();
        // Answers are taken by whatever asks for them, and pump lines by PumpMessages. Reaching
        // one of them here means the script is out of step with the program, so the event is
        // reported and skipped rather than played.
        if (event->IsAnswer() || event->kind == ScriptEventKind::Pump || event->duringPump) {
            RecordError("script line " + std::to_string(event->line) +
                        ": nothing asks for this event now");
        } else {
            PlayEvent(*event, EventTarget(), nullptr);
        }
        return WaitResult::Waiting;
    }
    // `closeTried` makes the close box a single fallback per wait. Suppose the script is empty and
    // the dialog ignores the close: the first pass closes and returns Waiting, and the second
    // returns Stuck.
    if (!*closeTried) {
        *closeTried = true;
        CloseBox(waiting);
        return WaitResult::Waiting;
    }
    return done() ? WaitResult::Done : WaitResult::Stuck;
}

// Returns -1 for an unregistered id; otherwise it returns the result the dialog ended with. The
// dialog is pushed on the modal stack before Init, so script events aimed at the top dialog reach
// it while it runs. If the script runs dry and the dialog will not close, RunDialog ends it itself
// with kIdCancel and adds "forced" to the transcript.
int RunDialog(int dialogId, Window owner, Procedure procedure, intptr_t param) {
    Session& session = CurrentSession();
    const DialogSpec* spec = FindDialogSpec(dialogId);
    if (spec == nullptr) {
        RecordError("no dialog " + std::to_string(dialogId));
        return -1;
    }
    WindowObject* dialog = BuildDialog(*spec, owner);
    dialog->procedure = std::move(procedure);
    Record("open " + std::to_string(dialogId) + " " + QuoteText(dialog->text));
    // `outer` is read before the push, so it is the dialog that was on top until now, or null for
    // the first modal level.
    WindowObject* outer = session.modalStack.empty() ? nullptr : session.modalStack.back();
    session.modalStack.push_back(dialog);
    Message init{MessageKind::Init};
    init.lParam = param;
    Deliver(dialog, init);
    // Shown only when Init did not end it; showing takes the activation from the dialog below.
    if (!dialog->ended) {
        Activate(outer, false);
        dialog->shown = true;
        Activate(dialog, true);
    }
    bool closeTried = false;
    bool forced = false;
    while (!dialog->ended) {
        if (WaitOnce(dialog, &closeTried, [dialog] { return dialog->ended; }) ==
            WaitResult::Stuck) {
            forced = true;
            EndDialog(dialog, kIdCancel);
        }
    }
    // The pop assumes dialogs end in nesting order. The dialog and its controls are only marked
    // destroyed; the session still owns their objects, so pointers to them stay valid.
    session.modalStack.pop_back();
    dialog->destroyed = true;
    dialog->timers.clear();
    for (WindowObject* child : dialog->children) {
        child->destroyed = true;
    }
    Record("end " + std::to_string(dialogId) + " " + std::to_string(dialog->result) +
           (forced ? " forced" : ""));
    // Reactivates the outer dialog only when this one was shown, which is exactly when the outer
    // one was deactivated above.
    if (dialog->shown) {
        Activate(outer, true);
    }
    return dialog->result;
}

// Only marks the dialog; RunDialog's loop notices once the current delivery returns. A second call
// is ignored, so the first result wins.
void EndDialog(Window dialog, int result) {
    if (dialog == nullptr || dialog->ended) {
        return;
    }
    dialog->ended = true;
    dialog->result = result;
}

}  // namespace platform::ui
