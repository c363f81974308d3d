/*
 * Formats the texts of the shared boxes and shows them through the platform's message box; every
 * box except a confirmation takes the caption "OK".
 */
#include "dtmrepo/window/brondel_messages.h"

#include "platform/ui.h"

namespace dtmrepo {

namespace ui = platform::ui;

std::string openFailureText(int site, std::string_view path, bool output, int fileNumber) {
    // Site 3, path a.xml, input, number 2 gives "(3) Unable to open a.xml For INPUT as 2".
    return "(" + std::to_string(site) + ") Unable to open " + std::string(path) +
           (output ? " For OUTPUT as " : " For INPUT as ") + std::to_string(fileNumber);
}

void showOpenFailure(ui::Window owner, int site, std::string_view path, bool output, int fileNumber,
                     std::string_view reason) {
    std::string text = openFailureText(site, path, output, fileNumber);
    if (!reason.empty()) {
        // A blank line separates the reason from the text.
        text += "\r\n\r\n" + std::string(reason);
    }
    tell(owner, text, ui::Icon::Stop);
}

void showChangeFailure(ui::Window owner, int errorNumber, std::string_view command) {
    tell(owner, "err=" + std::to_string(errorNumber) + " Unable to " + std::string(command),
         ui::Icon::Stop);
}

bool confirm(ui::Window owner, std::string_view text, std::string_view caption) {
    // Any answer but OK gives false.
    return ui::ShowMessageBox(owner, text, caption, ui::Buttons::OkCancel, ui::Icon::Question) ==
           ui::Answer::Ok;
}

void tell(ui::Window owner, std::string_view text, ui::Icon icon) {
    ui::ShowMessageBox(owner, text, "OK", ui::Buttons::Ok, icon);
}

}  // namespace dtmrepo
