#include "open_files_left.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace test_common {

OpenFilesLeft::OpenFilesLeft(int free) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    // A small limit, so that filling it takes a moment whatever the system's is.
    rlimit limited = saved_;
    limited.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &limited);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        taken_.push_back(fd);
    }
    for (int i = 0; i < free && !taken_.empty(); ++i) {
        ::close(taken_.back());
        taken_.pop_back();
    }
}

OpenFilesLeft::~OpenFilesLeft() {
    for (int fd : taken_) {
        ::close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved_);
}

}  // namespace test_common
