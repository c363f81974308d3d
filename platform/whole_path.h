#pragma once

// A path taken from the command line, made whole where only the system knows its folder.
// Windows keeps a current folder for each drive: "C:line.zef" is line.zef in drive C's current
// folder, and a name derived from it by text ("C:line_IBY.zef" put in a folder ".\") would name
// an alternate data stream of a file "C" instead of a file beside the archive. The open dialog
// and files dropped on a program give whole paths already.

#include <string>
#include <string_view>

namespace platform {

// Windows: a drive-relative path (parsers::IsDriveRelative) as the whole path the system makes
// of it, in the ANSI code page as the file calls read names; every other path unchanged, so its
// names and texts stay as given. A whole path that page cannot carry exactly is refused as a
// command line is (platform/command_line.h): a box names the folder, and the program ends with
// exit code 1. Elsewhere the path unchanged: ":" is part of a POSIX name.
std::string WholePath(std::string_view path);

// Any path that depends on the current folder (a bare name, "sub\\prog.vxo", "..\\prog.vxo", a
// drive-relative path, "\\prog.vxo" on the current drive) as the whole path the system makes of
// it, for a name that is kept and used later from another folder; refused as WholePath refuses.
// A whole path unchanged; an empty one stays empty.
std::string PathFromCurrentFolder(std::string_view path);

}  // namespace platform
