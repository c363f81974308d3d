/*
 * Shows the download's progress dialog and runs the whole download from inside it. The handler in
 * RunDownloadDialog sets the dialog up on Init, starts the job on the first timer tick and handles
 * OK and Cancel; the local DownloadState tells it whether the job has finished and how it ended.
 * progressDialogWindow points at the dialog only while it is open, so status text reaches the
 * dialog only then.
 */
#include "downloader/dialogs/progress_dialog.h"

#include <cstdio>

#include "downloader/dialogs/vexim_resource.h"
#include "downloader/link/connection.h"
#include "downloader/load/load_user_code.h"
#include "downloader/load/loader_ui.h"
#include "downloader/settings/log_file.h"
#include "downloader/settings/settings.h"
#include "parsers/file_name.h"

namespace ui = platform::ui;

namespace {

constexpr int kConnectTimer = 1;
constexpr unsigned kConnectDelayMs = 10;

struct DownloadState {
    bool finished = false;
    bool succeeded = false;
};

std::string LinkDescription() {
    const LinkSettings& link = linkSettings;
    const std::string& file = loadOptions.fileName;
    char text[2048];
    if (link.connectMode == kConnectTcp) {
        std::snprintf(text, sizeof text, "Downloading %s\r\n%s:%u %u", file.c_str(),
                      link.host.c_str(), link.tcpPort, static_cast<unsigned>(link.drop));
    } else {
        std::snprintf(text, sizeof text, "Downloading %s\r\n%s drop %u", file.c_str(),
                      link.portName.c_str(), static_cast<unsigned>(link.drop));
    }
    return text;
}

void Open(ui::Window self) {
    ui::SetTitle(self, parsers::FileNameOf(loadOptions.fileName) + " - Downloading File");
    ui::SetItemText(self, IDC_DOWNLOAD_TEXT, LinkDescription());
    ui::SetProgressRange(self, IDC_PROGRESS_BAR, 0, 100);
    ui::SetProgress(self, IDC_PROGRESS_BAR, 0);
    // OK stays hidden while the job runs; only Cancel is offered.
    ui::ShowItem(self, ui::kIdOk, false);
    ui::ShowItem(self, ui::kIdCancel, true);
    progressDialogWindow = self;
    // The job is put off to a timer so that Init returns and the dialog comes up before the
    // download starts.
    ui::SetTimer(self, kConnectTimer, kConnectDelayMs);
}

// The whole job runs in the first timer tick; the loader pumps messages between requests.
void RunJob(ui::Window self, DownloadState& state) {
    // Killed first: the loader pumps messages, and a second tick arriving during the job must not
    // start it again.
    ui::KillTimer(self, kConnectTimer);
    const bool opened =
        linkSettings.connectMode == kConnectTcp ? OpenTcpConnection() : OpenSerialConnection();
    if (!opened) {
        // The opener has told the user why; the log keeps the outcome of every run.
        LogPrintf("Download of %s failed: the link to the module could not be opened.\n",
                  loadOptions.fileName.c_str());
    }
    // The load runs only on an opened link, and only a return of exactly 1 counts as success.
    const bool loaded = opened && LoadUserCode(loadOptions.ignoreHaltStatus != 0) == 1;
    if (CurrentConnection != nullptr)
        CloseConnection();
    ConnectionClosed = true;
    state.finished = true;
    state.succeeded = loaded;
    // A failed load closes the dialog at once; a successful one leaves it open for the user to
    // close with OK or Cancel.
    if (!loaded) {
        progressDialogWindow = nullptr;
        ui::EndDialog(self, 0);
    }
}

void Finish(ui::Window self) {
    progressDialogWindow = nullptr;
    ui::EndDialog(self, 0);
}

}  // namespace

bool RunDownloadDialog(ui::Window owner) {
    DownloadState state;
    ui::RunDialog(IDD_PROGRESS, owner, [&state](ui::Window self, const ui::Message& message) {
        switch (message.kind) {
            case ui::MessageKind::Init:
                Open(self);
                return true;
            case ui::MessageKind::Timer:
                if (message.id == kConnectTimer && !state.finished)
                    RunJob(self, state);
                return true;
            case ui::MessageKind::Command:
                // OK is shown only once the download has succeeded; Enter while it runs (the
                // dialog manager's OK) must not close the dialog under the loader.
                if (message.id == ui::kIdOk && !state.finished)
                    return true;
                // After the job, OK or Cancel closes the dialog; Cancel during the job only asks
                // the loader to stop, through CancelDownload.
                if (message.id == ui::kIdOk || (message.id == ui::kIdCancel && state.finished)) {
                    Finish(self);
                } else if (message.id == ui::kIdCancel) {
                    CancelDownload();
                }
                return true;
            default:
                return false;
        }
    });
    // However the dialog went away, nothing may address it any more.
    progressDialogWindow = nullptr;
    return state.succeeded;
}
