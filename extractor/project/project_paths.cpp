#include "extractor/project/project_paths.h"

#include "parsers/file_name.h"
#include "platform/ansi_path.h"

namespace extractor {

char pathSeparator() {
    return static_cast<char>(std::filesystem::path::preferred_separator);
}

ProjectPaths splitProjectPath(std::string_view fileName) {
    ProjectPaths paths;
    paths.fileName = std::string(fileName);
    // A drive's ":" does not end the folder here: the folder is joined to the names beside the
    // archive with a separator of its own, and "C:" joined so would be C's root folder, not the
    // folder that "C:line.zef" lies in.
    const std::size_t nameStart =
        parsers::FileNameStart(fileName, parsers::PathSeparators::FoldersOnly);
    const std::size_t dot = fileName.rfind('.');
    const bool dotInName = dot != std::string_view::npos && dot >= nameStart;
    paths.zeffilename = std::string(dotInName ? fileName.substr(0, dot) : fileName);
    if (nameStart == 0) {
        paths.zeffileroot = paths.zeffilename;
        paths.zeffilepath.assign(1, '.');
    } else {
        paths.zeffileroot = paths.zeffilename.substr(nameStart);
        paths.zeffilepath = paths.zeffilename.substr(0, nameStart - 1);
    }
    return paths;
}

std::string ProjectPaths::besideText(std::string_view suffix) const {
    std::string text = zeffilepath;
    text += pathSeparator();
    text += zeffileroot;
    text += suffix;
    return text;
}

std::filesystem::path ProjectPaths::beside(std::string_view suffix) const {
    std::string name = zeffileroot;
    name.append(suffix.data(), suffix.size());
    // The folder keeps the separator it was cut at: "/x.zef" lies in "/", not in "", and
    // "C:\x.zef" in C's root, where "C:" joined to a name would be C's current folder.
    const std::filesystem::path folder = platform::PathFromAnsi(zeffilepath + pathSeparator());
    return folder / platform::PathFromAnsi(name);
}

std::filesystem::path ProjectPaths::archive() const {
    return platform::PathFromAnsi(fileName);
}

}  // namespace extractor
