#include "dtmrepo/open_failure_reason.h"

#include "platform/ansi_path.h"

namespace dtmrepo {

namespace {

OpenErrorProbe currentProbe = nullptr;

}  // namespace

void setOpenErrorProbe(OpenErrorProbe probe) {
    currentProbe = probe;
}

platform::OpenError probeOpenError(const std::filesystem::path& path) {
    const std::string name = platform::AnsiFromPath(path);
    return currentProbe != nullptr ? currentProbe(name) : platform::ReadOpenError(name);
}

std::string openFailureReason(const platform::OpenError& error) {
    if (error.code == 0) {
        return {};
    }
    const std::string code = "error " + std::to_string(error.code);
    if (error.inUse) {
        return "The file is in use by another program (" + error.text + ", " + code + ").";
    }
    return error.text + " (" + code + ").";
}

}  // namespace dtmrepo
