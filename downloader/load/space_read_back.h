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

// What a load reads back of what it stored in front of the program (its length, and the digest
// where the form has one).
enum class StoredReadBack { kYes, kNo, kUnanswered };

// Ends the load when the read-back does not show what it stored: unanswered, the space may hold
// the new program and the link's error is the failure; not stored, the module answered the
// writes and kept nothing (its memory is protected). True when it shows it: the load goes on.
bool AcceptStoredReadBack(StoredReadBack stored, ChannelChanges& changes);
