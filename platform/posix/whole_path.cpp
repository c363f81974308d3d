#include "platform/whole_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string WholePath(std::string_view path) {
    return std::string(path);
}

std::string PathFromCurrentFolder(std::string_view path) {
    std::string given(path);
    if (given.empty() || given[0] == '/') {
        return given;
    }
    std::vector<char> folder(4096);
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            return given;  // no current folder to name: the file opens by this name or not at all
        }
        folder.resize(folder.size() * 2);
    }
    std::string whole(folder.data());
    if (whole.empty() || whole.back() != '/') {
        whole += '/';
    }
    return whole + given;
}

}  // namespace platform
