#pragma once

// The reason shown with a repository file that cannot be opened: the system's own, and, for a
// file another program holds open without sharing it, that it is in use there. The reason is
// asked of the system once the open has failed, through a probe that a test may replace: on
// Linux no program can hold a file against a reader.

#include <filesystem>
#include <string>

#include "platform/file_open_error.h"

namespace dtmrepo {

using OpenErrorProbe = platform::OpenError (*)(const std::string& path);

// Replaces the probe; nullptr: the system's (platform::ReadOpenError).
void setOpenErrorProbe(OpenErrorProbe probe);

// Why `path` cannot be opened for reading, now.
platform::OpenError probeOpenError(const std::filesystem::path& path);

// "The file is in use by another program (<system text>, error <n>)." or "<system text>
// (error <n>)."; empty when the file opens.
std::string openFailureReason(const platform::OpenError& error);

}  // namespace dtmrepo
