#pragma once

// The warning for the communication calls whose IP placeholder the rewrite left as it was: the
// project is made, but these calls must be mended by hand before it builds.

#include <string>
#include <vector>

#include "converter/conversion/rewrite_state.h"

namespace vornick {

// Empty when every placeholder was filled in.
std::string heldCallWarning(const std::vector<HeldCall>& heldCalls);

}  // namespace vornick
