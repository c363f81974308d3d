#pragma once

// One reading of where a Windows path's file name starts, for every program that shows a file
// name, looks at its extension or writes a file into the same folder. The file name and the
// folder part are cut at the same place, so the folder part followed by the file name is the
// path again.

#include <cstddef>
#include <string>
#include <string_view>

namespace parsers {

// The characters after which a path's file name starts.
enum class PathSeparators {
    // "\", "/" (Windows takes it for "\") and the ":" of a drive ("C:prog.vxo" is prog.vxo in
    // drive C's current folder): a path as the user types it or a file dialog returns it.
    FoldersAndDrive,
    // "\" and "/" only, for a caller that must not cut a drive off: one that joins the folder
    // part and a name again with a "\" of its own ("C:" and "\" make the drive's root, not its
    // current folder), or one that refuses a name with a drive instead of shortening it.
    FoldersOnly,
    // "/" alone: a path of a POSIX file system, where "\" and ":" are letters of a name.
    SlashOnly,
};

// Where the file name starts: just after the last separator; 0 when the path holds none.
std::size_t FileNameStart(std::string_view path,
                          PathSeparators separators = PathSeparators::FoldersAndDrive);

// The name of the file a path names: what follows its last separator.
std::string FileNameOf(std::string_view path,
                       PathSeparators separators = PathSeparators::FoldersAndDrive);

// The folder part: what comes before the file name, its last separator kept ("C:\work\",
// "C:"); empty when the path holds no separator.
std::string FolderOf(std::string_view path,
                     PathSeparators separators = PathSeparators::FoldersAndDrive);

// A path relative to a drive's current folder: a drive letter and ":" with no "\" or "/" after
// them ("C:line.zef"). Windows keeps a current folder for each drive, so only the system can say
// which folder that is; the drive cannot be cut off, nor the path joined to another folder.
bool IsDriveRelative(std::string_view path);

}  // namespace parsers
