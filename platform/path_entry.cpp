/*
 * Applies the shared path-entry refusal, using this system's own code-page check.
 */
#include "platform/path_entry.h"

namespace platform {

std::string PathEntryRefusal(std::string_view path) {
    return parsers::PathEntryRefusal(path, ReachesProgramExactly);
}

}  // namespace platform
