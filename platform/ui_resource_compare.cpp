// Holds resource-script dialogs and menus against the control tables, in words a test can
// print.

#include <algorithm>

#include "parsers/ui_quote.h"
#include "platform/ui_resource_script.h"

namespace platform::ui {

// Gives the word for each kind used in comparison lines; every enumerator returns inside the
// switch, so "?" appears only for a value outside the enum.
const char* ControlKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
            return "static";
        case ControlKind::Group:
            return "group";
        case ControlKind::Button:
            return "button";
        case ControlKind::Check:
            return "check";
        case ControlKind::Radio:
            return "radio";
        case ControlKind::Edit:
            return "edit";
        case ControlKind::Combo:
            return "combo";
        case ControlKind::ComboList:
            return "combo-list";
        case ControlKind::ListBox:
            return "list-box";
        case ControlKind::ListView:
            return "list-view";
        case ControlKind::Tab:
            return "tab";
        case ControlKind::Progress:
            return "progress";
        case ControlKind::IpAddress:
            return "ip-address";
        case ControlKind::TreeView:
            return "tree-view";
        case ControlKind::Icon:
            return "icon";
    }
    return "?";
}

namespace {

// Folds id, kind and quoted text into one string, so a single string comparison checks all three;
// id 1, Button, "OK" gives "1 button " followed by QuoteText("OK").
std::string Describe(const ControlSpec& c) {
    return std::to_string(c.id) + " " + ControlKindName(c.kind) + " " + QuoteText(c.text);
}

// A separator is described by its depth alone, so its command and text take no part in the
// comparison.
std::string Describe(const MenuEntrySpec& e) {
    if (e.separator) {
        return "separator at depth " + std::to_string(e.depth);
    }
    // The conditional chooses "popup " or "item N ", so a popup's command is left out; item 40001
    // "Open" at depth 1 reads "item 40001 " + quoted text + " at depth 1".
    return std::string(e.popup ? "popup " : "item " + std::to_string(e.command) + " ") +
           QuoteText(e.text) + " at depth " + std::to_string(e.depth);
}

// Linear search returning the first spec with that id, or null; when ids repeat, later specs with
// the same id are never found.
template <typename Spec>
const Spec* FindById(const std::vector<Spec>& specs, int id) {
    auto it = std::find_if(specs.begin(), specs.end(), [id](const Spec& s) { return s.id == id; });
    return it == specs.end() ? nullptr : &*it;
}

void CompareDialog(const DialogSpec& rc, const DialogSpec& table, std::vector<std::string>& out) {
    const std::string where = "dialog " + std::to_string(rc.id) + ": ";
    if (rc.title != table.title) {
        out.push_back(where + "title " + QuoteText(rc.title) + " in the script, " +
                      QuoteText(table.title) + " in the table");
    }
    if (rc.menuId != table.menuId) {
        out.push_back(where + "menu " + std::to_string(rc.menuId) + " in the script, " +
                      std::to_string(table.menuId) + " in the table");
    }
    // Walking up to the larger count gives extra controls on either side a line: with 3 in the
    // script and 2 in the table, control 3 reads "... in the script, nothing in the table".
    const size_t n = std::max(rc.controls.size(), table.controls.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string s = i < rc.controls.size() ? Describe(rc.controls[i]) : "nothing";
        const std::string t = i < table.controls.size() ? Describe(table.controls[i]) : "nothing";
        // Controls are matched by position, not id, so one inserted control makes every later
        // position differ and report.
        if (s != t) {
            out.push_back(where + "control " + std::to_string(i + 1) + " is " + s +
                          " in the script, " + t + " in the table");
        }
    }
}

// The same positional walk as for dialog controls, over menu entries; menus have no title to
// compare.
void CompareMenu(const MenuSpec& rc, const MenuSpec& table, std::vector<std::string>& out) {
    const size_t n = std::max(rc.entries.size(), table.entries.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string s = i < rc.entries.size() ? Describe(rc.entries[i]) : "nothing";
        const std::string t = i < table.entries.size() ? Describe(table.entries[i]) : "nothing";
        if (s != t) {
            out.push_back("menu " + std::to_string(rc.id) + ": entry " + std::to_string(i + 1) +
                          " is " + s + " in the script, " + t + " in the table");
        }
    }
}
}  // namespace

// Four passes: script dialogs against their tables, tables the script lacks, then the same for
// menus. Lines therefore come in script order, then table order.
std::vector<std::string> CompareResourceTables(const ResourceScript& script,
                                               const std::vector<DialogSpec>& dialogs,
                                               const std::vector<MenuSpec>& menus) {
    std::vector<std::string> out;
    for (const auto& rc : script.dialogs) {
        if (const DialogSpec* table = FindById(dialogs, rc.id)) {
            CompareDialog(rc, *table, out);
        } else {
            out.push_back("dialog " + std::to_string(rc.id) + " has no table");
        }
    }
    // Dialogs present on both sides were compared in the first pass; this pass reports only table
    // ids that the script lacks.
    for (const auto& table : dialogs) {
        if (FindById(script.dialogs, table.id) == nullptr) {
            out.push_back("dialog " + std::to_string(table.id) + " is not in the script");
        }
    }
    for (const auto& rc : script.menus) {
        if (const MenuSpec* table = FindById(menus, rc.id)) {
            CompareMenu(rc, *table, out);
        } else {
            out.push_back("menu " + std::to_string(rc.id) + " has no table");
        }
    }
    for (const auto& table : menus) {
        if (FindById(script.menus, table.id) == nullptr) {
            out.push_back("menu " + std::to_string(table.id) + " is not in the script");
        }
    }
    return out;
}
}  // namespace platform::ui
