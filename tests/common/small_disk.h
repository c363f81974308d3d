#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_common {

// A small memory file system mounted on a test's folder, to fill up as a disk does; unmounted
// when the object ends, also after an assertion that returns early. Only a user who may mount
// one can make it: mounted() says whether it was.
class SmallDisk {
  public:
    SmallDisk(std::filesystem::path folder, const std::string& size) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        mounted_ =
            std::system(("mount -t tmpfs -o size=" + size + " tmpfs " + Quoted() + " 2>/dev/null")
                            .c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            (void)std::system(("umount " + Quoted() + " || umount -l " + Quoted()).c_str());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return folder_; }

    // Fills the disk with a file of `name` until only `room` bytes are left.
    void FillLeaving(std::uintmax_t room, const std::string& name = "filler") const {
        std::ofstream(folder_ / name, std::ios::binary)
            << std::string(std::filesystem::space(folder_).available - room, 'x');
    }

  private:
    std::string Quoted() const { return "'" + folder_.string() + "'"; }
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace test_common
