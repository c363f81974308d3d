// File > Restore after DTM upgrade: the entries of the copy taken after the last install that
// the index lacks are added to it, those whose profile is gone named instead, and the program
// ends.

#include "dtmrepo/repository/repository_operations.h"
#include "dtmrepo/text_files.h"
#include "dtmrepo/window/brondel_messages.h"
#include "dtmrepo/window/commands.h"
#include "dtmrepo/window/shown_text.h"
#include "toolshell/work_folder.h"

namespace dtmrepo {

namespace ui = platform::ui;

// Asks first, then runs restoreRepository on state.UnityPath and turns its outcome into boxes; the
// missing install copy, Busy and ChangeFailed cases return early and leave the window open, and
// every other outcome ends at PostClose after its message.
void restoreCommand(BrondelState& state) {
    const bool go = confirm(state.mainWindow, "'OK' to RESTORE DDXMLRepository.XML and then EXIT",
                            "Confirm Remove");
    // Cleared before the answer is checked, so a cancelled command also leaves an empty report.
    state.reportText.clear();
    if (!go) {
        return;
    }
    // Both live until the command returns, so they span the restore call.
    toolshell::WorkFolder work("brondel");
    const StagingListing listing(work);
    const RestoreOutcome outcome = restoreRepository(state.UnityPath);
    // Checked before result, whatever result holds; the command stops here without closing the
    // window.
    if (outcome.installCopyMissing) {
        showOpenFailure(state.mainWindow, outcome.openFailure.site, outcome.openFailure.path,
                        outcome.openFailure.output, outcome.openFailure.fileNumber,
                        outcome.openFailure.reason);
        return;
    }
    // Busy and ChangeFailed record one error in state, set errorValue to 0 and show the outcome
    // with 11.
    if (outcome.result == RepositoryOutcome::Result::Busy) {
        state.errorCount = 1;
        state.reportText = repositoryBusyText;
        state.errorValue = 0;
        showOutcome(state, 11);
        return;
    }
    if (outcome.result == RepositoryOutcome::Result::ChangeFailed) {
        showChangeFailure(state.mainWindow, outcome.failure.errorNumber, outcome.failure.command);
        state.errorCount = 1;
        state.reportText = changeFailureText(outcome.failure);
        state.errorValue = 0;
        showOutcome(state, 11);
        return;
    }
    // From here each branch gives one message and falls through to PostClose; indexEmpty is tested
    // before noClosingLine, so an empty index is reported as empty.
    if (outcome.result == RepositoryOutcome::Result::Refused) {
        tell(state.mainWindow, "Nothing was restored: " + outcome.refusal, ui::Icon::Stop);
    } else if (outcome.result == RepositoryOutcome::Result::OpenFailed) {
        showOpenFailure(state.mainWindow, outcome.openFailure.site, outcome.openFailure.path,
                        outcome.openFailure.output, outcome.openFailure.fileNumber,
                        outcome.openFailure.reason);
        // The open failure box comes first, then this one saying nothing changed.
        tell(state.mainWindow, "Nothing was restored: the repository index cannot be read.");
    } else if (outcome.indexEmpty) {
        tell(state.mainWindow,
             "Nothing was restored: DDXMLRepository.XML holds no lines to add the entries to.");
    } else if (outcome.noClosingLine) {
        tell(state.mainWindow,
             "Nothing was restored: DDXMLRepository.XML does not end its root element "
             "(\"</DDXMLRepository>\") on a line of its own, so the entries have no place in it.",
             ui::Icon::Stop);
    } else if (!outcome.notRestored.empty()) {
        // An index line whose profile is gone would list an entry the DTM cannot load.
        std::string text = outcome.changed
                               ? "The other entries of the install copy were restored, but not "
                                 "these:"
                               : "Nothing was restored. These entries of the install copy are "
                                 "missing from DDXMLRepository.XML:";
        // Each entry goes on its own CR LF line behind three blanks: entries a.xml and b.xml give
        // the heading, then one line for a.xml and one for b.xml.
        for (const std::string& file : outcome.notRestored) {
            text += "\r\n   " + file;
        }
        text +=
            "\r\nTheir profile is neither in the repository nor among the copies this program "
            "keeps in TVQbackup.";
        // The other entries did change the index, so the same trace line as the Done branch is
        // written.
        if (outcome.changed) {
            state.trace.line(3, "   copied the restored index");
        }
        tell(state.mainWindow, text, ui::Icon::Warning);
    } else if (!outcome.changed) {
        tell(state.mainWindow,
             "Nothing was restored: every entry of the install copy is in DDXMLRepository.XML.");
    } else {
        state.trace.line(3, "   copied the restored index");
        tell(state.mainWindow, "Done");
    }
    // Reached only after one of the final messages; the early returns above skip it.
    ui::PostClose(state.mainWindow);
}

}  // namespace dtmrepo
