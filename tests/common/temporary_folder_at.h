#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test_common {

// $TMPDIR pointed at a test's own folder for as long as the object lives, so that the work
// folders a program makes there, and its start-up sweep of what killed runs left, stay with this
// test: another test running at the same moment can neither sweep them nor have its own swept.
// The run's own value comes back also after a failed assertion.
class TemporaryFolderAt {
  public:
    explicit TemporaryFolderAt(const std::filesystem::path& folder) {
        if (const char* old = getenv("TMPDIR")) {
            saved_ = old;
        }
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt() {
        if (saved_) {
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace test_common
