/*
 * Reports whether a project file is UTF-16 by checking only its first line, as read by LineReader:
 * a byte-order mark in either byte order at its start, or any zero byte in it.
 */
#include "extractor/project/project_encoding.h"

#include <string>
#include <string_view>

#include "extractor/project/line_files.h"

namespace extractor {

bool writtenInUtf16(const std::filesystem::path& file) {
    LineReader reader;
    std::string first;
    // A file that cannot be opened, or that has no first line, counts as not UTF-16.
    if (!reader.open(file) || !reader.next(first)) {
        return false;
    }
    const std::string_view head(first);
    return head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0 ||
           head.find('\0') != std::string_view::npos;
}

}  // namespace extractor
