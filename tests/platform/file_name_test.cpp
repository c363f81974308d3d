// Where a Windows path's file name starts, in both readings: with the ":" of a drive as a
// separator (a path as typed or chosen) and without it (a name joined again or refused whole).

#include "parsers/file_name.h"

#include <gtest/gtest.h>

#include <string>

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
    } cases[] = {
        {"C:\\work\\prog.vxo", "C:\\work\\", "C:\\work\\"},
        {"/home/eng/line.zef", "/home/eng/", "/home/eng/"},
        {"C:prog.vxo", "C:", ""},
        {"C:\\prog.vxo", "C:\\", "C:\\"},
        {"\\prog.vxo", "\\", "\\"},
        {"prog.vxo", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& [separators, folder] :
             {std::pair{PathSeparators::FoldersAndDrive, c.folder},
              std::pair{PathSeparators::FoldersOnly, c.folderInFolders}}) {
            EXPECT_EQ(parsers::FolderOf(c.path, separators), folder);
            EXPECT_EQ(parsers::FileNameStart(c.path, separators), std::string(folder).size());
            EXPECT_EQ(
                parsers::FolderOf(c.path, separators) + parsers::FileNameOf(c.path, separators),
                c.path);
        }
    }
}

}  // namespace
