#pragma once

#include <cstdint>

// A space's length as read back from an erased space.
inline constexpr uint32_t kErasedLength = 0xFFFFFFFF;

// How starting a channel's program again ended: started, refused or unanswered, or sent and
// never read back (the module may have started it).
enum class RestartResult { kStarted, kFailed, kUnconfirmed };

// What a load has done to its channel so far, as far as the module may have carried out its
// requests (an unanswered erase or write may have been): what the user is told when the load
// ends without success, and what it may put back.
struct ChannelChanges {
    enum class Space {
        kUntouched,
        kPartlyErased,  // the module took the erase, yet the space does not read erased
        kMaybeErased,   // an erase went out unanswered: the module may or may not have done it
        kErased,
        kPartlyWritten,
        kMaybeLoaded,  // the whole program went in; the write of its length went unanswered
        kLoaded,
        // The module answered the writes, and reads back neither the length nor the program:
        // what it held is all it holds (a memory-protected module), and no program of this load.
        kNothingLoaded,
    };
    Space space = Space::kUntouched;
    // How the space keeps its length, so that it can be read back: the two words of the block
    // write in front of the program, record 0 of the channel's file, or no way (a RAM image, a
    // module without the block read).
    enum class LengthForm { kUnreadable, kBlockWords, kFileRecord };
    LengthForm lengthForm = LengthForm::kUnreadable;
    // The length as the space held it before this load touched it (kErasedLength when empty).
    bool lengthBeforeKnown = false;
    uint32_t lengthBefore = 0;
    // The length this load stores once the program is in.
    uint32_t lengthWritten = 0;
    // The channel's run byte as this load found it, once a stop that cleared it may have been
    // carried out: what starting the program again puts back. 0 when nothing was stopped.
    uint16_t runByteBefore = 0;
    bool programStopped = false;    // the module took this load's stop; not started again since
    bool autoStartMissing = false;  // Auto Start was asked for and the module has none
    // The load got as far as the channel's program (its stop or its halt check): a failure from
    // there on says what the channel is left in, also when that is as it was.
    bool programReached = false;
    // The run byte was read before the stop: `runByteSeen` holds it (0: nothing ran).
    bool runByteRead = false;
    uint16_t runByteSeen = 0;
    // The program was to be started at the end of a load that wrote it: the last status line
    // said so, and a failure from there on must say otherwise.
    bool startTried = false;
    // This load's stop was taken, yet the program never confirmed its halt.
    bool haltUnconfirmed = false;
    // The start at the end went out, the module may have carried it out, and its run byte could
    // not be read back: nobody may say the program is stopped, nor that it runs.
    bool startUnconfirmed = false;
};
