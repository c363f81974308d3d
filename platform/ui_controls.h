#pragma once

// The controls of a dialog or window, reached by the dialog and the control's id (see
// platform/ui.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui_messages.h"

namespace platform::ui {

// Text of a control or of the window itself (title). SetTitle records the title in the
// transcript; SetItemText does not (see ShowStatus). An edit field reports every change of its
// text to its dialog as Command(id, kEditChanged), the program's own changes included.
void SetItemText(Window dialog, int id, std::string_view text);
std::string GetItemText(Window dialog, int id);
void SetTitle(Window window, std::string_view title);
std::string GetTitle(Window window);
// Sets a status line and records it ("status" in the transcript).
void ShowStatus(Window dialog, int id, std::string_view text);

// Check boxes and radio buttons.
void SetCheck(Window dialog, int id, bool checked);
bool IsChecked(Window dialog, int id);

void ShowItem(Window dialog, int id, bool visible);
bool IsItemVisible(Window dialog, int id);
void FocusItem(Window dialog, int id);
// The grey prompt an empty edit field shows while it has no focus (a cue banner); it is never
// part of the field's text. The headless backend records it ("cue" in the transcript).
void SetCueBanner(Window edit, std::string_view prompt);
// File-system completion in the edit field of a control (combo box or edit).
void EnableFileAutoComplete(Window dialog, int id);
// Big and small window icon from icon resource `iconId`.
void SetDialogIcon(Window dialog, int iconId);

// Combo boxes and list boxes: items with a text and a number.
void ClearItems(Window dialog, int id);
int AddItem(Window dialog, int id, std::string_view text, intptr_t data = 0);  // returns index
int ItemCount(Window dialog, int id);
std::string ItemText(Window dialog, int id, int index);
intptr_t ItemData(Window dialog, int id, int index);
void SelectItem(Window dialog, int id, int index);  // -1: none
int SelectedItem(Window dialog, int id);            // -1: none
// Selects the first item whose text begins with `prefix`; returns its index or -1 (none
// selected then).
int SelectItemByPrefix(Window dialog, int id, std::string_view prefix);

// Tab controls.
void AddTab(Window dialog, int id, std::string_view text);
void SelectTab(Window dialog, int id, int index);
int SelectedTab(Window dialog, int id);

// List views in report mode. AddListRow records the row ("list" in the transcript). A column's
// width is in pixels of the dialog as drawn at 96 dpi in MS Sans Serif 8; on Windows it grows
// with the dialog's font, as the list and its texts do.
void AddListColumn(Window dialog, int id, std::string_view title, int widthPixels);
void ClearList(Window dialog, int id);
int AddListRow(Window dialog, int id, const std::vector<std::string>& cells);
int ListRowCount(Window dialog, int id);
std::string ListCell(Window dialog, int id, int row, int column);

// Progress bars. SetProgress records the position ("progress").
void SetProgressRange(Window dialog, int id, int low, int high);
void SetProgress(Window dialog, int id, int position);

// IP address fields, first byte as the most significant.
void SetIpAddress(Window dialog, int id, uint32_t address);
uint32_t GetIpAddress(Window dialog, int id);

// Tree views: items under a parent (null = the root), appended after their siblings; the
// selected item or null. The headless backend records each new item ("tree") under the number
// that a script's `select` names it by; numbers are not reused.
TreeItem AddTreeItem(Window dialog, int id, TreeItem parent, std::string_view text);
TreeItem SelectedTreeItem(Window dialog, int id);
std::string TreeItemText(Window dialog, int id, TreeItem item);
// Deletes an item with all the items below it; a selection among them goes with them.
void DeleteTreeItem(Window dialog, int id, TreeItem item);
// The Windows look of a tree: its background colour (0x00BBGGRR) and small icons taken by
// index from the system's shell library, image 0 for items and image 1 for the selected one.
// The headless backend has no look to change.
void SetTreeLook(Window dialog, int id, uint32_t backgroundColor,
                 const std::vector<int>& shellIconIndexes);

}  // namespace platform::ui
