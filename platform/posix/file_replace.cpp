#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "parsers/file_name.h"

namespace platform {

namespace {

// SeedNextStagingName's seed, 0 when none is waiting.
unsigned nextSeed = 0;
// KeepAsideByMovingOnly's choice.
bool moveAsideOnly = false;

unsigned TakeSeed() {
    const unsigned seed = nextSeed;
    nextSeed = 0;
    return seed != 0 ? seed : std::random_device{}();
}

}  // namespace

// Names beside `target`, one at a time: staging names, "stg" + six hexadecimal digits +
// ".tmp", and kept-aside names, ".~" + the target's file name + "." + a number + ".kept".
class NamesBeside {
  public:
    explicit NamesBeside(const std::string& target)
        : folder_(parsers::FolderOf(target, parsers::PathSeparators::SlashOnly)),
          name_(parsers::FileNameOf(target, parsers::PathSeparators::SlashOnly)),
          pick_(TakeSeed()) {}
    std::string Staging() {
        char name[16];
        std::snprintf(name, sizeof name, "stg%06X.tmp", static_cast<unsigned>(pick_() & 0xFFFFFF));
        return folder_ + name;
    }
    std::string Kept() { return folder_ + ".~" + name_ + "." + std::to_string(pick_()) + ".kept"; }

  private:
    std::string folder_;
    std::string name_;
    std::mt19937 pick_;
};

std::FILE* CreateStagingFile(const std::string& target, std::string& stagingName) {
    stagingName.clear();
    NamesBeside names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = names.Staging();
        // O_EXCL: a name that exists, the user's file or another staging file, is never opened.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            ::unlink(candidate.c_str());
            return nullptr;
        }
        stagingName = candidate;
        return file;
    }
    return nullptr;
}

bool FlushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool MoveFileOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// A second name for the file, or where the file system has no links the file moved there;
// neither ever takes a name that exists (link() and RENAME_NOREPLACE refuse it with EEXIST).
bool LinkOrMoveNoReplace(const std::string& from, const std::string& to) {
    if (!moveAsideOnly) {
        if (::link(from.c_str(), to.c_str()) == 0)
            return true;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            return false;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that knows neither: the name is looked at first, then the file moved.
    struct stat taken;
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

void SeedNextStagingName(unsigned seed) {
    nextSeed = seed;
}

void KeepAsideByMovingOnly(bool moveOnly) {
    moveAsideOnly = moveOnly;
}

bool KeepAside(const std::string& target, std::string& keptName,
               const std::function<void(const std::string&)>& beforeEachTry) {
    keptName.clear();
    NamesBeside names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = names.Kept();
        if (beforeEachTry)
            beforeEachTry(candidate);
        if (LinkOrMoveNoReplace(target, candidate)) {
            keptName = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace platform
