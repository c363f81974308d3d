#pragma once

#include <filesystem>
#include <string>

namespace test_common {

// A folder of one test's own: made afresh in the temporary folder ($TMPDIR, else /tmp) under a
// name that no other folder has (mkdtemp), and removed with everything in it when the object
// ends, also after a failed assertion. Two runs at once, or a run and what a killed run left,
// never share one.
class ScratchFolder {
  public:
    // `purpose` begins the folder's name, so that a folder left behind tells whose it was.
    explicit ScratchFolder(const std::string& purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace test_common
