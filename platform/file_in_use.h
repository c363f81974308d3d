#pragma once

// A file that another program holds open (a listing open in Excel, an archive in an unpacker)
// cannot be replaced until that program lets it go. The system calls it "Permission denied",
// which sends the user looking at rights and read-only flags; this error says what to do.

#include <string>
#include <system_error>

namespace platform {

// "the file is in use by another program; close it there and try again"
std::error_code FileInUseError();

// The reason a failed step gives the user: FileInUseError() for EBUSY (what the file
// services leave for a file held by another program), else `errorNumber` as the system's.
std::error_code ReasonOfErrno(int errorNumber);

// What a box that names a file and its error number ("Unable to write ... Err = 16") adds for
// a file held by another program: ": " and the text of FileInUseError(). Empty for every other
// number, whose box stays the number alone.
std::string HeldFileAdvice(int errorNumber);

}  // namespace platform
