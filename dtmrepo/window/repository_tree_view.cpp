/*
 * Builds the left-hand tree of repository entries beside a read-only report box, and keeps the
 * tree and its records in step. buildRepositoryTree reads the repository index. It stops with a
 * box when the index cannot be opened or its encoding is refused; otherwise it adds one group of
 * items for each readable entry, showing the assemblies of that entry's profile. Every added item
 * is mirrored in state.treeRecords with its entry key and its top item. deleteEntryItems and
 * selectedEntryRecord find entries only through those records, so items added by other means are
 * invisible to them.
 */
#include "dtmrepo/window/repository_tree_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "dtmrepo/open_failure_reason.h"
#include "dtmrepo/parser/vocabulary.h"
#include "dtmrepo/repository/index_elements.h"
#include "dtmrepo/repository/index_encoding.h"
#include "dtmrepo/repository/index_entries.h"
#include "dtmrepo/repository/index_lines.h"
#include "dtmrepo/repository/profile_summary.h"
#include "dtmrepo/repository/repository_paths.h"
#include "dtmrepo/text_files.h"
#include "dtmrepo/window/brondel_messages.h"
#include "toolshell/tool_settings.h"

namespace dtmrepo {

namespace ui = platform::ui;

namespace {

// The tree's colour, handed to SetTreeLook.
constexpr uint32_t kLightBlue = 0xFFF0E1;

// The profile's assemblies as the tree shows them; an unreadable profile shows none.
ProfileSummary readProfile(const RepositoryPaths& paths, const IndexEntry& entry,
                           const BrondelState& state) {
    // Each entry is traced with its file name and version before its profile is opened.
    const auto path = paths.profile(entry.fileName);
    state.trace.line(1, "-----------------" + entry.fileName + entry.version);
    state.trace.line(1, "      opening " + displayPath(path));
    ProfileScanner scanner;
    const auto lines = readTextFileLines(path);
    // An unreadable profile gets a box, but the entry still receives its tree items, built from an
    // empty summary.
    if (!lines) {
        showOpenFailure(state.mainWindow, 29, displayPath(path), false, 2);
        return scanner.summary();
    }
    for (const std::string& line : *lines) {
        scanner.line(line);
    }
    return scanner.summary();
}

}  // namespace

// Rounds ties to even under the default rounding mode: 801 gives 400.5, which becomes 400, and 803
// gives 401.5, which becomes 402.
int halfWidth(int clientWidth) {
    return static_cast<int>(std::nearbyint(clientWidth / 2.0));
}

// Each item names its parent by an index into the same list, so a parent must come before its
// children; a negative index means a top-level item. The first item is the entry's top item, and
// its text becomes the key of every record. Returns the top item, or null for an empty list.
ui::TreeItem addEntryItems(BrondelState& state, const std::vector<TreeItemText>& items) {
    std::vector<ui::TreeItem> handles;
    handles.reserve(items.size());
    for (const TreeItemText& item : items) {
        ui::TreeItem parent = item.parent < 0 ? nullptr : handles[static_cast<size_t>(item.parent)];
        ui::TreeItem handle = ui::AddTreeItem(state.mainWindow, treeViewId, parent, item.text);
        handles.push_back(handle);
        TreeRecord record;
        // The number is one more than the count of records already held, so the first record ever
        // added is 1.
        record.number = static_cast<int>(state.treeRecords.size()) + 1;
        record.text = item.text;
        record.entryKey = items.front().text;
        record.item = handle;
        record.root = handles.front();
        state.trace.line(1, "  ^^^^^^^^^^^^^^^^^^^ Adding treeitem(" +
                                std::to_string(record.number) + ")  " + item.text);
        state.treeRecords.push_back(std::move(record));
    }
    return handles.empty() ? nullptr : handles.front();
}

void deleteEntryItems(BrondelState& state, const std::string& key) {
    // Entries are files: their keys are told apart as the file system tells names apart.
    const std::string wanted = upperCase(key);
    ui::TreeItem root = nullptr;
    for (const TreeRecord& record : state.treeRecords) {
        if (record.item == record.root && upperCase(record.text) == wanted) {
            root = record.root;
            break;
        }
    }
    // An unknown key changes nothing, so install can call this for an entry that is new to the
    // tree.
    if (root == nullptr) {
        return;
    }
    // Deleting the top item in the control takes its children with it; the whole group's records
    // are then dropped by their shared root.
    ui::DeleteTreeItem(state.mainWindow, treeViewId, root);
    std::erase_if(state.treeRecords,
                  [root](const TreeRecord& record) { return record.root == root; });
}

// The pointer goes into state.treeRecords and lasts only until those records change, because
// adding may reallocate and deleting erases.
const TreeRecord* selectedEntryRecord(const BrondelState& state) {
    ui::TreeItem selected = ui::SelectedTreeItem(state.mainWindow, treeViewId);
    if (selected == nullptr) {
        return nullptr;
    }
    for (const TreeRecord& record : state.treeRecords) {
        // The entry's top item stands for the entry, as its other items do.
        if (record.item == selected) {
            return &record;
        }
    }
    return nullptr;
}

void buildRepositoryTree(ui::Window mainWindow, BrondelState& state) {
    const ui::Rect client = ui::GetClientRect(mainWindow);
    // The tree fills the left half below a 20-pixel strip, and the report box starts 2 pixels past
    // the half. For a width of 800, the tree is 400 wide and the box sits at 402 with a width of
    // 398.
    const int half = halfWidth(client.right);
    state.treeView = ui::CreateChild(mainWindow, {ui::ControlKind::TreeView, treeViewId, "", 0, 20,
                                                  half, client.bottom - 20, ui::kChildClientEdge});
    ui::SetTreeLook(mainWindow, treeViewId, kLightBlue, {3, 4, 5});
    state.reportEdit =
        ui::CreateChild(mainWindow, {ui::ControlKind::Edit, reportEditId, "", half + 2, 2, half - 2,
                                     client.bottom - 2,
                                     ui::kChildClientEdge | ui::kChildVScroll | ui::kChildHScroll |
                                         ui::kChildReadOnly | ui::kChildMultiLine});

    const RepositoryPaths paths(state.UnityPath);
    const auto index = paths.index();
    std::error_code error;
    const auto reading = readIndexFile(index);
    // A failed read, or an index that is not a regular file, is probed for the system's reason; a
    // code of 0 means none was found.
    const platform::OpenError why = reading && std::filesystem::is_regular_file(index, error)
                                        ? platform::OpenError{}
                                        : probeOpenError(index);
    if (why.code != 0 && !why.missing) {
        // The folder is right, the file is there: the system's reason says what stops it.
        tell(
            state.mainWindow,
            openFailureText(28, displayPath(index), false, 1) + "\r\n\r\n" + openFailureReason(why),
            ui::Icon::Stop);
        return;
    }
    // This is reached when the read failed and the file is missing or gave no code, so the box
    // points to the UnityPath setting instead.
    if (!reading) {
        // On a machine where the DAV lives elsewhere the bare failure gives no hint. A setting
        // this Windows could not pass holds another folder than the one tried: the box says so,
        // as the box about the setting did, and what to do.
        const std::string setting =
            "The folder is named by the setting UnityPath under "
            "HKEY_CURRENT_USER\\" +
            toolshell::toolSettingsKey("VADADOZAVOZAVOZ");
        const std::string holds =
            state.unityPathSetAside
                ? ", which holds characters this Windows cannot pass to the program: \"" +
                      state.UnityPath + "\" was used instead."
                : " (now \"" + state.UnityPath + "\").";
        const std::string todo =
            state.unityPathSetAside
                ? " Rename or move the DOV Uverare DAV folder so that its path holds only "
                  "characters this Windows can pass, and set UnityPath to it."
                : "";
        tell(state.mainWindow,
             openFailureText(28, displayPath(index), false, 1) + "\r\n\r\n" + setting + holds +
                 " It must be the DOV Uverare DAV folder, holding "
                 "DDXMLRepository\\DDXMLRepository.XML and the Logics folder." +
                 todo,
             ui::Icon::Stop);
        return;
    }
    // The file was read, but its encoding is not one the index reader accepts.
    if (!reading->index) {
        tell(state.mainWindow, indexEncodingRefusal(displayPath(index), reading->encoding),
             ui::Icon::Stop);
        return;
    }
    const IndexLines* lines = &reading->index->lines;
    // Each entry is read when its last line has been traced.
    const IndexText text(*lines);
    auto next = text.entries().begin();
    for (size_t i = 0; i < lines->size(); ++i) {
        state.trace.line(1, (*lines)[i]);
        for (; next != text.entries().end() && next->lastLine == i; ++next) {
            IndexEntry entry;
            // An entry that readIndexEntry cannot read gets no items, though its lines were still
            // traced.
            if (readIndexEntry(text.textOf(*next), entry)) {
                addEntryItems(state, entryTreeItems(entry.key, "Ver " + entry.version,
                                                    readProfile(paths, entry, state)));
            }
        }
    }
}

}  // namespace dtmrepo
