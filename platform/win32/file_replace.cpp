#include "platform/file_replace.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "parsers/file_name.h"

namespace platform {

namespace {

// SeedNextStagingName's seed, 0 when none is waiting.
unsigned nextSeed = 0;

unsigned TakeSeed() {
    const unsigned seed = nextSeed;
    nextSeed = 0;
    return seed != 0 ? seed : std::random_device{}();
}

// The folder GetTempFileNameA makes the staging file in: the target's, "." for a bare name.
std::string FolderBeside(const std::string& target) {
    const std::string folder = parsers::FolderOf(target);
    return folder.empty() ? std::string(".") : folder;
}

// True when another program holds `name` open without letting it be moved or removed: a move
// over it (or of it) then fails with "access denied" as it does for a read-only file, and only
// an open for deletion, shared every way, tells the two apart.
bool HeldByAnotherProgram(const std::string& name) {
    const HANDLE file =
        CreateFileA(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Callers read a failed step's reason from errno, as the C library leaves it after fopen or
// rename; the Windows calls here leave theirs in GetLastError. The same numbers the C library
// gives these reasons, except for a file another program holds open: EBUSY, which the staged
// output says is a file in use (platform/file_in_use.h), where the C library said "Permission
// denied". `held` names the file whose holder may have stopped the step.
bool FailedWithLastError(const std::string& held = {}) {
    const DWORD error = GetLastError();
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EBUSY;
            break;
        case ERROR_ACCESS_DENIED:
            errno = !held.empty() && HeldByAnotherProgram(held) ? EBUSY : EACCES;
            break;
        case ERROR_CURRENT_DIRECTORY:
            errno = EACCES;
            break;
        case ERROR_WRITE_PROTECT:
            errno = EROFS;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_NOT_SAME_DEVICE:
            errno = EXDEV;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        default:
            errno = EIO;
            break;
    }
    return false;
}

}  // namespace

std::FILE* CreateStagingFile(const std::string& target, std::string& stagingName) {
    stagingName.clear();
    // GetTempFileNameA creates the file under a name that did not exist, in the ANSI code page
    // that fopen reads as well.
    char name[MAX_PATH];
    if (GetTempFileNameA(FolderBeside(target).c_str(), "stg", 0, name) == 0) {
        FailedWithLastError();
        return nullptr;
    }
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        DeleteFileA(name);
        return nullptr;
    }
    stagingName = name;
    return file;
}

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE &&
           (FlushFileBuffers(handle) != 0 || FailedWithLastError());
}

bool MoveFileOver(const std::string& from, const std::string& to) {
    // The A form reads the names in the ANSI code page like fopen; std::filesystem would read
    // them as another encoding and miss a folder whose name holds an en dash.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0 ||
           FailedWithLastError(to);
}

void SeedNextStagingName(unsigned seed) {
    nextSeed = seed;
}

void KeepAsideByMovingOnly(bool) {
    // Files are always moved aside here.
}

bool KeepAside(const std::string& target, std::string& keptName,
               const std::function<void(const std::string&)>& beforeEachTry) {
    keptName.clear();
    std::mt19937 pick(TakeSeed());
    const std::string folder = parsers::FolderOf(target);
    const std::string name = parsers::FileNameOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + ".~" + name + "." + std::to_string(pick()) + ".kept";
        if (beforeEachTry)
            beforeEachTry(candidate);
        // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that exists.
        if (MoveFileExA(target.c_str(), candidate.c_str(), 0) != 0) {
            keptName = candidate;
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return FailedWithLastError(target);
    }
    return false;
}

}  // namespace platform
