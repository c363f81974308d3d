/*
 * Runs the flash dialog's backup and restore jobs. Each failure, whether from the module services
 * or from the image file, becomes one stop message box over the owner and a false result. A backup
 * reads the whole flash before it touches any file. A restore checks the image file before it
 * makes any module call.
 */
#include "downloader/module/flash_backup.h"

#include <string>

#include "downloader/module/flash_image.h"
#include "downloader/module/module_services.h"

namespace ui = platform::ui;

namespace {

bool Fail(ui::Window owner, const char* text) {
    ui::ShowMessageBox(owner, text, "Restore flash", ui::Buttons::Ok, ui::Icon::Stop);
    return false;
}

// A backup's failure is the backup's, and names the file it was to write and, where the system
// refused it, the system's reason ("No space left on device").
bool FailBackup(ui::Window owner, const char* text, const std::string& file,
                const std::string& reason = "") {
    ui::ShowMessageBox(owner,
                       std::string(text) + "\n" + file + (reason.empty() ? "" : "\n" + reason),
                       "Backup flash", ui::Buttons::Ok, ui::Icon::Stop);
    return false;
}

}  // namespace

bool BackupFlashToFile(ui::Window owner, std::string& name) {
    const std::string file = FlashImagePath(name);
    FlashImage image{};
    if (!BackupFlash(image)) {
        return FailBackup(owner, "Failed to read flash: nothing was written to", file);
    }
    // This is set only after the flash was read, so a read failure leaves the caller's name as it
    // was. From here on, the caller sees the path with its extension even if the write then fails.
    name = file;
    std::string reason;
    switch (WriteFlashImage(name, image, &reason)) {
        case FlashImageResult::kOk:
            return true;
        case FlashImageResult::kOpenFailed:
            return FailBackup(owner, "Failed to open file for writing", name, reason);
        default:
            return FailBackup(owner, "Failed to write flash image file", name, reason);
    }
}

bool RestoreFlashFromFile(ui::Window owner, const std::string& path) {
    FlashImage image{};
    switch (ReadFlashImage(path, image)) {
        case FlashImageResult::kOk:
            break;
        case FlashImageResult::kWrongSize:
            return Fail(owner, "Flash image file must be 16384 bytes");
        default:
            return Fail(owner, "Failed to open file for reading");
    }
    // Each restore outcome has its own text, so the user learns whether the flash may have
    // changed.
    switch (RestoreFlash(image)) {
        case FlashRestore::kWritten:
            return true;
        case FlashRestore::kPartlyWritten:
            return Fail(owner, "Failed to write flash\nThe flash is partly rewritten.");
        case FlashRestore::kMaybePartlyWritten:
            return Fail(owner, "Failed to write flash\nThe flash may be partly rewritten.");
        default:
            return Fail(owner, "Failed to write flash");
    }
}
