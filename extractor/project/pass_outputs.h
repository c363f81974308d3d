#pragma once

// Which files of the work folder a pass puts beside the archive, and where: the rewritten
// project and the intermediate files into the intermediate folder, the census beside the
// archive.

#include <filesystem>
#include <string>
#include <vector>

namespace extractor {

// The suffixes of the files that end in the intermediate folder, in the order they are moved
// there; the module's service file under its own name follows them.
inline constexpr const char* intermediateSuffixes[] = {
    "_Results.txt",      ".svc",       "_parse.txt",  "_OUTvars.txt",
    "_OUTvars_Sort.txt", "_map.xsy",   "_INvars.txt", "_INvars_Sort.txt",
    "_init.xst",         "_excel.csv", "_config.xsy",
};

struct PassFiles {
    std::filesystem::path workFolder;    // where "<root><suffix>" files were written
    std::string root;                    // the archive's name without ".zef", narrow
    std::filesystem::path project;       // the rewritten project file
    std::string projectEntry;            // its name in the archive and in the folder
    std::filesystem::path serviceFile;   // under its own name; empty when none was written
    std::filesystem::path census;        // where the census goes, beside the archive
    std::filesystem::path intermediate;  // the intermediate folder
};

struct OutputCopy {
    std::filesystem::path from;
    std::filesystem::path to;
};

// Each file the pass wrote that goes beside the archive, in the order they go.
std::vector<OutputCopy> passOutputs(const PassFiles& files);

}  // namespace extractor
