/*
 * Reads a file's size and last write time through std::filesystem, giving the stamp the run
 * journal compares on the next start.
 */
#include "platform/run_journal.h"

#include <filesystem>
#include <system_error>

#include "platform/ansi_path.h"

namespace platform {

namespace fs = std::filesystem;

// False for a missing name, a symbolic link or anything but a regular file, and when either read
// fails; `stamp.size` may already be set by then.
bool StampOf(const std::string& name, FileStamp& stamp) {
    const fs::path path = PathFromAnsi(name);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) {
        return false;
    }
    stamp.size = fs::file_size(path, error);
    if (error) {
        return false;
    }
    stamp.written = fs::last_write_time(path, error).time_since_epoch().count();
    return !error;
}

}  // namespace platform
