/*
 * Shows the loaders' questions and stop boxes, moves the progress bar, marks a cancel and ends a
 * successful load on the progress dialog. Questions go to the progress dialog while it is open,
 * and stop boxes always go to the main dialog. CancelDownload only sets flags: the load notices
 * them at its next step.
 */
#include "downloader/load/loader_ui.h"

#include <algorithm>

#include "downloader/link/connection.h"
#include "downloader/main_dialog_messages.h"
#include "downloader/settings/log_file.h"
#include "downloader/settings/settings.h"

namespace ui = platform::ui;

namespace {

// A question asked during a download belongs to the progress dialog, which it disables while it
// is open: owned by the main dialog (disabled already), one click on the progress dialog would
// bury it, and Cancel would then wait on an answer nobody sees.
ui::Window QuestionOwner() {
    return progressDialogWindow != nullptr ? progressDialogWindow : mainDialogWindow;
}

}  // namespace

bool AskYesNo(const std::string& text, const char* caption, QuestionDefault defaultAnswer,
              platform::ui::Icon icon) {
    // Enter gives No only for QuestionDefault::kNo; any answer other than Yes, such as a closed
    // box, gives false.
    return ui::ShowMessageBox(QuestionOwner(), text, caption, ui::Buttons::YesNo, icon,
                              defaultAnswer == QuestionDefault::kNo
                                  ? ui::DefaultButton::Second
                                  : ui::DefaultButton::First) == ui::Answer::Yes;
}

QuestionAnswer AskYesNoCancel(const std::string& text, const char* caption) {
    switch (ui::ShowMessageBox(QuestionOwner(), text, caption, ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes:
            return QuestionAnswer::kYes;
        case ui::Answer::No:
            return QuestionAnswer::kNo;
        // Cancel and any other answer, such as a box closed without a button, count as Cancel.
        default:
            return QuestionAnswer::kCancel;
    }
}

void StopBox(const std::string& text, const char* caption) {
    ui::ShowMessageBox(mainDialogWindow, text, caption, ui::Buttons::Ok, ui::Icon::Stop);
}

void ShowTransferProgress(uint32_t wordsSent, int32_t progressLength) {
    if (progressDialogWindow == nullptr) {
        return;
    }
    // Words count two bytes and the bar reads in percent, hence 200: 25 words of a 100-byte length
    // give 50. The product is taken in 64 bits so that it cannot wrap, and a length of 0 or less
    // shows 0.
    const int64_t position = progressLength > 0 ? int64_t{wordsSent} * 200 / progressLength : 0;
    ui::SetProgress(progressDialogWindow, kProgressBar, static_cast<int>(position));
}

void CancelDownload() {
    // ConnectionClosed makes LoadSteps stop before its next request, and DownloadCancelled keeps
    // LoadUserCode from reading the space back.
    ConnectionClosed = true;
    DownloadCancelled = true;
    SetStatusText("Cancelling...");
}

void FinishLoad(const std::string& status) {
    if (mainDialogWindow != nullptr) {
        ui::SendUserMessage(mainDialogWindow, UM_ADD_HISTORY);
    }
    const ui::Window progress = progressDialogWindow;
    if (progress != nullptr) {
        ui::ShowItem(progress, ui::kIdCancel, false);
        ui::ShowItem(progress, ui::kIdOk, true);
    }
    SetStatusText("%s", status.c_str());
    // Each CRLF-separated line is logged on its own. "a\r\n" logs "a" and then stops, because line
    // reaches the size, so no empty line is logged.
    for (size_t line = 0; line < status.size();) {
        const size_t end = std::min(status.find("\r\n", line), status.size());
        LogPrintf("%s\n", status.substr(line, end - line).c_str());
        line = end + 2;
    }
    if (progress != nullptr) {
        ui::FocusItem(progress, ui::kIdOk);
        // In an unattended run the dialog closes itself, with no one to press OK.
        if (loadOptions.unattended) {
            ui::EndDialog(progress, 0);
        }
    }
}
