#pragma once

#include <cstdint>
#include <string>

// The channels a load addresses, as the module numbers them: application spaces 1 and 2, each
// with a program to run, and the flash files F1 and F2, numbered 10 and 11.
inline constexpr int16_t kChannelF1 = 10;
inline constexpr int16_t kChannelF2 = 11;

// One of 1, 2, F1 and F2: the module has no other channel.
inline bool IsChannel(int64_t channel) {
    return channel == 1 || channel == 2 || channel == kChannelF1 || channel == kChannelF2;
}
// Only channels 1 and 2 have a program to run.
inline bool HasProgram(int64_t channel) {
    return channel == 1 || channel == 2;
}
inline bool IsFlashChannel(int64_t channel) {
    return channel == kChannelF1 || channel == kChannelF2;
}

// The Modbus file that holds the channel's space for the file-record requests (its words below
// 65536; record 0 keeps the loaded length).
inline uint16_t ChannelFile(int16_t channel) {
    return static_cast<uint16_t>(channel * 256);
}

// The channel as the user knows it: "1", "2", "F1" or "F2".
inline std::string ChannelName(int16_t channel) {
    switch (channel) {
        case kChannelF1:
            return "F1";
        case kChannelF2:
            return "F2";
        default:
            return std::to_string(channel);
    }
}
