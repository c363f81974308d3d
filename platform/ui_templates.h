#pragma once

// Dialog and menu templates as tables, for the headless backend (see platform/ui.h).

#include <string>
#include <vector>

namespace platform::ui {

// Control tables: what a dialog holds. The Windows build compiles the same dialogs from the
// resource script; the headless backend builds its control model from these tables, and a test
// compares the two (ids, kinds, texts) so they cannot drift apart.

enum class ControlKind {
    Static,     // LTEXT, CTEXT, RTEXT, "Static"
    Group,      // GROUPBOX
    Button,     // PUSHBUTTON, DEFPUSHBUTTON
    Check,      // AUTOCHECKBOX, CHECKBOX
    Radio,      // AUTORADIOBUTTON, RADIOBUTTON
    Edit,       // EDITTEXT
    Combo,      // COMBOBOX, drop-down with an editable field
    ComboList,  // COMBOBOX with CBS_DROPDOWNLIST
    ListBox,    // LISTBOX
    ListView,   // "SysListView32"
    Tab,        // "SysTabControl32"
    Progress,   // "msctls_progress32"
    IpAddress,  // "SysIPAddress32"
    TreeView,   // "SysTreeView32"
    Icon,       // ICON
};

// Control identifiers that the system gives a meaning.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdStatic = -1;  // a label the program never addresses

struct ControlSpec {
    int id = kIdStatic;
    ControlKind kind = ControlKind::Static;
    std::string text;  // caption or initial text
};

struct DialogSpec {
    int id = 0;
    std::string title;
    int menuId = 0;  // 0: no menu bar
    std::vector<ControlSpec> controls;
};

// One entry of a menu resource, in resource order. A popup opens a level that the next entries
// with a greater depth fill; a separator has command 0 and an empty text.
struct MenuEntrySpec {
    int depth = 0;  // 0: the menu bar
    bool popup = false;
    bool separator = false;
    int command = 0;
    std::string text;
};

struct MenuSpec {
    int id = 0;
    std::vector<MenuEntrySpec> entries;
};

// Makes a dialog (or menu) template known to the headless backend; the Windows backend takes
// its templates from the resources and ignores these calls. Registering an id again replaces it.
void RegisterDialog(const DialogSpec& dialog);
void RegisterMenu(const MenuSpec& menu);

}  // namespace platform::ui
