/*
 * Reads back what a channel's space holds, so that a failed or doubtful load reports the module's
 * state rather than which requests were answered. ReadSpaceLength makes one reading with
 * TryRequest's immediate attempts and no pumping. SettleSpace turns a doubtful space into a
 * definite one from that reading. AcceptStoredReadBack ends the load by noting the failure and
 * setting ConnectionClosed.
 */
#include "downloader/load/space_read_back.h"

#include "downloader/link/connection.h"
#include "downloader/load/load_outcome.h"
#include "downloader/load/load_step.h"
#include "downloader/settings/channels.h"
#include "modbus/modbus_status.h"

bool ReadSpaceLength(ChannelChanges::LengthForm form, uint32_t& length) {
    const int16_t channel = loadOptions.channel;
    int32_t attempts = AttemptsAllowed();
    switch (form) {
        case ChannelChanges::LengthForm::kBlockWords: {
            uint16_t words[2] = {};
            if (TryRequest(attempts, [&](ModBus& link) {
                    return link.ExtReadBlock(RequestTimeout(), RequestUnit(), channel, 0, 2, words);
                }) < 0) {
                return false;
            }
            // The block form holds the length in two words, high word first: 0x0001 and 0x2000
            // give 0x00012000.
            length = static_cast<uint32_t>(words[0]) << 16 | words[1];
            return true;
        }
        case ChannelChanges::LengthForm::kFileRecord: {
            uint16_t word = 0;
            if (TryRequest(attempts, [&](ModBus& link) {
                    return link.ReadFileRecord(RequestTimeout(), RequestUnit(),
                                               ChannelFile(channel), 1, 0, &word);
                }) < 0) {
                return false;
            }
            // The file-record form holds the length in one word, and an all-ones word reads as
            // kErasedLength.
            length = word == 0xFFFF ? kErasedLength : word;
            return true;
        }
        default:
            return false;
    }
}

void SettleSpace(ChannelChanges& changes) {
    using Space = ChannelChanges::Space;
    // Only the two doubtful states are read back; any settled state is kept as it is.
    if (changes.space != Space::kMaybeErased && changes.space != Space::kMaybeLoaded) {
        return;
    }
    uint32_t length = 0;
    if (!ReadSpaceLength(changes.lengthForm, length)) {
        return;  // the module does not say: the space stays in doubt
    }
    if (changes.space == Space::kMaybeLoaded) {
        // A maybe-loaded space is loaded only when it reads back exactly the length written. A
        // maybe-erased space is untouched only when its earlier length was known and reads again.
        changes.space = length == changes.lengthWritten ? Space::kLoaded : Space::kPartlyWritten;
    } else if (length == kErasedLength) {
        changes.space = Space::kErased;
    } else if (changes.lengthBeforeKnown && length == changes.lengthBefore) {
        changes.space = Space::kUntouched;
    } else {
        changes.space = Space::kPartlyErased;
    }
}

bool AcceptStoredReadBack(StoredReadBack stored, ChannelChanges& changes) {
    if (stored == StoredReadBack::kUnanswered) {
        changes.space = ChannelChanges::Space::kMaybeLoaded;
        // Without a connection, the failure text is the no-connection status text.
        NoteLoadFailure(CurrentConnection != nullptr ? CurrentConnection->GetErrorText()
                                                     : ModbusStatusText(kModbusNoConnection));
        // Closing the job makes every later step end quietly before sending.
        ConnectionClosed = true;
        return false;
    }
    if (stored == StoredReadBack::kNo) {
        NoteLoadFailure(
            "ERROR!  Unable to write application memory block.\n"
            "Check that SW2 is not in \"Mem Prot\"");
        ConnectionClosed = true;
        return false;
    }
    return true;
}
