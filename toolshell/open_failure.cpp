/*
 * Builds the open-failure message from the site number, the file name, the error number and
 * platform::HeldFileAdvice's text for that error, and shows it in an ownerless message box.
 */
#include "toolshell/open_failure.h"

#include "platform/file_in_use.h"

namespace toolshell {

std::string openFailureText(int site, std::string_view fileName, int errorNumber) {
    std::string text = "(";
    text += std::to_string(site);
    text += ") Unable to open ";
    text += fileName;
    text += " Err = ";
    text += std::to_string(errorNumber);
    text += platform::HeldFileAdvice(errorNumber);
    return text;
}

void showOpenFailure(int site, std::string_view fileName, int errorNumber,
                     std::string_view caption) {
    platform::ui::ShowMessageBox(nullptr, openFailureText(site, fileName, errorNumber), caption);
}

}  // namespace toolshell
