#include "parsers/file_name.h"

namespace parsers {

std::size_t FileNameStart(std::string_view path, PathSeparators separators) {
    const std::size_t separator =
        path.find_last_of(separators == PathSeparators::FoldersAndDrive ? "\\/:" : "\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string FileNameOf(std::string_view path, PathSeparators separators) {
    return std::string(path.substr(FileNameStart(path, separators)));
}

std::string FolderOf(std::string_view path, PathSeparators separators) {
    return std::string(path.substr(0, FileNameStart(path, separators)));
}

}  // namespace parsers
