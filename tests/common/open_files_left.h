#pragma once

// Lowers the process's limit of open files so that only a given number more can be opened
// while the object lives: the open after them fails (EMFILE, "Too many open files"). A test
// reaches with it the box of a file that cannot be opened, whatever the file and its folder.

#include <sys/resource.h>

#include <vector>

namespace test_common {

class OpenFilesLeft {
  public:
    explicit OpenFilesLeft(int free);
    ~OpenFilesLeft();  // the limit as it was
    OpenFilesLeft(const OpenFilesLeft&) = delete;
    OpenFilesLeft& operator=(const OpenFilesLeft&) = delete;

  private:
    rlimit saved_{};
    std::vector<int> taken_;
};

}  // namespace test_common
