#pragma once

// Whether an archive's entry name may be unpacked: the one rule the libzip and PowerShell
// backends and the listing reader share, so a name one of them refuses none of them writes.

#include <string>

namespace parsers {

// True when an entry name stays inside the folder it is unpacked into.
bool IsSafeEntryName(const std::string& name);

}  // namespace parsers
