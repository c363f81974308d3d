#pragma once

// Names of what an output leaves beside its target while it is written: the staging file
// (platform/staged_output.h), the files an archive writer makes beside it, and the ".~" names
// earlier versions used. A test that a failed or killed run leaves nothing behind looks for
// all of them.

#include <string>

#include "platform/staged_output.h"

namespace test_common {

inline bool isStagingLeftover(const std::string& fileName) {
    return fileName.rfind(".~", 0) == 0 || platform::IsStagingName(fileName) ||
           platform::IsWritersName(fileName);
}

}  // namespace test_common
