#include "downloader/load/download_engine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "downloader/load/channel_control.h"
#include "downloader/load/load_outcome.h"
#include "downloader/load/loader_ui.h"
#include "downloader/load/space_read_back.h"
#include "downloader/object/md5.h"
#include "downloader/object/payload_crc.h"
#include "downloader/object/relocation.h"
#include "downloader/settings/log_file.h"
#include "modbus/modbus_status.h"

namespace {

// 99 words keep a block write with a carried word in front within the 256-byte PDU.
constexpr uint32_t kChunkWords = 99;

// Up to `maxWords` whole words of payload; each word is stored low byte first in the file.
uint32_t ReadWords(std::FILE* file, uint16_t* words, uint32_t maxWords) {
    uint8_t bytes[2 * kChunkWords];
    const size_t got = std::fread(bytes, 1, 2 * maxWords, file);
    const uint32_t count = static_cast<uint32_t>(got / 2);
    for (uint32_t i = 0; i < count; ++i) {
        words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    if (got % 2 != 0) {
        std::fseek(file, -1, SEEK_CUR);  // an odd final byte is not part of any word
    }
    return count;
}

// The digest stored in the module is that of the very file being loaded.
bool DigestOpenFile(std::FILE* file, uint8_t digest[16]) {
    const long position = std::ftell(file);
    Md5Context context;
    Md5Init(context);
    std::fseek(file, 0, SEEK_SET);
    uint8_t buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        Md5Update(context, buffer, static_cast<uint32_t>(got));
    }
    const bool complete = !std::ferror(file);
    Md5Final(context);
    std::copy_n(context.digest, 16, digest);
    return complete && std::fseek(file, position, SEEK_SET) == 0;
}

// The payload from the file position to the end: its CRC and its length in whole-word bytes.
void CheckPayload(std::FILE* file, uint16_t& crc, uint32_t& bytes) {
    const long position = std::ftell(file);
    crc = 0xFFFF;
    bytes = 0;
    uint16_t words[kChunkWords];
    uint32_t count = 0;
    while ((count = ReadWords(file, words, kChunkWords)) > 0) {
        crc = PayloadCrc(crc, words, static_cast<int32_t>(count));
        bytes += 2 * count;
    }
    std::fseek(file, position, SEEK_SET);
}

class NewLoader {
  public:
    NewLoader(bool writeToRam, LoadJob& job) : writeToRam_(writeToRam), job_(job) {}

    int32_t Run(uint32_t codeBlock);

  private:
    bool CheckObject(uint32_t codeBlock);
    bool Erase();
    // The two length words at the start of the channel's space. A module without the block
    // read (it answers Illegal Function) is loaded without reading its space back: true, with
    // the length form unreadable.
    bool ReadLength(uint16_t length[2]);
    bool CanReadBack() const {
        return job_.changes.lengthForm == ChannelChanges::LengthForm::kBlockWords;
    }
    using Stored = StoredReadBack;
    // Whether the space reads back the length and the digest this load wrote.
    Stored ReadBackStored(const uint16_t length[2], const uint16_t digestWords[8]);
    // Whether the first words of the program's place read erased (unanswered: false).
    bool FirstWordsErased();
    bool StoreLength(const uint16_t digestWords[8]);
    bool ResolveBases();
    bool Transfer();
    bool SendChunk(uint16_t* words, uint32_t count);
    bool WriteBlock(uint32_t address, uint32_t count, const uint16_t* words);
    bool StoreTrailer();

    bool writeToRam_;
    LoadJob& job_;
    uint8_t digest_[16] = {};
    uint32_t wordsSent_ = 0;
    uint32_t address_ = 4;  // the loaded length takes the first two words
    uint16_t crc_ = 0xFFFF;
};

int32_t NewLoader::Run(uint32_t codeBlock) {
    LogPrintf("LoadFileNew\n");
    LogPrintf("Checking App\n");
    const int16_t channel = loadOptions.channel;
    // The block read sees the flash alone: a load into RAM cannot be read back.
    if (!writeToRam_) {
        job_.changes.lengthForm = ChannelChanges::LengthForm::kBlockWords;
    }
    if (loadOptions.loadProgram && !CheckObject(codeBlock)) {
        return 0;
    }
    if (channel > 1 && !AskToGoOn(Formatted("Application %s is selected\n\rbut not supported.\n\r"
                                            "Continue anyway?",
                                            ChannelName(channel).c_str()))) {
        return 0;
    }
    // The program is stopped, and has halted, before its flash is erased or written under it.
    if (LoadSteps::Stopped() || !StopChannelProgram(job_) || !ConfirmHalt(job_) || !Erase() ||
        LoadSteps::Stopped()) {
        return 0;
    }
    if (loadOptions.loadProgram) {
        // Without the erase nothing has read the space yet: whether the module has the block
        // read that the check after the load needs is asked before anything is written.
        uint16_t lengthBefore[2] = {};
        if ((!loadOptions.eraseFlash && CanReadBack() && !ReadLength(lengthBefore)) ||
            !ResolveBases()) {
            return 0;
        }
        SetStatusText("Transferring file");
        if (!Transfer() || !StoreTrailer()) {
            return 0;
        }
    }
    FinishLoad(FinalStatus(wordsSent_, job_.changes));
    return 1;
}

bool NewLoader::CheckObject(uint32_t codeBlock) {
    uint16_t crc = 0;
    uint32_t bytes = 0;
    CheckPayload(job_.file, crc, bytes);
    if (bytes != codeBlock &&
        !AskToGoOn(Formatted("Object code is unexpected length.\n\rExpected %d found %d bytes.\n\r"
                             "Continue? (Y/N)\n\r",
                             static_cast<int>(codeBlock), static_cast<int>(bytes)))) {
        return false;
    }
    SetStatusText("Payload CRC is %04X.", crc);
    if (crc != 0 && !loadOptions.ignoreWarnings &&
        !AskToGoOn(
            Formatted("Object code is corrupted.\n\rChecksum = %04X\n\rLoad anyway?", crc))) {
        return false;
    }
    if (!DigestOpenFile(job_.file, digest_)) {
        RefuseLoad("Unable to load %s.", loadOptions.fileName.c_str());
        return false;
    }
    return true;
}

bool NewLoader::Erase() {
    if (!loadOptions.eraseFlash) {
        return true;
    }
    if (LoadSteps::Stopped()) {
        return false;
    }
    LogPrintf("Erasing\n");
    SetStatusText("Erasing");
    // The length words as the flash holds them before the erase: a module whose memory is
    // protected takes the erase and does nothing, and the length then reads back unchanged. The
    // read sees the flash alone: an erase of RAM is taken as answered.
    uint16_t lengthBefore[2] = {};
    if (CanReadBack() && !ReadLength(lengthBefore)) {
        return false;
    }
    const bool verified = CanReadBack();
    if (verified) {
        job_.changes.lengthBeforeKnown = true;
        job_.changes.lengthBefore = static_cast<uint32_t>(lengthBefore[0]) << 16 | lengthBefore[1];
    }
    const bool erased = job_.steps.Run([&](ModBus& link) {
        return link.ExtCommand(writeToRam_, EraseTimeout(), RequestUnit(), loadOptions.channel);
    });
    // An erase that went out unanswered may or may not have been carried out.
    if (erased) {
        job_.changes.space = ChannelChanges::Space::kErased;
    } else if (job_.steps.MayHaveActed()) {
        job_.changes.space = ChannelChanges::Space::kMaybeErased;
    }
    if (!erased || !verified) {
        return erased;
    }
    // Blocks written over a space that was not erased would be reported as the program loaded.
    uint16_t lengthAfter[2] = {};
    if (!ReadLength(lengthAfter)) {
        // Answered is not done (a protected module answers and keeps all): unchecked, the
        // space may still hold what it held.
        if (!DownloadCancelled) {
            job_.changes.space = ChannelChanges::Space::kMaybeErased;
        }
        return false;
    }
    if (!CanReadBack()) {
        return true;  // the module refused the read after all: nothing to compare
    }
    if (lengthAfter[0] != 0xFFFF || lengthAfter[1] != 0xFFFF) {
        job_.changes.space = lengthAfter[0] == lengthBefore[0] && lengthAfter[1] == lengthBefore[1]
                                 ? ChannelChanges::Space::kUntouched
                                 : ChannelChanges::Space::kPartlyErased;
        NoteLoadFailure(
            "ERROR!  Unable to erase application memory block.\n"
            "Check that SW2 is not in \"Mem Prot\"");
        return false;
    }
    return true;
}

bool NewLoader::ReadLength(uint16_t length[2]) {
    int32_t refusal = 0;
    if (job_.steps.RunUnlessRefused(
            [&](ModBus& link) {
                return link.ExtReadBlock(RequestTimeout(), RequestUnit(), loadOptions.channel, 0, 2,
                                         length);
            },
            refusal)) {
        return true;
    }
    // The load itself never needs the block read: a module that lacks it is loaded without
    // reading its space back, and so is F1 or F2 on a module that refuses the read there, and
    // any channel loaded without the erase (their loads never made it before).
    if (refusal == kModbusIllegalFunction ||
        (refusal != 0 && (IsFlashChannel(loadOptions.channel) || !loadOptions.eraseFlash))) {
        job_.changes.lengthForm = ChannelChanges::LengthForm::kUnreadable;
        return true;
    }
    if (refusal != 0) {
        NoteLoadFailure(ModbusStatusText(refusal));
        ConnectionClosed = true;
    }
    return false;
}

NewLoader::Stored NewLoader::ReadBackStored(const uint16_t length[2],
                                            const uint16_t digestWords[8]) {
    uint32_t lengthNow = 0;
    if (!ReadSpaceLength(job_.changes.lengthForm, lengthNow)) {
        return Stored::kUnanswered;
    }
    if (lengthNow != (static_cast<uint32_t>(length[0]) << 16 | length[1])) {
        // An empty space whose first words read erased holds nothing of this load; anything
        // else may hold some of it, and its old program is not started again.
        job_.changes.space = lengthNow == kErasedLength && FirstWordsErased()
                                 ? ChannelChanges::Space::kNothingLoaded
                                 : ChannelChanges::Space::kPartlyWritten;
        return Stored::kNo;
    }
    // A program of the same size over an old one is told apart by its digest.
    uint16_t digestNow[8] = {};
    int32_t attempts = AttemptsAllowed();
    if (TryRequest(attempts, [&](ModBus& link) {
            return link.ExtReadBlock(RequestTimeout(), RequestUnit(), loadOptions.channel, address_,
                                     8, digestNow);
        }) < 0) {
        return Stored::kUnanswered;
    }
    if (!std::equal(digestNow, digestNow + 8, digestWords)) {
        job_.changes.space = ChannelChanges::Space::kPartlyWritten;
        return Stored::kNo;
    }
    return Stored::kYes;
}

bool NewLoader::FirstWordsErased() {
    constexpr uint32_t kCheckedWords = 60;
    uint16_t words[kCheckedWords] = {};
    const uint32_t count = std::min(std::max(wordsSent_, uint32_t{1}), kCheckedWords);
    int32_t attempts = AttemptsAllowed();
    if (TryRequest(attempts, [&](ModBus& link) {
            return link.ExtReadBlock(RequestTimeout(), RequestUnit(), loadOptions.channel, 4,
                                     static_cast<int32_t>(count), words);
        }) < 0) {
        return false;
    }
    return std::all_of(words, words + count, [](uint16_t word) { return word == 0xFFFF; });
}

bool NewLoader::ResolveBases() {
    uint32_t bases[3] = {};
    if (!job_.steps.Run([&](ModBus& link) {
            return link.ExtReadBases(RequestTimeout(), RequestUnit(), loadOptions.channel, bases);
        })) {
        return false;
    }
    // The link bases from the file become the amounts each relocated value moves by.
    codeBase = bases[0] - codeBase;
    dataBase = bases[1] - dataBase;
    hookBase = bases[2] - hookBase;
    return true;
}

bool NewLoader::Transfer() {
    uint16_t words[kChunkWords + 1];  // room for a carried word in front
    uint32_t count = 0;
    while ((count = ReadWords(job_.file, words, kChunkWords)) > 0) {
        if (LoadSteps::Stopped()) {
            return false;
        }
        if (!SendChunk(words, ApplyFixups(words, count, wordsSent_))) {
            return false;
        }
    }
    if (carryPending) {
        // The payload ended on a held-back word: it goes out on its own.
        words[0] = carriedWord;
        carryPending = false;
        return SendChunk(words, 1);
    }
    return true;
}

bool NewLoader::SendChunk(uint16_t* words, uint32_t count) {
    crc_ = PayloadCrc(crc_, words, static_cast<int32_t>(count));
    if (count > 0 && !WriteBlock(address_, count, words)) {
        return false;
    }
    wordsSent_ += count;
    // The bar follows what the module has taken.
    ShowTransferProgress(wordsSent_, job_.sendBytes);
    address_ += 2 * count;
    SetStatusText("%d words transmitted.", static_cast<int>(wordsSent_));
    return true;
}

bool NewLoader::WriteBlock(uint32_t address, uint32_t count, const uint16_t* words) {
    if (LoadSteps::Stopped()) {
        return false;
    }
    const bool written = job_.steps.Run([&](ModBus& link) {
        return link.ExtWriteBlock(writeToRam_, RequestTimeout(), RequestUnit(), loadOptions.channel,
                                  address, static_cast<int32_t>(count), words);
    });
    if ((written || job_.steps.MayHaveActed()) &&
        job_.changes.space != ChannelChanges::Space::kLoaded) {
        job_.changes.space = ChannelChanges::Space::kPartlyWritten;
    }
    return written;
}

bool NewLoader::StoreTrailer() {
    if (LoadSteps::Stopped() || !WriteBlock(address_, 1, &crc_)) {
        return false;
    }
    ++wordsSent_;
    address_ += 2;
    uint16_t digestWords[8];
    for (int i = 0; i < 8; ++i) {
        // Each pair of digest bytes is one word, the first byte its low byte.
        digestWords[i] = static_cast<uint16_t>(digest_[2 * i] | digest_[2 * i + 1] << 8);
    }
    if (!WriteBlock(address_, 8, digestWords) || LoadSteps::Stopped() ||
        !StoreAutoStartByte(job_.steps)) {
        return false;
    }
    return StoreLength(digestWords) && RestartChannelProgram(job_);
}

bool NewLoader::StoreLength(const uint16_t digestWords[8]) {
    // Channels 1 and 2 keep the words written, F1 and F2 the object's length in bytes.
    const uint32_t loaded =
        HasProgram(loadOptions.channel) ? wordsSent_ : static_cast<uint32_t>(job_.fileLength);
    job_.changes.lengthWritten = loaded;
    const uint16_t length[2] = {static_cast<uint16_t>(loaded >> 16),
                                static_cast<uint16_t>(loaded & 0xFFFF)};
    if (LoadSteps::Stopped()) {
        return false;
    }
    // Every word is in place; only the length may be missing. A length write the module may
    // have carried out without answering counts as done when the space reads it back.
    Stored stored = Stored::kUnanswered;
    bool readBack = false;
    const bool written = job_.steps.RunConfirmed(
        [&](ModBus& link) {
            return link.ExtWriteBlock(writeToRam_, RequestTimeout(), RequestUnit(),
                                      loadOptions.channel, 0, 2, length);
        },
        [&] {
            readBack = CanReadBack();
            stored = readBack ? ReadBackStored(length, digestWords) : Stored::kUnanswered;
            return stored == Stored::kYes;
        });
    if (!written) {
        if (stored == Stored::kUnanswered && job_.steps.MayHaveActed()) {
            job_.changes.space = ChannelChanges::Space::kMaybeLoaded;
        }
        return false;
    }
    // Success rests on what the module reads back: a module whose memory is protected answers
    // every write and keeps none.
    if (CanReadBack() && !readBack) {
        stored = ReadBackStored(length, digestWords);
        if (!AcceptStoredReadBack(stored, job_.changes)) {
            return false;
        }
    }
    job_.changes.space = ChannelChanges::Space::kLoaded;
    return true;
}

}  // namespace

int32_t LoadFileNew(bool writeToRam, LoadJob& job, uint32_t codeBlock) {
    return NewLoader(writeToRam, job).Run(codeBlock);
}
