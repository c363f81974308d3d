#pragma once

// A file that another program holds open (a listing open in Excel, an archive in an unpacker)
// cannot be replaced until that program lets it go. The system calls it "Permission denied",
// which sends the user looking at rights and read-only flags; this error says what to do.

#include <system_error>

namespace platform {

// "the file is in use by another program; close it there and try again"
std::error_code FileInUseError();

// The reason a failed step gives the user: FileInUseError() for EBUSY (what the file
// services leave for a file held by another program), else `errorNumber` as the system's.
std::error_code ReasonOfErrno(int errorNumber);

}  // namespace platform
