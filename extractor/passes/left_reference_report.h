#pragma once

// The check of the converted project once the loop has written it: every reference to the
// removed module left in it (addresses, communication calls, explicit exchanges on its IODDT)
// and every generated name the project declares again in other letters goes to the results
// file as a warning and to the final box as a notice; a converted project that does not hold
// together fails the pass, unless the project read in had that fault already.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "extractor/project/conversion_failure.h"
#include "extractor/project/line_files.h"

namespace extractor {

struct LeftReferenceCheck {
    std::filesystem::path converted;  // the rewritten project file
    std::string convertedText;        // the rewritten file as a failure to read it names it
    std::filesystem::path original;   // the project file read in
    std::string originalText;         // the project file as the user knows it
    std::string entryName;            // the project file's entry in the archive
    int rack = 0;                     // the removed module's
    int slot = 0;
    std::vector<std::string> ioddtVariables;  // the module's, retyped by the pass
    bool secondPass = false;
};

// Writes the warnings to `results` and adds the notices for the final box; the failure when the
// converted project cannot be read or does not hold together.
std::optional<ConversionFailure> reportLeftReferences(const LeftReferenceCheck& pass,
                                                      LineWriter& results,
                                                      std::vector<std::string>& notices);

}  // namespace extractor
