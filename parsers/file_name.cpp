/*
 * Cuts a Windows or POSIX path into its folder part and file name at one shared index, and tells a
 * path relative to a drive's current folder.
 */
#include "parsers/file_name.h"

namespace parsers {

std::size_t FileNameStart(std::string_view path, PathSeparators separators) {
    const char* const cuts = separators == PathSeparators::FoldersAndDrive ? "\\/:"
                             : separators == PathSeparators::FoldersOnly   ? "\\/"
                                                                           : "/";
    // The last separator wins: in "C:\work\a.vxo" it stands at 7, so the name starts at 8 and the
    // folder part is "C:\work\".
    const std::size_t separator = path.find_last_of(cuts);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string FileNameOf(std::string_view path, PathSeparators separators) {
    return std::string(path.substr(FileNameStart(path, separators)));
}

std::string FolderOf(std::string_view path, PathSeparators separators) {
    return std::string(path.substr(0, FileNameStart(path, separators)));
}

bool IsDriveRelative(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    const char drive = path[0];
    const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    // "C:" alone and "C:x" are drive-relative; "C:\x", "C:/x" and "1:x" are not.
    return letter && (path.size() == 2 || (path[2] != '\\' && path[2] != '/'));
}

}  // namespace parsers
