#pragma once

// Why a file cannot be opened for reading, in the system's own terms. A program that reports
// only "Unable to open" leaves the user guessing between a wrong folder setting, missing
// rights and a file that another program holds open without sharing it (Windows only).

#include <string>

namespace platform {

struct OpenError {
    int code = 0;          // the system's error code; 0: the file opens for reading
    bool missing = false;  // the file, or a folder on its path, does not exist
    bool inUse = false;    // another program holds it open without sharing it
    std::string text;      // the system's message for `code`
};

// Opens `path` (a name in the system's narrow encoding) for reading, closes it at once, and
// says why the open failed. A folder is no file to read.
OpenError ReadOpenError(const std::string& path);

}  // namespace platform
