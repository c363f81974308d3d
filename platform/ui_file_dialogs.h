#pragma once

// The open and save dialogs (see platform/ui.h).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_messages.h"

namespace platform::ui {

struct FileFilter {
    std::string description;  // "KRT Object"
    std::string patterns;     // "*.vxo;*.vxl"
};
struct FileDialogOptions {
    std::vector<FileFilter> filters;
    std::string title;
    std::string initialPath;    // the name buffer's start content; may name the folder
    std::string initialFolder;  // empty: the system's choice
    bool mustExist = false;     // the file and its path must exist (open dialogs)
    bool showReadOnly = false;  // show the "Open as read-only" box
    bool keepDirectory = true;  // false: a choice makes its folder the current directory
    size_t maxLength = 260;     // longest path accepted, in characters
};
// The flags the Windows dialog is shown with (OPENFILENAME.Flags), the same on every platform
// so that tests can check them: OFN_EXPLORER (0x80000); OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST
// (0x1000 | 0x800) when the file must exist, open dialogs only; OFN_HIDEREADONLY (0x4) unless
// the read-only box shows; OFN_NOCHANGEDIR (0x8) when the directory is kept.
unsigned FileDialogFlags(const FileDialogOptions& options, bool save);
// The chosen path, or nothing when the user cancels.
std::optional<std::string> OpenFileDialog(Window owner, const FileDialogOptions& options);
std::optional<std::string> SaveFileDialog(Window owner, const FileDialogOptions& options);

}  // namespace platform::ui
