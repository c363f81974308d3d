// Where a Windows path's file name starts, in both readings: with the ":" of a drive as a
// separator (a path as typed or chosen) and without it (a name joined again or refused whole);
// and which paths name a drive's current folder, which only the system can make whole.

#include "parsers/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/whole_path.h"

namespace {

using parsers::PathSeparators;

TEST(FileName, TheNameFollowsTheLastSeparator) {
    const struct {
        const char* path;
        const char* name;           // "\", "/" and a drive's ":"
        const char* nameInFolders;  // "\" and "/" only
    } cases[] = {
        {"C:\\work\\prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:/work/prog.vxo", "prog.vxo", "prog.vxo"},
        {"work/prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:\\mixed/dir\\prog.vxo", "prog.vxo", "prog.vxo"},
        {"\\\\server\\share\\prog.vxo", "prog.vxo", "prog.vxo"},
        {"\\prog.vxo", "prog.vxo", "prog.vxo"},
        {"C:prog.vxo", "prog.vxo", "C:prog.vxo"},
        {"prog.vxo", "prog.vxo", "prog.vxo"},
        // A folder names no file.
        {"C:\\work\\", "", ""},
        {"C:", "", "C:"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parsers::FileNameOf(c.path), c.name);
        EXPECT_EQ(parsers::FileNameOf(c.path, PathSeparators::FoldersOnly), c.nameInFolders);
    }
}

TEST(FileName, TheFolderPartAndTheNameMakeThePathAgain) {
    const struct {
        const char* path;
        const char* folder;           // "\", "/" and a drive's ":"
        const char* folderInFolders;  // "\" and "/" only
        const char* folderOnPosix;    // "/" only: "\" and ":" are letters of a POSIX name
    } cases[] = {
        {"C:\\work\\prog.vxo", "C:\\work\\", "C:\\work\\", ""},
        {"/home/eng/line.zef", "/home/eng/", "/home/eng/", "/home/eng/"},
        {"/home/eng/a\\b:c.zef", "/home/eng/a\\b:", "/home/eng/a\\", "/home/eng/"},
        {"C:prog.vxo", "C:", "", ""},
        {"C:\\prog.vxo", "C:\\", "C:\\", ""},
        {"\\prog.vxo", "\\", "\\", ""},
        {"prog.vxo", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& [separators, folder] :
             {std::pair{PathSeparators::FoldersAndDrive, c.folder},
              std::pair{PathSeparators::FoldersOnly, c.folderInFolders},
              std::pair{PathSeparators::SlashOnly, c.folderOnPosix}}) {
            EXPECT_EQ(parsers::FolderOf(c.path, separators), folder);
            EXPECT_EQ(parsers::FileNameStart(c.path, separators), std::string(folder).size());
            EXPECT_EQ(
                parsers::FolderOf(c.path, separators) + parsers::FileNameOf(c.path, separators),
                c.path);
        }
    }
}

// Only a drive letter and ":" without a separator after them leave the folder to the system; every
// other path keeps the folder it names.
TEST(FileName, ADriveWithoutASeparatorIsRelativeToThatDrivesFolder) {
    const struct {
        const char* path;
        bool driveRelative;
    } cases[] = {
        {"C:line.zef", true},
        {"c:Plant Line.zef", true},
        {"C:sub\\x.zef", true},
        {"C:..\\x.zef", true},
        {"C:", true},
        {"C:\\work\\line.zef", false},
        {"C:/work/line.zef", false},
        {"\\\\server\\share\\line.zef", false},
        {"\\line.zef", false},
        {"Plant Line.zef", false},
        {".\\x.zef", false},
        {"sub\\x.zef", false},
        {"plant.2021.zef", false},
        // ":" elsewhere is no drive's: on POSIX it is part of a name.
        {"/home/eng/C:line.zef", false},
        {"plant:2.zef", false},
        {"1:line.zef", false},
        {":line.zef", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parsers::IsDriveRelative(c.path), c.driveRelative);
        // The tests run on POSIX, where a ":" is part of a name: the path goes on as given.
        EXPECT_EQ(platform::WholePath(c.path), c.path);
    }
}

}  // namespace
