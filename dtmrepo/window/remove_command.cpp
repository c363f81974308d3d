// File > Remove from Repository: the entry selected in the tree leaves the index, after the
// index and the entry's profile are backed up.

#include "dtmrepo/repository/entry_ownership.h"
#include "dtmrepo/repository/repository_operations.h"
#include "dtmrepo/repository/repository_paths.h"
#include "dtmrepo/text_files.h"
#include "dtmrepo/window/brondel_messages.h"
#include "dtmrepo/window/commands.h"
#include "dtmrepo/window/repository_tree_view.h"
#include "dtmrepo/window/shown_text.h"
#include "toolshell/work_folder.h"

namespace dtmrepo {

// The command works on whichever entry is selected in the tree. It stops with a shown message when
// nothing is selected, when the entry is not this program's, or when the user cancels. Only a Done
// or NoPlace outcome from the repository takes the entry's items out of the tree.
void removeCommand(BrondelState& state) {
    state.currentFile.clear();
    // Every record carries its entry's key, so selecting a child item still names the whole entry.
    const TreeRecord* selected = selectedEntryRecord(state);
    if (selected != nullptr) {
        state.currentFile = selected->entryKey + ".XML";
    }
    // This is empty only when nothing is selected, since an empty key still gives ".XML".
    if (state.currentFile.empty()) {
        state.reportText = "Please select a filename from the tree to Remove.";
        state.errorValue = 0;
        showOutcome(state, 11);
        return;
    }
    // The key is kept apart from currentFile, which may be quoted below; the repository call and
    // the tree deletion both use the key.
    const std::string key = selected->entryKey;
    // Other makers' entries stay protected; one this program installed, whatever its name, is
    // its own to remove.
    if (!isOurEntry(RepositoryPaths(state.UnityPath).backupFolder(), state.currentFile)) {
        state.reportText = "Removal of " + state.currentFile +
                           " Canceled.\r\n\r\nThis program may only remove 'PME KRT', 'PME DWL' "
                           "or 'PME HVN' entries.";
        state.errorValue = 0;
        showOutcome(state, 11);
        return;
    }
    // An entry with an empty key has the bare name ".XML", which is quoted so the prompt and the
    // messages show it as a name.
    if (state.currentFile == ".XML") {
        state.currentFile = "\"" + state.currentFile + "\"";
    }
    if (!confirm(state.mainWindow, "'OK' to Remove " + state.currentFile, "Confirm Remove")) {
        state.reportText = "Removal of " + state.currentFile + " Canceled.";
        state.errorValue = 2;
        showOutcome(state, 11);
        return;
    }
    state.trace.line(1, "   TV&Q's PME DTM Remover     ");
    // The work folder and its staging listing are held for as long as the repository change runs,
    // and they go when the command returns.
    toolshell::WorkFolder work("brondel");
    const StagingListing listing(work);
    const RepositoryOutcome outcome = removeFromRepository(state.UnityPath, key + ".XML");
    switch (outcome.result) {
        // The failure has its own box; the report text and the counts are left as they were.
        case RepositoryOutcome::Result::OpenFailed:
            showOpenFailure(state.mainWindow, outcome.openFailure.site, outcome.openFailure.path,
                            outcome.openFailure.output, outcome.openFailure.fileNumber,
                            outcome.openFailure.reason);
            return;
        case RepositoryOutcome::Result::ChangeFailed:
            showChangeFailure(state.mainWindow, outcome.failure.errorNumber,
                              outcome.failure.command);
            state.errorCount = 1;
            state.reportText = changeFailureText(outcome.failure);
            state.errorValue = 0;
            showOutcome(state, 11);
            return;
        case RepositoryOutcome::Result::Busy:
        case RepositoryOutcome::Result::Refused:
            state.errorCount = 1;
            state.reportText =
                outcome.result == RepositoryOutcome::Result::Busy
                    ? std::string(repositoryBusyText)
                    : "Removal of " + state.currentFile + " Canceled.\r\n\r\n" + outcome.refusal;
            state.errorValue = 0;
            showOutcome(state, 11);
            return;
        // NoPlace is handled as Done: the tree items go either way.
        case RepositoryOutcome::Result::NoPlace:
        case RepositoryOutcome::Result::Done:
            break;
    }
    state.errorCount = 0;
    // When matched, the entry was found in the index; otherwise the index held nothing to remove,
    // but the tree items are still deleted.
    state.entryStatus = outcome.matched ? 1 : 2;
    state.trace.line(1, outcome.matched ? " Finished!" : "No Match, Ignored.");
    deleteEntryItems(state, key);
    showOutcome(state, 10);
}

}  // namespace dtmrepo
