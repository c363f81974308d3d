// Windows of the headless backend: message delivery, top-level tool windows, their children
// and the message loop.

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

namespace {

// The client size used when the spec gives kDefaultPosition: a height of kDefaultPosition and a
// width of 300 give a 300 by 600 client area.
constexpr int kDefaultClientWidth = 800;
constexpr int kDefaultClientHeight = 600;

// Keys and clicks: the only kinds Deliver hands from a child without a procedure to its parent.
bool IsInput(MessageKind kind) {
    return kind == MessageKind::Char || kind == MessageKind::MouseDown ||
           kind == MessageKind::MouseUp;
}

}  // namespace

// Returns only what the handler's procedure answered; a null or destroyed window gets nothing and
// false. The loop observer then sees each delivered message, handled or not, and its answer is
// ignored.
bool Deliver(Window window, const Message& original) {
    if (window == nullptr || window->destroyed) {
        return false;
    }
    // A copy with the window filled in, so a parent handling a child's click still sees which
    // child it came from.
    Message message = original;
    if (message.window == nullptr) {
        message.window = window;
    }
    // Keys and clicks in a child reach the procedure of the window that holds it.
    WindowObject* handler = window;
    if (IsInput(message.kind) && window->procedure == nullptr && window->parent != nullptr) {
        handler = window->parent;
    }
    bool handled = false;
    if (handler->procedure) {
        // A copy: the procedure may replace itself or end the session's hold on it.
        Procedure procedure = handler->procedure;
        handled = procedure(handler, message);
    }
    Session& session = CurrentSession();
    if (session.loopObserver) {
        Procedure observer = session.loopObserver;
        observer(handler, message);
    }
    return handled;
}

// The procedure has the first say: returning true for Close stops everything else. A window
// without a procedure counts as a dialog here, as CreateMainWindow leaves kDialogClass windows
// without one.
void CloseBox(WindowObject* window) {
    if (window == nullptr || window->destroyed) {
        return;
    }
    if (Deliver(window, Message{MessageKind::Close})) {
        return;
    }
    // Dialogs (and windows of the system's dialog class) turn the close box into Cancel.
    if (window->isDialog || window->procedure == nullptr) {
        Message cancel{MessageKind::Command};
        cancel.id = kIdCancel;
        Deliver(window, cancel);
        return;
    }
    DestroyWindow(window);
}

// Each message is copied and popped before it is handled, so a handler may post more; they are
// handled in this same call, until the queue is empty.
void DispatchPosted() {
    Session& session = CurrentSession();
    while (!session.posted.empty()) {
        PostedMessage posted = session.posted.front();
        session.posted.pop_front();
        if (posted.message.kind == MessageKind::Close) {
            CloseBox(posted.window);
        } else {
            Deliver(posted.window, posted.message);
        }
    }
}

// Scans session.windows from the end, so the newest live top-level window wins; destroyed ones are
// passed over.
WindowObject* EventTarget() {
    Session& session = CurrentSession();
    if (!session.modalStack.empty()) {
        return session.modalStack.back();
    }
    for (auto it = session.windows.rbegin(); it != session.windows.rend(); ++it) {
        if ((*it)->isTopLevel && !(*it)->destroyed) {
            return it->get();
        }
    }
    return nullptr;
}

namespace {

bool IsShown(const WindowObject* window) {
    return window != nullptr && window->shown && !window->destroyed;
}

}  // namespace

// Climbs parent links to the top-level window, or to the highest ancestor. Dialogs on the modal
// stack are tried innermost first; the last scan takes only windows that are not dialogs.
WindowObject* VisibleOwner(Window owner) {
    while (owner != nullptr && !owner->isTopLevel && owner->parent != nullptr) {
        owner = owner->parent;
    }
    if (IsShown(owner)) {
        return owner;
    }
    Session& session = CurrentSession();
    for (auto it = session.modalStack.rbegin(); it != session.modalStack.rend(); ++it) {
        if (IsShown(*it)) {
            return *it;
        }
    }
    for (auto it = session.windows.rbegin(); it != session.windows.rend(); ++it) {
        if ((*it)->isTopLevel && !(*it)->isDialog && IsShown(it->get())) {
            return it->get();
        }
    }
    return nullptr;
}

// kDialogClass is refused because CreateMainWindow gives it no procedure; registering a name again
// replaces its procedure and icon.
bool RegisterWindowClass(std::string_view className, Procedure procedure, int iconId) {
    Session& session = CurrentSession();
    if (className.empty() || className == kDialogClass) {
        return false;
    }
    session.classes[std::string(className)] = {std::move(procedure), iconId};
    return true;
}

Window CreateMainWindow(const WindowSpec& spec, intptr_t param) {
    Session& session = CurrentSession();
    Procedure procedure;
    if (spec.className != kDialogClass) {
        auto it = session.classes.find(spec.className);
        if (it == session.classes.end()) {
            RecordError("no window class " + QuoteText(spec.className));
            return nullptr;
        }
        procedure = it->second.first;
    }
    WindowObject* window = NewWindow();
    window->isTopLevel = true;
    window->text = spec.title;
    window->procedure = std::move(procedure);
    // Headless windows have no frame: the size given is the client size.
    const int width = spec.width == kDefaultPosition ? kDefaultClientWidth : spec.width;
    const int height = spec.height == kDefaultPosition ? kDefaultClientHeight : spec.height;
    window->rect = Rect{0, 0, width, height};
    Record("open window " + QuoteText(spec.title));
    Message init{MessageKind::Init};
    init.lParam = param;
    // Init comes before `shown` is set, so a box opened during Init is not owned by this window
    // but by the one the user works in.
    Deliver(window, init);
    // Shown once made, and activated, as Windows shows a window made visible.
    window->shown = true;
    Message activate{MessageKind::Activate};
    activate.code = 1;
    Deliver(window, activate);
    Message size{MessageKind::Size};
    size.width = width;
    size.height = height;
    Deliver(window, size);
    window->needsPaint = true;
    return window;
}

// The rect is kept as left, top, right, bottom: x 10, width 50 give left 10, right 60. No message
// is sent; a transcribed child records its first text.
Window CreateChild(Window parent, const ChildSpec& spec) {
    if (parent == nullptr) {
        return nullptr;
    }
    WindowObject* child = NewWindow();
    child->parent = parent;
    child->kind = spec.kind;
    child->id = spec.id;
    child->text = spec.text;
    child->style = spec.style;
    child->rect = Rect{spec.x, spec.y, spec.x + spec.width, spec.y + spec.height};
    parent->children.push_back(child);
    if ((spec.style & kChildTranscribed) != 0) {
        Record("field " + std::to_string(spec.id) + " " + QuoteText(spec.text));
    }
    return child;
}

void SetText(Window window, std::string_view text) {
    if (window == nullptr) {
        return;
    }
    if (window->isTopLevel) {
        SetTitle(window, text);
        return;
    }
    // A multi-line edit is a program's report window (read-only, or one the user may also
    // type into): what it shows is what the user reads, so each new text goes into the
    // transcript whole.
    if (window->kind == ControlKind::Edit && (window->style & kChildMultiLine) != 0 &&
        window->text != text) {
        Record("report " + QuoteText(text));
    }
    // Both transcript lines compare with the old text, so they come before it is replaced; setting
    // the same text records nothing.
    if ((window->style & kChildTranscribed) != 0 && window->text != text) {
        Record("field " + std::to_string(window->id) + " " + QuoteText(text));
    }
    window->text = std::string(text);
    // An edit field tells its parent of every change, the program's own included.
    if (window->kind == ControlKind::Edit && window->parent != nullptr) {
        Message changed{MessageKind::Command};
        changed.id = window->id;
        changed.code = kEditChanged;
        Deliver(window->parent, changed);
    }
}

std::string GetText(Window window) {
    return window != nullptr ? window->text : std::string();
}

// Unlike FindControl, a missing id gives null without an error line.
Window ItemWindow(Window dialog, int id) {
    return FindChild(dialog, id);
}

// The origin is always 0,0; only the stored width and height count, for children too.
Rect GetClientRect(Window window) {
    if (window == nullptr) {
        return {};
    }
    return Rect{0, 0, window->rect.Width(), window->rect.Height()};
}

// Only stored here.
void SetMinimumClientSize(Window window, int width, int height) {
    if (window != nullptr) {
        window->minWidth = width;
        window->minHeight = height;
    }
}

// A top-level window ignores x and y and gets a Size message; a child just moves, with no message.
// With `repaint` false a pending paint stays pending.
void MoveWindow(Window window, int x, int y, int width, int height, bool repaint) {
    if (window == nullptr) {
        return;
    }
    if (window->isTopLevel) {
        // Headless windows have no frame and no place on a screen: only the size counts.
        window->rect = Rect{0, 0, width, height};
        Message size{MessageKind::Size};
        size.width = width;
        size.height = height;
        Deliver(window, size);
    } else {
        window->rect = Rect{x, y, x + width, y + height};
    }
    if (repaint) {
        window->needsPaint = true;
    }
}

void Invalidate(Window window) {
    if (window != nullptr) {
        window->needsPaint = true;
    }
}

// The flag is cleared before delivery, so a procedure that invalidates while painting leaves one
// more paint due instead of losing it.
void PaintNow(Window window) {
    if (window != nullptr && window->needsPaint && !window->destroyed) {
        window->needsPaint = false;
        Deliver(window, Message{MessageKind::Paint, window});
    }
}

// Only remembered; no focus messages are sent.
void SetFocus(Window window) {
    CurrentSession().focused = window;
}

// Queued, not handled now: DispatchPosted takes it through CloseBox like the user's close box.
void PostClose(Window window) {
    CurrentSession().posted.push_back({window, Message{MessageKind::Close}});
}

// Destroy is delivered while the window is still live, as Deliver drops messages to destroyed
// windows. Only direct children are marked; clearing timers stops further timer rounds for it.
void DestroyWindow(Window window) {
    if (window == nullptr || window->destroyed) {
        return;
    }
    Deliver(window, Message{MessageKind::Destroy});
    window->destroyed = true;
    window->timers.clear();
    for (WindowObject* child : window->children) {
        child->destroyed = true;
    }
    if (window->isTopLevel && !window->isDialog) {
        Record("end window");
    }
}

// Counts nested cursors: two nested WaitCursors record one "cursor wait" and, when the last goes,
// one "cursor normal".
WaitCursor::WaitCursor() {
    if (CurrentSession().jobsRunning++ == 0) {
        Record("cursor wait");
    }
}

WaitCursor::~WaitCursor() {
    if (--CurrentSession().jobsRunning == 0) {
        Record("cursor normal");
    }
}

// The outer observer is saved and put back, so nested loops each see their own. `closeTried` lasts
// the whole loop, so the close box is tried once per run of it; Stuck forces exit code 0. The code
// is reset so the next loop starts anew.
int RunMessageLoop(const Procedure& observer) {
    Session& session = CurrentSession();
    Procedure outer = session.loopObserver;
    session.loopObserver = observer;
    bool closeTried = false;
    while (!session.quitCode) {
        WindowObject* target = EventTarget();
        if (WaitOnce(target, &closeTried, [&session] { return session.quitCode.has_value(); }) ==
            WaitResult::Stuck) {
            Record("end window forced");
            session.quitCode = 0;
        }
    }
    session.loopObserver = outer;
    const int code = *session.quitCode;
    session.quitCode.reset();
    return code;
}

// Only sets the code; RunMessageLoop sees it at its next check, and a later call overwrites an
// earlier one.
void PostQuit(int code) {
    CurrentSession().quitCode = code;
}

}  // namespace platform::ui
