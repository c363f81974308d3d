#pragma once

// Fennick's main routine. With a command line it converts that archive without a window and
// without reading a setting (exit code 0 when the new archive is in place, 1 otherwise);
// without one it opens the main window.

#include <string>
#include <vector>

namespace fennick {

int fennickMain(int argc, char** argv);

// The archive path of a batch run: the command line as one text, without the pair of double
// quotes a path with blanks comes in, nor blanks around it.
std::string batchArchivePath(std::string commandLine);

// The archives of a batch run, converted in turn: several when the command line holds several
// archive names (".zef"), each quoted or without blanks, as Explorer passes the files dropped
// on the program; otherwise the one of batchArchivePath (a path with blanks may come unquoted).
// None for an empty command line.
std::vector<std::string> batchArchivePaths(const std::string& commandLine);

}  // namespace fennick
