/*
 * Finds out why a file cannot be read by opening it the way a reader would. On failure it sorts
 * the system error into missing or in use and fetches the error's text; when the open succeeds,
 * the OpenError is returned as constructed.
 */
#include "platform/file_open_error.h"

#include <windows.h>

#include "platform/ansi_path.h"
#include "platform/system_error.h"

namespace platform {

OpenError ReadOpenError(const std::string& path) {
    OpenError error;
    // Shared every way, as a reader opens it: only a holder that shares nothing stops it.
    const HANDLE file = CreateFileW(PathFromAnsi(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.code = static_cast<int>(GetLastError());
    } else {
        CloseHandle(file);
    }
    if (error.code == 0) {
        return error;
    }
    error.missing = error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND;
    error.inUse = error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION;
    char text[256] = {};
    SystemErrorText(error.code, text, sizeof text);
    error.text = text;
    return error;
}

}  // namespace platform
