/*
 * Checks that splitProjectPath turns an archive's name into its stem, folder and bare root name,
 * and that files placed beside the archive take their names from that stem.
 */
#include "extractor/project/project_paths.h"

#include <gtest/gtest.h>

namespace {

// One expected split: stem is the input without its extension, folder is "." when the input has no
// directory part, and root is the last component without its extension.
struct PathCase {
    const char* fileName;
    const char* stem;
    const char* folder;
    const char* root;
};

TEST(ProjectPaths, NamesComeFromTheArchivePath) {
    // An upper-case ".ZEF" is dropped too, "\\" and "/" both count as separators, and a dot in a
    // folder name ("work.d") is no extension.
    const PathCase cases[] = {
        {"D:\\work\\Plant A\\line.zef", "D:\\work\\Plant A\\line", "D:\\work\\Plant A", "line"},
        {"D:\\work\\plant.2021\\line.zef", "D:\\work\\plant.2021\\line", "D:\\work\\plant.2021",
         "line"},
        {"line.zef", "line", ".", "line"},
        {"/home/eng/Plant B/line.ZEF", "/home/eng/Plant B/line", "/home/eng/Plant B", "line"},
        {"C:\\mixed/dir\\x.y.zef", "C:\\mixed/dir\\x.y", "C:\\mixed/dir", "x.y"},
        {"D:\\work.d\\noext", "D:\\work.d\\noext", "D:\\work.d", "noext"},
        // A ":" is cut at no more than a blank is: on POSIX it is part of the name. Windows
        // makes a drive-relative path whole before it comes here (platform/whole_path.h).
        {"C:line.zef", "C:line", ".", "C:line"},
        {"Plant Line.zef", "Plant Line", ".", "Plant Line"},
        {"/home/eng/C:line.zef", "/home/eng/C:line", "/home/eng", "C:line"},
        {"plant:2.zef", "plant:2", ".", "plant:2"},
        {"C:\\work\\line.zef", "C:\\work\\line", "C:\\work", "line"},
        {".\\x.zef", ".\\x", ".", "x"},
        {"sub\\x.zef", "sub\\x", "sub", "x"},
        {"\\\\server\\share\\x.zef", "\\\\server\\share\\x", "\\\\server\\share", "x"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        const extractor::ProjectPaths paths = extractor::splitProjectPath(c.fileName);
        EXPECT_EQ(paths.zeffilename, c.stem);
        EXPECT_EQ(paths.zeffilepath, c.folder);
        EXPECT_EQ(paths.zeffileroot, c.root);
        // The archive itself keeps the name it was given.
        EXPECT_EQ(paths.archive().string(), c.fileName);
    }
}

TEST(ProjectPaths, FilesBesideTheArchiveUseTheSystemSeparator) {
    const extractor::ProjectPaths paths = extractor::splitProjectPath("line.zef");
    const std::string separator(1, extractor::pathSeparator());
    // "line.zef" has folder ".", so besideText gives "." + separator + "line" + "_PCP.txt".
    EXPECT_EQ(paths.besideText("_PCP.txt"), "." + separator + "line_PCP.txt");
    // beside gives the same name as a path: the folder joined with the root plus the suffix.
    EXPECT_EQ(paths.beside("_IBY.zef"), std::filesystem::path(".") / "line_IBY.zef");
}

}  // namespace
