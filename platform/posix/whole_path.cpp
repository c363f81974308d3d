#include "platform/whole_path.h"

namespace platform {

std::string WholePath(std::string_view path) {
    return std::string(path);
}

}  // namespace platform
