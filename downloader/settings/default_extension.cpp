/*
 * Appends the default extension to a path only when its last component holds no dot.
 */
#include "downloader/settings/default_extension.h"

#include "parsers/file_name.h"

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
    if (path.find('.', parsers::FileNameStart(path)) != std::string::npos)
        return path;
    return path + std::string(extension);
}
