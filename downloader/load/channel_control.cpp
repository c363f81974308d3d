#include "downloader/load/channel_control.h"

#include <chrono>
#include <thread>

#include "downloader/load/load_outcome.h"
#include "downloader/load/loader_ui.h"
#include "modbus/modbus_status.h"

namespace {

constexpr uint16_t kNotHaltedBit = 0x8000;
constexpr int kHaltReadings = 20;
constexpr auto kHaltReadingPause = std::chrono::milliseconds(50);

// The channel's status word, as a step of the load. A module that refuses the read leaves
// `refusal` set (its status) and the job open.
bool ReadStatusWord(LoadSteps& steps, uint16_t statusRegister, uint16_t& value, int32_t& refusal) {
    return steps.RunUnlessRefused(
        [&](ModBus& link) {
            // Status numbers 1..32 are input registers, the rest holding registers from 0.
            if (statusRegister <= 32) {
                return link.ReadInputRegisters(RequestTimeout(), RequestUnit(), 1,
                                               static_cast<uint16_t>(statusRegister - 1), &value);
            }
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1,
                                             static_cast<uint16_t>(statusRegister - 33), &value);
        },
        refusal);
}

}  // namespace

bool ReadHoldingStep(LoadSteps& steps, uint16_t address, uint16_t& value) {
    return steps.Run([&](ModBus& link) {
        return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1, address, &value);
    });
}

bool WriteHoldingStep(LoadSteps& steps, uint16_t address, uint16_t value) {
    return steps.Run([&](ModBus& link) {
        return link.WriteRegister(RequestTimeout(), RequestUnit(), address, value);
    });
}

bool StopChannelProgram(LoadJob& job) {
    const int16_t channel = loadOptions.channel;
    if (!HasProgram(channel) || !loadOptions.autoStart) {
        return true;
    }
    job.changes.programReached = true;
    uint16_t run = 0;
    if (!ReadHoldingStep(job.steps, RunRegister(), run)) {
        return false;
    }
    const uint16_t runByte = run & ChannelByte(channel);
    job.changes.runByteRead = true;
    job.changes.runByteSeen = runByte;
    run &= static_cast<uint16_t>(~ChannelByte(channel));
    SetStatusText("Stopping program on channel %d", channel);
    const bool stopped = WriteHoldingStep(job.steps, RunRegister(), run);
    // The program is stopped once the module has taken the write; one that was sent unanswered
    // may have been taken, and a failed load starts the program again either way.
    if (stopped || job.steps.MayHaveActed()) {
        job.changes.runByteBefore = runByte;
    }
    job.changes.programStopped = stopped && runByte != 0;
    return stopped;
}

namespace {

enum class ChannelHalt { kHalted, kStepFailed, kStillRunning, kStatusRefused };

// kHalted when bit 15 cleared; kStillRunning when it never did; kStepFailed when a reading failed
// for good or Cancel came between readings; kStatusRefused when the module refused the reading
// (its status in `refusal`).
ChannelHalt WaitForHalt(LoadSteps& steps, uint16_t statusRegister, int32_t& refusal) {
    for (int reading = 0; reading < kHaltReadings; ++reading) {
        if (reading > 0) {
            // A program halts at the end of its scan: readings back to back would call one that
            // needs a scan or two "still running".
            LoadSteps::Pump();
            if (LoadSteps::Stopped()) {
                return ChannelHalt::kStepFailed;
            }
            std::this_thread::sleep_for(kHaltReadingPause);
        }
        uint16_t status = 0;
        if (!ReadStatusWord(steps, statusRegister, status, refusal)) {
            return refusal != 0 ? ChannelHalt::kStatusRefused : ChannelHalt::kStepFailed;
        }
        if ((status & kNotHaltedBit) == 0) {
            return ChannelHalt::kHalted;
        }
    }
    return ChannelHalt::kStillRunning;
}

ChannelHalt HaltForTransfer(LoadJob& job, int32_t& refusal) {
    const int16_t channel = loadOptions.channel;
    const uint16_t address = static_cast<uint16_t>(kStatusRegisterBase + channel);
    if (!WriteHoldingStep(job.steps, address, job.statusRegister)) {
        return ChannelHalt::kStepFailed;
    }
    return job.ignoreHalt ? ChannelHalt::kHalted
                          : WaitForHalt(job.steps, job.statusRegister, refusal);
}

// Whether a program may run on the channel, when its status word cannot tell: the run byte as
// the stop found it, or as the module has it now (with Auto Start off nothing stopped it). A
// byte that cannot be read leaves the question open. False only when nothing ran.
bool ProgramMayRun(LoadJob& job, bool& readFailed) {
    readFailed = false;
    if (job.changes.runByteRead) {
        return job.changes.runByteSeen != 0;
    }
    uint16_t run = 0;
    if (!ReadHoldingStep(job.steps, RunRegister(), run)) {
        readFailed = true;
        return true;
    }
    return (run & ChannelByte(loadOptions.channel)) != 0;
}

// A module that refuses the status word's reading: a program that may run is not erased or
// written under; the box names the step and the way past it.
// When the run register was set rather than asked of the module, and the module names another:
// a line that says which register the stop went to and how to have the module's own; else "".
std::string OtherRunRegister(LoadJob& job) {
    if (job.runRegisterAsked) {
        return "";
    }
    uint16_t named = 0;
    const bool read = job.steps.RunQuietly([&](ModBus& link) {
        return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1,
                                         kRunRegisterNumberRegister, &named);
    });
    if (!read || named == loadOptions.runRegister) {
        return "";
    }
    return Formatted(
        "\nThe stop was written to run register %d, and the module names run register %d: "
        "\"Run Pointer Register\" 0 asks the module for the one it uses.",
        static_cast<int>(loadOptions.runRegister), static_cast<int>(named));
}

bool StatusRefused(LoadJob& job, int32_t refusal) {
    bool readFailed = false;
    if (!ProgramMayRun(job, readFailed)) {
        return true;
    }
    if (readFailed) {
        return false;
    }
    const int16_t channel = loadOptions.channel;
    NoteLoadFailure(Formatted(
        "Can't read the status word of channel %d (status register %d): %s.\n"
        "Its program may still be running, so nothing was erased or written under it. To load "
        "without waiting for the halt, choose \"Ignore Application Halt Status\".",
        channel, job.statusRegister, ModbusStatusText(refusal)));
    return false;
}

}  // namespace

bool ConfirmHalt(LoadJob& job) {
    const int16_t channel = loadOptions.channel;
    if (!HasProgram(channel)) {
        return true;
    }
    job.changes.programReached = true;
    int32_t refusal = 0;
    switch (HaltForTransfer(job, refusal)) {
        case ChannelHalt::kHalted:
            return true;
        case ChannelHalt::kStepFailed:
            return false;
        case ChannelHalt::kStatusRefused:
            return StatusRefused(job, refusal);
        default:
            break;
    }
    // A stop written to a run register the module does not use leaves its program running: the
    // user is told which register was used, and how to have the module's own.
    const std::string runRegisterUsed = loadOptions.autoStart ? OtherRunRegister(job) : "";
    const std::string running =
        loadOptions.autoStart
            ? Formatted("Can't halt channel %d: its program is still running.", channel) +
                  runRegisterUsed
            : Formatted(
                  "The program on channel %d is running, and with Auto Start off this "
                  "download does not stop it.",
                  channel);
    // A stop was written and its halt never showed: from here on nobody may say it is stopped.
    job.changes.haltUnconfirmed = job.changes.programStopped;
    if (loadOptions.unattended) {
        NoteLoadFailure(running);
        return false;
    }
    return AskToGoOn(running + Formatted("\n\r\n\r%s application space %d under the running "
                                         "program?",
                                         loadOptions.eraseFlash ? "Erase" : "Write", channel),
                     "File loader", QuestionDefault::kNo, platform::ui::Icon::Warning);
}

bool StoreAutoStartByte(LoadSteps& steps) {
    const int16_t channel = loadOptions.channel;
    if (!HasProgram(channel)) {
        return true;
    }
    uint16_t autoStart = 0;
    if (!ReadHoldingStep(steps, kAutoStartRegister, autoStart)) {
        return false;
    }
    autoStart &= static_cast<uint16_t>(~ChannelByte(channel));
    if (loadOptions.autoStart) {
        autoStart |= ChannelByte(channel);
    }
    return WriteHoldingStep(steps, kAutoStartRegister, autoStart);
}

bool RestartChannelProgram(LoadJob& job) {
    LoadSteps& steps = job.steps;
    const int16_t channel = loadOptions.channel;
    if (!HasProgram(channel)) {
        return true;
    }
    if (LoadSteps::Stopped()) {
        return false;
    }
    uint16_t autoStart = 0;
    if (!ReadHoldingStep(steps, kAutoStartRegister, autoStart)) {
        return false;
    }
    const bool equipped = (autoStart & ChannelByte(channel)) != 0;
    if (!equipped && !loadOptions.autoStart) {
        return true;  // the start stays the user's
    }
    if (!equipped) {
        // Asked for and not equipped: the program this load stopped is started here, through
        // its run byte, as the module would have at its own start.
        SetStatusText("WARNING: Module not equipped for Auto Start.");
        job.changes.autoStartMissing = true;
    }
    uint16_t run = 0;
    if (!ReadHoldingStep(steps, RunRegister(), run)) {
        return false;
    }
    if ((run & ChannelByte(channel)) == 0) {
        run |= ChannelByte(channel);
        SetStatusText("Starting program on channel %d", channel);
        job.changes.startTried = true;
        bool startMayHaveActed = false;
        auto writeRun = [&](ModBus& link) {
            const int32_t result =
                link.WriteRegister(RequestTimeout(), RequestUnit(), RunRegister(), run);
            startMayHaveActed = startMayHaveActed || MayHaveActed(result);
            return result;
        };
        // A start the module carried out without answering counts once the run byte reads set.
        bool runByteUnread = false;
        auto runs = [&] {
            uint16_t runByte = 0;
            if (!ReadRunByte(runByte)) {
                runByteUnread = true;
                return false;
            }
            return runByte != 0;
        };
        const bool started = equipped
                                 ? steps.RunConfirmed(writeRun, runs)
                                 : steps.RunQuietly(writeRun) || (!LoadSteps::Stopped() && runs());
        if (!started) {
            // A start that may have been carried out and was never read back leaves the program
            // in doubt, not stopped.
            const bool unconfirmed = startMayHaveActed && runByteUnread;
            if (unconfirmed) {
                job.changes.programStopped = false;
                job.changes.startUnconfirmed = true;
            }
            if (!equipped && !LoadSteps::Stopped()) {
                job.changes.programStopped = !unconfirmed;
                const std::string error = CurrentConnection != nullptr
                                              ? CurrentConnection->GetErrorText()
                                              : std::string();
                NoteLoadFailure(unconfirmed
                                    ? "WARNING: Module not equipped for Auto Start.\nThe start of "
                                      "the program went unanswered (" +
                                          error + "): check whether it runs."
                                    : "WARNING: Module not equipped for Auto Start.\nThe program "
                                      "could not be started (" +
                                          error + "): start it by hand.");
                ConnectionClosed = true;
            }
            return false;
        }
    }
    job.changes.programStopped = false;
    job.changes.runByteBefore = 0;
    return true;
}

bool ReadRunByte(uint16_t& runByte) {
    int32_t attempts = AttemptsAllowed();
    uint16_t run = 0;
    if (TryRequest(attempts, [&](ModBus& link) {
            return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1, RunRegister(),
                                             &run);
        }) < 0) {
        return false;
    }
    runByte = run & ChannelByte(loadOptions.channel);
    return true;
}

RestartResult StartProgramAgain(const ChannelChanges& changes, std::string& error) {
    const int16_t channel = loadOptions.channel;
    const uint16_t channelByte = ChannelByte(channel);
    int32_t attempts = AttemptsAllowed();
    uint16_t run = 0;
    bool unconfirmed = false;
    bool started = TryRequest(attempts, [&](ModBus& link) {
                       return link.ReadHoldingRegisters(RequestTimeout(), RequestUnit(), 1,
                                                        RunRegister(), &run);
                   }) >= 0;
    if (started) {
        run = static_cast<uint16_t>((run & ~channelByte) | (changes.runByteBefore & channelByte));
        SetStatusText("Starting program on channel %d", channel);
        bool mayHaveActed = false;
        started =
            TryRequest(
                attempts,
                [&](ModBus& link) {
                    return link.WriteRegister(RequestTimeout(), RequestUnit(), RunRegister(), run);
                },
                &mayHaveActed) >= 0;
        // The module may have started it without answering: its run byte tells, and when it
        // does not, the start stays in doubt.
        if (!started && mayHaveActed) {
            uint16_t runByte = 0;
            if (!ReadRunByte(runByte)) {
                unconfirmed = true;
            } else {
                started = runByte == (changes.runByteBefore & channelByte);
            }
        }
    }
    if (started) {
        return RestartResult::kStarted;
    }
    error = CurrentConnection != nullptr ? CurrentConnection->GetErrorText()
                                         : ModbusStatusText(kModbusNoConnection);
    return unconfirmed ? RestartResult::kUnconfirmed : RestartResult::kFailed;
}
