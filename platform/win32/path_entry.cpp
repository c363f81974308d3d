#include "platform/path_entry.h"

#include "platform/path_lookalike.h"

namespace platform {

// The program's conversion to the ANSI code page in force, asked to be exact: the same question
// the check of description names asks (platform/win32/path_lookalike.cpp).
bool ReachesProgramExactly(std::string_view text) {
    return ReachesFileCallsUnchanged(text);
}

}  // namespace platform
