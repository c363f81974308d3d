#include "dtmrepo/open_failure_reason.h"

#include <string_view>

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
        // Windows ends its texts with a full stop (an ideographic one in Japanese or Chinese),
        // which would double the punctuation inside the brackets.
        std::string_view text = error.text;
        for (const std::string_view stop : {std::string_view("."), std::string_view("\u3002")}) {
            if (text.ends_with(stop)) {
                text.remove_suffix(stop.size());
                break;
            }
        }
        return "The file is in use by another program (" + std::string(text) + ", " + code + ").";
    }
    return error.text + " (" + code + ").";
}

}  // namespace dtmrepo
