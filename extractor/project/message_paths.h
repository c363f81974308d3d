#pragma once

// A message from the archive backend or a file call names the paths the conversion keeps to
// itself (the work folder, the tree unpacked there, the new archive under its temporary name).
// The user knows none of them, and they are gone when the message is read.

#include <string>

namespace extractor {

struct PrivatePaths {
    std::string packedArchive;   // the new archive under its temporary name; empty: none yet
    std::string createdArchive;  // the name it takes
    std::string unpacked;        // the unpacked tree; empty: none yet
    std::string archiveName;     // the archive as the user named it
    std::string workFolder;      // empty when none was made
    std::string temporaryFolder;
    char separator = '/';
};

// The message with those paths put as the user knows them: the new archive by its own name, an
// entry as it stands in the archive, the conversion's own files by their names, with a line
// that names the temporary folder they are in.
std::string withPathsAsTheUserKnowsThem(std::string text, const PrivatePaths& paths);

}  // namespace extractor
