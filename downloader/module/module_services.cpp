/*
 * Runs short Modbus jobs on a module outside downloads. Open picks the TCP or the serial opener
 * from linkSettings. Each public job except IdentifyModule and IsWriteProtected opens a
 * connection, identifies the module, checks for "KRT" in its name, does its reads or writes and
 * closes the connection again on every path. Identification writes the global moduleName.
 * ConnectModule and WriteCommConfig move the shared commConfig block to and from the module. Once
 * makes a single attempt, while IsWriteProtected and RestoreFlash draw on AttemptsAllowed.
 */
#include "downloader/module/module_services.h"

#include "downloader/link/connection.h"
#include "downloader/load/load_step.h"
#include "downloader/module/comm_config.h"
#include "downloader/settings/settings.h"
#include "modbus/modbus.h"
#include "platform/ui.h"

namespace ui = platform::ui;

// Written only by IdentifyModule after both of its reads succeed, so a failed identification
// leaves the previous name in place.
std::string moduleName;

namespace {

constexpr uint16_t kIdentityRegister = 8187;
constexpr uint16_t kModuleNameRegister = 8176;
constexpr uint16_t kWriteProtectRegister = 35;
// Part index 0 or 1 picks both the file number and the half of FlashImage that the file fills.
constexpr uint16_t kFlashFiles[2] = {2560, 2816};
constexpr uint16_t kFlashRequestWords = 64;

bool Open() {
    return linkSettings.connectMode == kConnectTcp ? OpenTcpConnection() : OpenSerialConnection();
}

// The counter starts at one, so TryRequest gets a single attempt; callers treat a negative result
// as failure.
int32_t Once(auto request) {
    int32_t attempts = 1;
    return TryRequest(attempts, request);
}

// Case-sensitive search anywhere in the name: false for no name or for a name without the three
// capitals.
bool IsKrt(const std::optional<std::string>& name) {
    return name && FindText(*name, "KRT");
}

}  // namespace

std::optional<size_t> FindText(const std::string& text, const std::string& pattern) {
    const size_t position = text.find(pattern);
    if (position == std::string::npos) {
        return std::nullopt;
    }
    return position;
}

std::optional<std::string> IdentifyModule() {
    uint16_t identity = 0;
    // The name is read only when the upper twelve bits of the identity word are 0x999: 0x9993
    // passes, 0x9A93 does not.
    if (Once([&](ModBus& link) {
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1, kIdentityRegister,
                                             &identity);
        }) < 0 ||
        (identity & 0xFFF0) != 0x9990) {
        return std::nullopt;
    }
    // Eleven words are requested, but only the first ten (20 characters) build the name.
    uint16_t words[11] = {};
    if (Once([&](ModBus& link) {
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 11,
                                             kModuleNameRegister, words);
        }) < 0) {
        return std::nullopt;
    }
    std::string name;
    for (int i = 0; i < 10; ++i) {
        // High byte first: the word 0x4B52 adds 'K' then 'R'.
        name.push_back(static_cast<char>(words[i] >> 8));
        name.push_back(static_cast<char>(words[i] & 0xFF));
    }
    // The name is cut at the first zero byte; a name with no zero byte keeps all 20 characters.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    moduleName = name;
    return name;
}

int32_t IsWriteProtected(int16_t channel) {
    uint16_t bits = 0;
    // Unlike the identity reads, this read may use every allowed attempt.
    int32_t attempts = AttemptsAllowed();
    if (TryRequest(attempts, [&](ModBus& link) {
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1,
                                             kWriteProtectRegister, &bits);
        }) < 0) {
        return -1;
    }
    // Channel 1 is bit 1 and channel 2 is bit 3; any other channel has mask 0, so it reports 0
    // whenever the register can be read.
    const uint16_t mask = channel == 1 ? 0x0002 : channel == 2 ? 0x0008 : 0;
    return (bits & mask) != 0 ? 1 : 0;
}

ModuleJob ConnectModule() {
    // CloseConnection is called even when opening failed.
    if (!Open()) {
        CloseConnection();
        return ModuleJob::kNotOpened;
    }
    // kFailed stays when the module is not identified or when the block read fails; here an
    // unidentified module is not kNotKrt.
    ModuleJob outcome = ModuleJob::kFailed;
    const auto name = IdentifyModule();
    if (name && !IsKrt(name)) {
        outcome = ModuleJob::kNotKrt;
    } else if (name) {
        // The block is read into a local copy, so commConfig changes only when the whole read
        // succeeds.
        CommConfigBlock block{};
        if (Once([&](ModBus& link) {
                return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), kCommConfigWords,
                                                 kCommConfigRegister, block.data());
            }) >= 0) {
            commConfig = block;
            outcome = ModuleJob::kDone;
        }
    }
    CloseConnection();
    return outcome;
}

ModuleJob WriteCommConfig(bool& written) {
    written = false;
    if (!Open()) {
        CloseConnection();
        return ModuleJob::kNotOpened;
    }
    // kNotKrt covers both a module that could not be identified and one without "KRT" in its name.
    ModuleJob outcome = ModuleJob::kNotKrt;
    if (IsKrt(IdentifyModule())) {
        if (Once([&](ModBus& link) {
                return link.WriteRegisters(RequestTimeout(), RequestUnit(), kCommConfigWords,
                                           kCommConfigRegister, commConfig.data());
            }) < 0) {
            const std::string text = CurrentConnection ? CurrentConnection->GetErrorText() : "";
            ui::ShowMessageBox(mainDialogWindow, text, "Connection Error", ui::Buttons::Ok,
                               ui::Icon::Stop);
        } else {
            written = true;
        }
        outcome = ModuleJob::kDone;
    }
    CloseConnection();
    return outcome;
}

bool BackupFlash(FlashImage& image) {
    if (!Open()) {
        CloseConnection();
        return false;
    }
    // A module that is not KRT leaves complete false, so no flash record is requested.
    bool complete = IsKrt(IdentifyModule());
    // Offset is the outer loop, so requests alternate between the files: file 2560 at offset 0,
    // file 2816 at offset 0, file 2560 at offset 64, and so on.
    for (uint16_t offset = 0; complete && offset < kFlashFileWords; offset += kFlashRequestWords) {
        for (size_t part = 0; complete && part < 2; ++part) {
            uint16_t* words = image.data() + part * kFlashFileWords + offset;
            // A short answer would leave words of the image unread: the backup fails.
            complete =
                Once([&](ModBus& link) {
                    return link.ReadFileRecord(RequestTimeout(), RequestUnit(), kFlashFiles[part],
                                               kFlashRequestWords, offset, words);
                }) == kFlashRequestWords;
        }
    }
    CloseConnection();
    return complete;
}

FlashRestore RestoreFlash(const FlashImage& image) {
    if (!Open()) {
        CloseConnection();
        return FlashRestore::kNotWritten;
    }
    if (!IsKrt(IdentifyModule())) {
        CloseConnection();
        return FlashRestore::kNotWritten;
    }
    int32_t attempts = AttemptsAllowed();  // one counter for the whole restore
    // From the first write the module takes on, its flash is no longer what it was.
    bool taken = false;
    // Handed to TryRequest; when no write succeeded, it decides between kMaybePartlyWritten and
    // kNotWritten.
    bool maybeTaken = false;
    auto write = [&](uint16_t file, uint16_t record, uint32_t count, const uint16_t* words) {
        const bool done = TryRequest(
                              attempts,
                              [&](ModBus& link) {
                                  return link.WriteFileRecord(RequestTimeout(), RequestUnit(), file,
                                                              count, record, words);
                              },
                              &maybeTaken) >= 0;
        // Once one write succeeds, taken stays true for the rest of the restore.
        taken = taken || done;
        return done;
    };
    const uint16_t zero = 0;
    // Record 0 of each file is cleared with one zero word first; if either clear fails, the image
    // loop never runs.
    bool written = write(kFlashFiles[0], 0, 1, &zero) && write(kFlashFiles[1], 0, 1, &zero);
    for (uint16_t offset = 0; written && offset < kFlashFileWords; offset += kFlashRequestWords) {
        for (size_t part = 0; written && part < 2; ++part) {
            written = write(kFlashFiles[part], offset, kFlashRequestWords,
                            image.data() + part * kFlashFileWords + offset);
        }
    }
    CloseConnection();
    if (written) {
        return FlashRestore::kWritten;
    }
    // For example, when both clears succeed and a later block write fails, taken is already true
    // and the result is kPartlyWritten.
    return taken        ? FlashRestore::kPartlyWritten
           : maybeTaken ? FlashRestore::kMaybePartlyWritten
                        : FlashRestore::kNotWritten;
}
