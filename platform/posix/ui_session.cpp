/*
 * Keeps the one session of a run. The session holds the parsed script with a read cursor, where
 * the transcript goes, and ownership of every window and menu created. Dialog and menu specs sit
 * in registries that live apart from it and survive a new session. The first CurrentSession call
 * builds the session from two environment variables; the headless StartSession replaces it with
 * one fed by a script string, whose transcript goes to memory. Event readers call PeekEvent and
 * then ConsumeEvent to advance.
 */
#include "platform/posix/ui_session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "parsers/ui_quote.h"
#include "platform/ui_headless.h"

namespace platform::ui {

namespace {

// Function-local statics exist from their first use, whichever translation unit registers first.
std::map<int, DialogSpec>& DialogSpecs() {
    static std::map<int, DialogSpec> specs;
    return specs;
}

std::map<int, MenuSpec>& MenuSpecs() {
    static std::map<int, MenuSpec> specs;
    return specs;
}

std::unique_ptr<Session>& SessionSlot() {
    static std::unique_ptr<Session> session;
    return session;
}

void RecordScriptErrors(const Session& session) {
    for (const auto& error : session.script.errors) {
        RecordError("script " + error);
    }
}

// The session of a program run: script and transcript named by the environment.
void StartFromEnvironment() {
    // Example: with the transcript variable unset or empty, transcript lines go to standard error.
    // With the script variable unset, the script has no events, so every wait finds none.
    auto session = std::make_unique<Session>();
    const char* transcript = std::getenv("CALVENTO_UI_TRANSCRIPT");
    std::string transcriptError;
    if (transcript != nullptr && *transcript != '\0') {
        session->file = std::fopen(transcript, "w");
        if (session->file == nullptr) {
            transcriptError = std::string("cannot write transcript ") + transcript;
        }
    }
    const char* scriptPath = std::getenv("CALVENTO_UI_SCRIPT");
    std::string scriptError;
    if (scriptPath != nullptr && *scriptPath != '\0') {
        std::ifstream in(scriptPath, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            session->script = ParseScript(text.str());
        } else {
            scriptError = std::string("cannot read script ") + scriptPath;
        }
    }
    // The session must be installed before any error is recorded, because Record uses the slot
    // without creating a session.
    SessionSlot() = std::move(session);
    // Both go to standard error when the transcript cannot be written.
    for (const auto& error : {transcriptError, scriptError}) {
        if (!error.empty()) {
            RecordError(error);
        }
    }
    RecordScriptErrors(*SessionSlot());
}

}  // namespace

void RegisterDialog(const DialogSpec& dialog) {
    // Registering an id again replaces the earlier spec. Pointers returned by the Find functions
    // point into these maps.
    DialogSpecs()[dialog.id] = dialog;
}
void RegisterMenu(const MenuSpec& menu) {
    MenuSpecs()[menu.id] = menu;
}

const DialogSpec* FindDialogSpec(int dialogId) {
    auto it = DialogSpecs().find(dialogId);
    return it == DialogSpecs().end() ? nullptr : &it->second;
}

const MenuSpec* FindMenuSpec(int menuId) {
    auto it = MenuSpecs().find(menuId);
    return it == MenuSpecs().end() ? nullptr : &it->second;
}

Session& CurrentSession() {
    auto& slot = SessionSlot();
    if (!slot) {
        StartFromEnvironment();
    }
    return *slot;
}

void Record(const std::string& line) {
    // Every line is flushed at once, so the transcript is complete up to the last event even if
    // the process stops abruptly.
    Session& session = *SessionSlot();
    if (session.toMemory) {
        session.memory += line + "\n";
        return;
    }
    FILE* out = session.file != nullptr ? session.file : stderr;
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void RecordError(const std::string& what) {
    Record("error " + QuoteText(what));
}

const ScriptEvent* PeekEvent() {
    // The pointer points into the script's event vector and stays valid while the session's script
    // is unchanged.
    Session& session = CurrentSession();
    return session.next < session.script.events.size() ? &session.script.events[session.next]
                                                       : nullptr;
}

void ConsumeEvent() {
    ++CurrentSession().next;
}

WindowObject* NewWindow() {
    Session& session = CurrentSession();
    // Behind `unique_ptr`, every window keeps its address as the vector grows. Windows are never
    // removed, only marked destroyed.
    session.windows.push_back(std::make_unique<WindowObject>());
    return session.windows.back().get();
}

MenuObject* NewMenu() {
    Session& session = CurrentSession();
    session.menus.push_back(std::make_unique<MenuObject>());
    return session.menus.back().get();
}

// `levels` holds the chain of open popups, and an entry's depth picks its parent. Example: File
// (popup, depth 0), Open (depth 1), Edit (popup, depth 0). File goes into the bar and opens level
// 1, Open goes into File, and Edit cuts the chain back to the bar. A depth deeper than the open
// chain lands in the deepest open popup.
MenuObject* BuildMenu(const MenuSpec& spec) {
    MenuObject* bar = NewMenu();
    std::vector<MenuObject*> levels{bar};
    for (const auto& entry : spec.entries) {
        levels.resize(std::min<size_t>(levels.size(), static_cast<size_t>(entry.depth) + 1));
        MenuObject* into = levels.back();
        MenuObject::Item item;
        item.command = entry.command;
        item.text = entry.text;
        item.separator = entry.separator;
        if (entry.popup) {
            item.popup = NewMenu();
        }
        into->items.push_back(item);
        if (entry.popup) {
            levels.push_back(item.popup);
        }
    }
    GrayEmptyPopups(bar, bar);
    return bar;
}

}  // namespace platform::ui

namespace platform::ui::headless {

void StartSession(std::string_view script) {
    // Replaces any current session, dropping its windows, menus and script position. The
    // registries of specs are kept.
    auto session = std::make_unique<Session>();
    session->toMemory = true;
    session->script = ParseScript(script);
    SessionSlot() = std::move(session);
    RecordScriptErrors(*SessionSlot());
}

std::string Transcript() {
    return CurrentSession().memory;
}

int FocusedId() {
    const WindowObject* focused = CurrentSession().focused;
    // Returns 0 when nothing has focus or when a top-level window has it; otherwise it is the
    // focused control's id.
    return focused != nullptr && !focused->isTopLevel ? focused->id : 0;
}

}  // namespace platform::ui::headless
