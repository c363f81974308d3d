/*
 * Checks a user-code object's header against the connected module before a download. HeaderCheck
 * reads the magic, then the module's serial number, and for a file with header blocks also the
 * module's name, and then walks the blocks in file order. Requirement blocks become questions to
 * the user. NoFlash and KRTVersion set flags in the header. Fixup blocks fill the fixup list and
 * the link bases. The application block ends the walk and gives the object length. Each refusal
 * returns -1, and the header, fixup list and carry state are reset at the start of every run.
 */
#include "downloader/object/user_code_object.h"

#include <optional>
#include <string>

#include "downloader/link/connection.h"
#include "downloader/load/channel_control.h"
#include "downloader/load/load_outcome.h"
#include "downloader/load/load_step.h"
#include "downloader/load/loader_ui.h"
#include "downloader/object/fixup_list.h"
#include "downloader/object/header_blocks.h"
#include "downloader/object/header_checks.h"
#include "downloader/object/relocation.h"
#include "downloader/object/user_code_format.h"
#include "downloader/settings/log_file.h"
#include "downloader/settings/settings.h"
#include "modbus/modbus.h"

namespace {

constexpr uint16_t kInfoFile = 128;
// Record 532 of file 128 is read as two words and combined high word first into the serial number
// that the serial questions use.
constexpr uint16_t kSerialRecord = 532;
constexpr uint16_t kModuleNameRegister = 8176;
// This word, found in record 1 or 2 of the channel's file, marks an installed application; the
// record just after it holds that application's revision text.
constexpr uint16_t kApplicationMarker = 0x6014;
constexpr int32_t kRefused = -1;

const char* const kUnexpectedEnd = "Unexpected end of file, check your application.";

int32_t Refuse(const std::string& text) {
    StopLoad(text, "Load Error");
    return kRefused;
}

// Module text: two characters a register, high byte first, ended at a zero byte.
std::string RegisterText(const uint16_t* words, size_t count) {
    // For example, the words 0x4142 0x4300 give "ABC", and 0x0041 gives "" because the high zero
    // byte ends the text.
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        for (const uint8_t byte :
             {static_cast<uint8_t>(words[i] >> 8), static_cast<uint8_t>(words[i] & 0xFF)}) {
            if (byte == 0) {
                return text;
            }
            text.push_back(static_cast<char>(byte));
        }
    }
    return text;
}

// Reads the header of one object against the module. Module reads share one attempt counter;
// they retry at once, without pumping.
class HeaderCheck {
  public:
    HeaderCheck(std::FILE* file, UserCodeHeader& header)
        : reader_(file), file_(file), header_(header), attempts_(AttemptsAllowed()) {}

    int32_t Run();

  private:
    bool TakeRawObject();
    bool ReadModule(auto request);
    int32_t ReadBlocks();
    int32_t ReadFixups(uint16_t type, uint32_t length);
    int32_t CheckRevision(const std::string& text);
    int32_t ApplicationBlock(uint32_t length);
    int32_t CheckBlock(uint16_t type, const std::string& text);
    // 0 when the module fits or the user goes on, else kRefused.
    static int32_t Ask(const std::optional<std::string>& question) {
        // No question means the module fits; otherwise the user is asked, and any answer other
        // than going on refuses.
        return !question || AskToGoOn(*question) ? 0 : kRefused;
    }

    HeaderBlockReader reader_;
    std::FILE* file_;
    UserCodeHeader& header_;
    int32_t attempts_;
    int32_t serial_ = 0;
    FirmwareIdentity firmware_;
};

// A file without the magic holds no header blocks: a raw object, or no user-code object at all
// (a text file chosen by mistake would be written into the module as code). The user says which;
// an unattended run takes it only when its command line says so.
bool HeaderCheck::TakeRawObject() {
    const std::string& name = loadOptions.fileName;
    if (loadOptions.unattended) {
        if (loadOptions.rawObjects) {
            return true;
        }
        RefuseLoad(
            "%s holds no user-code header.\nAn unattended download loads a file without one, as "
            "a raw object, only with the switch -O.\nNothing was sent to the module.",
            name.c_str());
        return false;
    }
    return AskToGoOn(name +
                         " holds no user-code header.\n\rLoaded as a raw object, the whole file "
                         "is written into application space " +
                         ChannelName(loadOptions.channel) +
                         " as code.\n\r\n\rLoad it as a raw object?",
                     "File loader", QuestionDefault::kNo);
}

bool HeaderCheck::ReadModule(auto request) {
    // A negative result from TryRequest counts as a failed read.
    return TryRequest(attempts_, request) >= 0;
}

int32_t HeaderCheck::Run() {
    // These are reset before anything can refuse, so a refused load never keeps header values,
    // fixups or a carried word from an earlier object.
    header_ = {};
    ClearFixups();
    carryPending = false;

    bool complete = false;
    const bool magic = reader_.ReadMagic(complete);
    // When the magic could not be read in full, the file is refused outright, before any
    // raw-object question is asked.
    if (!complete) {
        return Refuse(kUnexpectedEnd);
    }
    if (!magic && !TakeRawObject()) {
        return kRefused;
    }
    // The serial number is read for raw objects too, and before the rewind below.
    uint16_t serialWords[2] = {};
    if (!ReadModule([&](ModBus& link) {
            return link.ReadFileRecord(RequestTimeout(), RequestUnit(), kInfoFile, 2, kSerialRecord,
                                       serialWords);
        })) {
        return Refuse("Timeout during read.");
    }
    // For example, the words 0x0001 and 0x86A0 give the serial number 100000.
    serial_ = static_cast<int32_t>(uint32_t{serialWords[0]} << 16 | serialWords[1]);
    if (!magic) {
        // A raw object: the whole file is the payload.
        std::fseek(file_, 0, SEEK_SET);
        return static_cast<int32_t>(reader_.FileSize());
    }
    uint16_t nameWords[10] = {};
    if (!ReadModule([&](ModBus& link) {
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 10,
                                             kModuleNameRegister, nameWords);
        })) {
        return Refuse("Timeout during read.");
    }
    // Ten registers allow a name of up to 20 characters; the text is split into the firmware name
    // and version that the firmware and mask checks compare against.
    firmware_ = SplitModuleName(RegisterText(nameWords, 10));
    return ReadBlocks();
}

// The text blocks are 0x0100 to 0x0107 and revision 0x0201. The comment block 0x0200 is not among
// them, so it is skipped unread.
bool IsTextBlock(uint16_t type) {
    return (type >= kMinFirmwareBlock && type <= kKrtVersionBlock) || type == kRevisionBlock;
}

int32_t HeaderCheck::ReadBlocks() {
    uint16_t type = 0;
    uint32_t length = 0;
    while (reader_.Next(type, length)) {
        if (type == kApplicationBlock) {
            return ApplicationBlock(length);
        }
        int32_t result = 0;
        if (type == kCodeFixupBlock || type == kDataFixupBlock || type == kHookFixupBlock) {
            result = ReadFixups(type, length);
        } else if (IsTextBlock(type)) {
            std::string text;
            // A text block that cannot be read in full refuses the load with the unexpected-end
            // message.
            result = reader_.ReadText(text) ? CheckBlock(type, text) : Refuse(kUnexpectedEnd);
        } else if (!reader_.Skip()) {  // comments and blocks the loader does not read
            result = Refuse(kUnexpectedEnd);
        }
        if (result < 0) {
            return kRefused;
        }
    }
    // The file ended before its application block.
    return Refuse(kUnexpectedEnd);
}

int32_t HeaderCheck::ApplicationBlock(uint32_t length) {
    // CodeBlock is set before the relocation check, so it holds the length even when the check
    // refuses.
    header_.CodeBlock = length;
    for (size_t i = 0; i < FixupCount(); ++i) {
        // Each fixup patches four bytes from its offset, so a length of 1000 allows offsets up to
        // 996. The sum is taken in 64 bits so that an offset near 2^32 cannot wrap.
        if (uint64_t{FixupAt(i).offset} + 4 > length) {
            return Refuse("Relocation beyond the end of the object code, check your application.");
        }
    }
    // Held to the i32 range so that the space check refuses an absurd length.
    return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

int32_t HeaderCheck::CheckBlock(uint16_t type, const std::string& text) {
    switch (type) {
        case kMinFirmwareBlock:
            return Ask(MinFirmwareQuestion(firmware_, text));
        case kMaxFirmwareBlock:
            return Ask(MaxFirmwareQuestion(firmware_, text));
        case kMinSerialBlock:
            return Ask(MinSerialQuestion(serial_, text));
        case kMaxSerialBlock:
            return Ask(MaxSerialQuestion(serial_, text));
        case kModuleMaskBlock:
            if (const auto question = ModuleMaskQuestion(text, firmware_.name)) {
                // Cancel goes on as Yes does.
                if (AskYesNoCancel(*question) == QuestionAnswer::kNo) {
                    NoteEndingAnswer(*question, "No");
                    return kRefused;
                }
            }
            return 0;
        case kApplicationNumberBlock:
            // Yes switches the load to the suggested channel, No keeps the current one and goes
            // on, and Cancel ends the load.
            if (const auto offer = ApplicationNumberQuestion(loadOptions.channel, text)) {
                const QuestionAnswer answer = AskYesNoCancel(offer->question);
                if (answer == QuestionAnswer::kCancel) {
                    NoteEndingAnswer(offer->question, "Cancel");
                    return kRefused;
                }
                if (answer == QuestionAnswer::kYes) {
                    loadOptions.channel = offer->suggestedChannel;
                }
            }
            return 0;
        case kNoFlashBlock:
            // Any nonzero NoFlash value asks for RAM; for example, "0" keeps the flash write.
            header_.WriteToRam = DecimalValue(text) != 0;
            return 0;
        case kKrtVersionBlock:
            // A KRTVersion of 2 or more selects the new write method; for example, "1" keeps the
            // old one.
            header_.WriteNewMethod = DecimalValue(text) >= 2;
            return 0;
        case kRevisionBlock:
            return CheckRevision(text);
        default:
            return 0;
    }
}

int32_t HeaderCheck::ReadFixups(uint16_t type, uint32_t length) {
    // For example, a length of 6 is skipped whole, while a length of 8 gives a base and one
    // offset.
    if (length < 4 || length % 4 != 0) {
        // Not a list of u32 values: nothing in it can be trusted, so it is passed over.
        return reader_.Skip() ? 0 : Refuse(kUnexpectedEnd);
    }
    // A block whose data does not fit in the file is refused before any of its values is read.
    if (!reader_.DataFits()) {
        return Refuse(kUnexpectedEnd);
    }
    uint32_t* base = type == kCodeFixupBlock   ? &codeBase
                     : type == kDataFixupBlock ? &dataBase
                                               : &hookBase;
    const uint32_t fixupType = type == kCodeFixupBlock   ? kCodeFixup
                               : type == kDataFixupBlock ? kDataFixup
                                                         : kHookFixup;
    // The first u32 is the link base, and the rest of the block is offsets into the payload.
    if (!reader_.ReadU32(*base)) {
        return Refuse(kUnexpectedEnd);
    }
    // For example, a length of 12 gives the base plus offsets i = 1 and i = 2.
    for (uint32_t i = 1; i < length / 4; ++i) {
        uint32_t offset = 0;
        if (!reader_.ReadU32(offset)) {
            return Refuse(kUnexpectedEnd);
        }
        if (offset % 2 != 0) {
            // A relocated value must start on a word: an odd offset would patch a word pair
            // the linker never meant.
            return Refuse("Relocation at an odd offset, check your application.");
        }
        // Offsets from all three fixup blocks go into one list, each tagged with its fixup type;
        // the list is consumed in order.
        AddFixup(offset, fixupType);
    }
    const char* kind = type == kCodeFixupBlock ? "Code" : type == kDataFixupBlock ? "Data" : "Hook";
    LogPrintf("%s block fixups added (%d total)\n", kind, static_cast<int>(FixupCount()));
    return 0;
}

int32_t HeaderCheck::CheckRevision(const std::string& text) {
    // Channel 1 reads file 256, and every other channel reads file 512.
    const uint16_t file = loadOptions.channel == 1 ? 256 : 512;
    uint16_t start[2] = {};
    if (!ReadModule([&](ModBus& link) {
            return link.ReadFileRecord(RequestTimeout(), RequestUnit(), file, 2, 1, start);
        })) {
        return Refuse("Timeout during read.");
    }
    uint16_t nameRecord = 0;
    // start[0] is record 1 and start[1] is record 2; the revision text is read from the record
    // right after the marker.
    if (start[1] == kApplicationMarker) {
        nameRecord = 3;
    } else if (start[0] == kApplicationMarker) {
        nameRecord = 2;
    } else {
        return 0;  // the module holds no application to compare with
    }
    const RevisionText loading = SplitRevision(text);
    uint16_t nameWords[10] = {};
    if (!ReadModule([&](ModBus& link) {
            return link.ReadFileRecord(RequestTimeout(), RequestUnit(), file, 10, nameRecord,
                                       nameWords);
        })) {
        return Refuse("Timeout during read.");
    }
    const RevisionText current = SplitRevision(RegisterText(nameWords, 10));
    // Both reads have already been made, so ignoring warnings skips only the question, not the
    // module reads.
    if (loadOptions.ignoreWarnings) {
        return 0;
    }
    return Ask(RevisionQuestion(current, loading));
}

}  // namespace

int32_t ReadUserCodeHeader(std::FILE* file, UserCodeHeader& header) {
    // A fresh HeaderCheck is made for each call, so the attempt count and the serial and firmware
    // values never carry over between files.
    return HeaderCheck(file, header).Run();
}
