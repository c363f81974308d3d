#pragma once

#include <cstdint>
#include <cstdio>

#include "downloader/load/channel_changes.h"

class LoadSteps;

// One load as LoadUserCode hands it to a loader.
struct LoadJob {
    LoadSteps& steps;         // the load's one attempt counter
    std::FILE* file;          // at the first payload byte; null when the program is not loaded
    bool ignoreHalt;          // no wait for the channel's program to halt
    uint16_t statusRegister;  // S, resolved for this load
    int32_t spaceBytes;       // what the load takes of the space: the declared length (made
                              // even) or the bytes sent, whichever is larger
    int32_t sendBytes;        // the bytes the transfer sends: the progress bar's whole
    int32_t fileLength;       // object length in bytes as declared (0 when not loading)
    bool runRegisterAsked;    // R was read from the module (the setting was 0)
    ChannelChanges changes{};
};
