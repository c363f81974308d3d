// Control state of the headless backend: what the program sets, the script changes and the
// tests read back.

#include <algorithm>

#include "parsers/ui_quote.h"
#include "platform/posix/ui_session.h"

namespace platform::ui {

// Walks the dialog's children in order and returns the first one with this id that has not been
// destroyed. A null dialog or no match gives null, and nothing goes into the transcript.
WindowObject* FindChild(Window dialog, int id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    for (WindowObject* child : dialog->children) {
        if (child->id == id && !child->destroyed) {
            return child;
        }
    }
    return nullptr;
}

// Every control accessor below comes through here, so a wrong id leaves an error line in the
// transcript instead of a crash. The error names the dialog's number only when the window is a
// dialog.
WindowObject* FindControl(Window dialog, int id) {
    CurrentSession();
    WindowObject* control = FindChild(dialog, id);
    if (control == nullptr) {
        RecordError("no control " + std::to_string(id) +
                    (dialog != nullptr && dialog->isDialog
                         ? " in dialog " + std::to_string(dialog->dialogId)
                         : std::string()));
    }
    return control;
}

void SetItemText(Window dialog, int id, std::string_view text) {
    if (auto* c = FindControl(dialog, id)) {
        SetText(c, text);
    }
}

// A missing control reads as empty text. Only the recorded error tells it apart from a control
// whose text is empty.
std::string GetItemText(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? c->text : std::string();
}

// A null window is skipped silently, unlike a missing control. Each title set adds a "title" line
// to the transcript.
void SetTitle(Window window, std::string_view title) {
    if (window == nullptr) {
        return;
    }
    window->text = std::string(title);
    Record("title " + QuoteText(title));
}

std::string GetTitle(Window window) {
    return window != nullptr ? window->text : std::string();
}

// Writes the text field directly instead of going through SetText, and records it as a "status"
// line.
void ShowStatus(Window dialog, int id, std::string_view text) {
    if (auto* c = FindControl(dialog, id)) {
        c->text = std::string(text);
        Record("status " + QuoteText(text));
    }
}

void SetCheck(Window dialog, int id, bool checked) {
    if (auto* c = FindControl(dialog, id)) {
        c->checked = checked;
    }
}

bool IsChecked(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr && c->checked;
}

void ShowItem(Window dialog, int id, bool visible) {
    if (auto* c = FindControl(dialog, id)) {
        c->visible = visible;
    }
}

bool IsItemVisible(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr && c->visible;
}

// No focus is kept here. The lookup alone runs, so a focus request on a missing control is still
// reported.
void FocusItem(Window dialog, int id) {
    FindControl(dialog, id);
}
// Records only a real change, so setting the same prompt twice adds one "cue" line, not two.
void SetCueBanner(Window edit, std::string_view prompt) {
    if (edit == nullptr || edit->cue == prompt) {
        return;
    }
    edit->cue = std::string(prompt);
    Record("cue " + std::to_string(edit->id) + " " + QuoteText(prompt));
}

void EnableFileAutoComplete(Window dialog, int id) {
    if (auto* c = FindControl(dialog, id)) {
        c->fileBox = true;
    }
}
void SetDialogIcon(Window, int) {}

// The selection goes back to -1 along with the items, so no stale index outlives the list.
void ClearItems(Window dialog, int id) {
    if (auto* c = FindControl(dialog, id)) {
        c->items.clear();
        c->selected = -1;
    }
}

// Returns the new item's index, so with two items already present it returns 2. A missing control
// gives -1.
int AddItem(Window dialog, int id, std::string_view text, intptr_t data) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr) {
        return -1;
    }
    c->items.emplace_back(std::string(text), data);
    return static_cast<int>(c->items.size()) - 1;
}

int ItemCount(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? static_cast<int>(c->items.size()) : 0;
}

namespace {

// -1, the "nothing selected" value, is out of range here, as is any index at or past the item
// count.
bool InRange(const WindowObject* c, int index) {
    return index >= 0 && index < static_cast<int>(c->items.size());
}

// A drop-down combo's field shows the chosen item's text.
void ApplySelection(WindowObject* c, int index) {
    // Any index out of range clears the selection. For example, with items "COM1" and "COM2",
    // index 1 sets the field to "COM2", while index 5 gives -1 and an empty field.
    c->selected = InRange(c, index) ? index : -1;
    if (c->kind == ControlKind::Combo || c->kind == ControlKind::ComboList) {
        c->text = c->selected >= 0 ? c->items[c->selected].first : std::string();
    }
}

}  // namespace

// A missing control or a bad index yields empty text. ItemData below yields 0 in the same cases.
std::string ItemText(Window dialog, int id, int index) {
    auto* c = FindControl(dialog, id);
    return c != nullptr && InRange(c, index) ? c->items[index].first : std::string();
}

intptr_t ItemData(Window dialog, int id, int index) {
    auto* c = FindControl(dialog, id);
    return c != nullptr && InRange(c, index) ? c->items[index].second : 0;
}

void SelectItem(Window dialog, int id, int index) {
    if (auto* c = FindControl(dialog, id)) {
        ApplySelection(c, index);
    }
}

int SelectedItem(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? c->selected : -1;
}

// Picks the first item whose start matches the prefix, ignoring letter case byte by byte. With
// items "Com10" and "COM1", prefix "com1" picks index 0. An empty prefix matches the first item.
// With no match the selection and a combo's field are cleared, and -1 is returned.
int SelectItemByPrefix(Window dialog, int id, std::string_view prefix) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr) {
        return -1;
    }
    int found = -1;
    for (size_t i = 0; i < c->items.size() && found < 0; ++i) {
        const std::string& text = c->items[i].first;
        if (text.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            found = static_cast<int>(i);
        }
    }
    ApplySelection(c, found);
    return found;
}

// Only the first tab added becomes selected. Later tabs leave the current selection alone.
void AddTab(Window dialog, int id, std::string_view text) {
    if (auto* c = FindControl(dialog, id)) {
        c->items.emplace_back(std::string(text), 0);
        if (c->selected < 0) {
            c->selected = 0;
        }
    }
}

// Unlike SelectItem, this never touches the control's text, even when the control is a combo.
void SelectTab(Window dialog, int id, int index) {
    if (auto* c = FindControl(dialog, id)) {
        c->selected = InRange(c, index) ? index : -1;
    }
}

// Tabs and list items share the same selected field.
int SelectedTab(Window dialog, int id) {
    return SelectedItem(dialog, id);
}

// The column width argument is ignored. Only the title is kept.
void AddListColumn(Window dialog, int id, std::string_view title, int) {
    if (auto* c = FindControl(dialog, id)) {
        c->columns.emplace_back(title);
    }
}

void ClearList(Window dialog, int id) {
    if (auto* c = FindControl(dialog, id)) {
        c->rows.clear();
    }
}

// Each row goes into the transcript as "list ID" followed by its quoted cells. The return value is
// the row's index.
int AddListRow(Window dialog, int id, const std::vector<std::string>& cells) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr) {
        return -1;
    }
    c->rows.push_back(cells);
    std::string line = "list " + std::to_string(id);
    for (const auto& cell : cells) {
        line += " " + QuoteText(cell);
    }
    Record(line);
    return static_cast<int>(c->rows.size()) - 1;
}

int ListRowCount(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? static_cast<int>(c->rows.size()) : 0;
}

// Both bounds are checked per row, because rows may hold different numbers of cells.
std::string ListCell(Window dialog, int id, int row, int column) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr || row < 0 || row >= static_cast<int>(c->rows.size()) || column < 0 ||
        column >= static_cast<int>(c->rows[row].size())) {
        return {};
    }
    return c->rows[row][column];
}

// The current position is not re-clamped here. It only comes into the new range at the next
// SetProgress.
void SetProgressRange(Window dialog, int id, int low, int high) {
    if (auto* c = FindControl(dialog, id)) {
        c->low = low;
        c->high = high;
    }
}

// With a range of 0 to 100, a position of 150 is stored and recorded as "progress 100". Because
// the upper bound is applied first, a range whose low end exceeds its high end always yields the
// low end.
void SetProgress(Window dialog, int id, int position) {
    if (auto* c = FindControl(dialog, id)) {
        // The bar keeps its position inside its range, as the real control does.
        c->position = std::max(c->low, std::min(c->high, position));
        Record("progress " + std::to_string(c->position));
    }
}

void SetIpAddress(Window dialog, int id, uint32_t address) {
    if (auto* c = FindControl(dialog, id)) {
        c->ip = address;
    }
}

// A missing control reads as address 0.
uint32_t GetIpAddress(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? c->ip : 0;
}

// An item's number is its position in treeItems. Deleted items stay in that list, so a number is
// never reused. Each item is held by unique_ptr, so the returned pointer stays valid while the
// control lives.
TreeItem AddTreeItem(Window dialog, int id, TreeItem parent, std::string_view text) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<TreeItemObject>();
    item->text = std::string(text);
    item->parent = parent;
    item->number = static_cast<int>(c->treeItems.size());
    // What the user sees of a tree is its items: each goes into the transcript with its number
    // and, below the root, its parent's.
    std::string line = "tree " + std::to_string(id) + " " + std::to_string(item->number);
    if (parent != nullptr) {
        line += " under " + std::to_string(parent->number);
    }
    Record(line + " " + QuoteText(text));
    c->treeItems.push_back(std::move(item));
    return c->treeItems.back().get();
}

// Deletion only marks items and never frees them, so TreeItem pointers held elsewhere stay valid.
// Deleting an item that is already deleted does nothing and records nothing.
void DeleteTreeItem(Window dialog, int id, TreeItem item) {
    auto* c = FindControl(dialog, id);
    if (c == nullptr || item == nullptr || item->deleted) {
        return;
    }
    // Items come after their parents, so one pass in order finds every descendant.
    item->deleted = true;
    for (auto& other : c->treeItems) {
        if (!other->deleted && other->parent != nullptr && other->parent->deleted) {
            other->deleted = true;
        }
    }
    // A selection inside the deleted subtree is dropped, so SelectedTreeItem never returns a
    // deleted item.
    if (c->treeSelected != nullptr && c->treeSelected->deleted) {
        c->treeSelected = nullptr;
    }
    Record("tree " + std::to_string(id) + " delete " + std::to_string(item->number));
}

// Tree styling has no effect on this backend.
void SetTreeLook(Window, int, uint32_t, const std::vector<int>&) {}

TreeItem SelectedTreeItem(Window dialog, int id) {
    auto* c = FindControl(dialog, id);
    return c != nullptr ? c->treeSelected : nullptr;
}

// Reads the item directly, without looking up the control or checking the deleted flag, so a
// deleted item still returns its text.
std::string TreeItemText(Window, int, TreeItem item) {
    return item != nullptr ? item->text : std::string();
}

}  // namespace platform::ui
