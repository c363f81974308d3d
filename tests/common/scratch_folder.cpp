/*
 * Makes a folder with a name no other has under the system's temporary folder, throwing when there
 * is none or mkdtemp fails. The destructor first gives the owner full rights on that folder and on
 * each real folder below it, then removes the tree, so a test that took away a folder's write does
 * not leave its files behind; errors in the cleanup are ignored.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace test_common {

namespace {

// A test may leave a folder it made read-only; its owner can always give the write back.
void MakeRemovable(const fs::path& folder) {
    // One error code serves every step, so nothing throws from the destructor; the walk stops at
    // the first entry that fails, and remove_all still tries the rest.
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator it(folder, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        // A symbolic link is skipped, so what it points to keeps its rights.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& purpose) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
        throw std::runtime_error("no temporary folder for a scratch folder: " + error.message());
    }
    // mkdtemp replaces the six trailing X's in place, so `pattern` itself becomes the new folder's
    // path.
    std::string pattern = (base / (purpose + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder in " + base.string() + ": " +
                                 std::strerror(errno));
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    MakeRemovable(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace test_common
