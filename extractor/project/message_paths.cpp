#include "extractor/project/message_paths.h"

#include <cctype>

namespace extractor {

std::string withPathsAsTheUserKnowsThem(std::string text, const PrivatePaths& paths) {
    // Only a whole path is replaced: the unpacked tree "p" is no part of "p_parse.txt".
    const auto replace = [&text](const std::string& from, const std::string& to, bool wholeOnly) {
        bool replaced = false;
        if (from.empty()) {
            return replaced;
        }
        for (std::size_t at = text.find(from); at != std::string::npos;) {
            const std::size_t end = at + from.size();
            const unsigned char next = end < text.size() ? text[end] : ' ';
            if (wholeOnly &&
                (std::isalnum(next) || next == '_' || next == '.' || next == '-' || next >= 0x80)) {
                at = text.find(from, end);
                continue;
            }
            text.replace(at, from.size(), to);
            replaced = true;
            at = text.find(from, at + to.size());
        }
        return replaced;
    };
    const std::string separator(1, paths.separator);
    replace(paths.packedArchive, paths.createdArchive, false);
    // An entry is named as it stands in the archive; the tree itself is the archive.
    if (!paths.unpacked.empty()) {
        replace(paths.unpacked + separator, "", false);
        replace(paths.unpacked, paths.archiveName, true);
    }
    // The conversion's own files are named by their names, with the folder they are in.
    if (!paths.workFolder.empty() && replace(paths.workFolder + separator, "", false)) {
        text += "\r\nThe conversion writes these files in the temporary folder " +
                paths.temporaryFolder + ".";
    }
    return text;
}

}  // namespace extractor
