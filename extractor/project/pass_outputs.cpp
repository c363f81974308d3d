#include "extractor/project/pass_outputs.h"

#include <system_error>

#include "extractor/project/line_text.h"
#include "platform/ansi_path.h"

namespace extractor {

namespace fs = std::filesystem;

namespace {

// True when `name` is the name of another output in the intermediate folder, compared as
// Windows compares file names.
bool takenInIntermediateFolder(const PassFiles& files, const fs::path& name) {
    const std::string wanted = upperCase(platform::AnsiFromPath(name));
    if (wanted == upperCase(files.projectEntry)) {
        return true;
    }
    for (const char* suffix : intermediateSuffixes) {
        if (wanted == upperCase(files.root + suffix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<OutputCopy> passOutputs(const PassFiles& files) {
    const auto work = [&files](std::string_view suffix) {
        return files.workFolder / platform::PathFromAnsi(files.root + std::string(suffix));
    };
    std::vector<OutputCopy> outputs = {
        {files.project, files.intermediate / platform::PathFromAnsi(files.projectEntry)},
        {work("_PCP.txt"), files.census},
    };
    std::error_code failed;
    for (const char* suffix : intermediateSuffixes) {
        const fs::path file = work(suffix);
        if (fs::exists(file, failed)) {
            outputs.push_back({file, files.intermediate / file.filename()});
        }
    }
    // The service file under its own name, unless that is the name of another file there (its
    // text is in "<root>.svc" all the same).
    if (!files.serviceFile.empty() && fs::exists(files.serviceFile, failed) &&
        !takenInIntermediateFolder(files, files.serviceFile.filename())) {
        outputs.push_back({files.serviceFile, files.intermediate / files.serviceFile.filename()});
    }
    return outputs;
}

}  // namespace extractor
