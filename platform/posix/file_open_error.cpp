#include "platform/file_open_error.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_error.h"

namespace platform {

OpenError ReadOpenError(const std::string& path) {
    OpenError error;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.code = errno;
    } else {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
            error.code = EISDIR;
        }
        ::close(fd);
    }
    if (error.code == 0) {
        return error;
    }
    // POSIX opens are never exclusive: no other program can hold a file against a reader.
    error.missing = error.code == ENOENT || error.code == ENOTDIR;
    char text[256] = {};
    SystemErrorText(error.code, text, sizeof text);
    error.text = text;
    return error;
}

}  // namespace platform
