#pragma once

#include <cstdint>

#include "downloader/load/channel_changes.h"

// What the module holds, read back when a request that changes it went unanswered or was
// answered with an exception it may have acted on, and once a load has stored its length: the
// outcome the user is told rests on these readings, not on which requests were answered. Each
// reading has attempts of its own, made at once.

// The length the channel's space holds, in the form the load stores it (kErasedLength for an
// erased space). False when the module did not answer, or the form cannot be read.
bool ReadSpaceLength(ChannelChanges::LengthForm form, uint32_t& length);

// A space a failed request left in doubt (may be erased, may hold the new program), settled from
// the length it reads back: erased, as it was, or written. Left in doubt when unanswered.
void SettleSpace(ChannelChanges& changes);
