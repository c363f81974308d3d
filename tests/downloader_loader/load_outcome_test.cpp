// A download never leaves a running plant worse than it found it, and always says what it left:
// no erase under a program that has not confirmed its halt, every failure after the stop or the
// erase names the state of the channel (and starts the program again where nothing was erased
// or written), the log records every run's outcome, and a file without a user-code header is
// not taken as code unasked. Checked in the module's memory as well as in the messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>

#include "downloader/object/user_code_format.h"
#include "downloader/settings/settings.h"
#include "loader_fixture.h"
#include "vxo_builder.h"

namespace {

using loader_test::Describe;
using loader_test::MessageBoxLine;

constexpr int kRunRegister = 32;  // the module's run register: R = 33
constexpr uint16_t kChannel1Running = 0x00FF;

// Requests that erase an application space: the block-write erase, the file-record erase (a
// one-word 0 in record 0) and the command register's erase commands.
bool Erases(krtsim::LoggedRequest request) {
    request.fields.erase("fault");
    const std::string described = Describe(request);
    return described == "66 ch=1 sub=0" || described == "66 ch=1 sub=64" ||
           (described == "21 file=256 length=1 record=0" &&
            request.values() == std::vector<uint16_t>{0}) ||
           (request.functionCode == 6 && request.field("addr") == 8173);
}

// Requests that write into an application space.
bool WritesTheSpace(const krtsim::LoggedRequest& request) {
    const long sub = request.field("sub");
    return (request.functionCode == 66 && (sub == 32 || sub == 96)) ||
           (request.functionCode == 21 && !Erases(request));
}

// Requests the module carried out, answered or not.
bool Carried(const krtsim::LoggedRequest& request) {
    return request.ok();
}

enum class Loader { kBlockWrite, kFileRecord, kEraseOnly };

const char* LoaderName(Loader loader) {
    switch (loader) {
        case Loader::kBlockWrite:
            return "BlockWrite";
        case Loader::kFileRecord:
            return "FileRecord";
        default:
            return "EraseOnly";
    }
}

class LoadOutcomeTest : public loader_test::SimulatorTest {
  protected:
    // Puts a program into channel 1 with the file-record loader (not waiting for any halt), so
    // that what a later load leaves shows in the module; it runs afterwards. Returns the number
    // of the next request.
    int Preload() {
        const std::string path = TempPath("preload.vxo");
        vxo::Builder().Code(vxo::CountingWords(40, 0x5000)).WriteTo(path);
        LoadOptionsFor(path, 1);
        loadOptions.runRegister = 33;  // as the module has it
        EXPECT_EQ(RunLoad("", true), 1) << Transcript();
        before_ = Dump().channelFlash(1);
        EXPECT_EQ(before_[0], 41);
        EXPECT_EQ(Dump().holding(kRunRegister) & 0xFF, 0xFF) << "the preloaded program runs";
        return static_cast<int>(sim_->requests().size()) + 1;
    }

    // Sets up the load under test: an object for the loader into channel 1, or an erase alone.
    void LoadOptionsForLoader(Loader loader, size_t words = 20) {
        const std::string path = TempPath("object.vxo");
        vxo::Builder object;
        if (loader == Loader::kBlockWrite) {
            object.Text(kKrtVersionBlock, "2");
        }
        object.Code(vxo::CountingWords(words, 0x2000)).WriteTo(path);
        LoadOptionsFor(path, 1);
        if (loader == Loader::kEraseOnly) {
            loadOptions.loadProgram = 0;
        }
    }

    // Nothing was erased or written since request `from`, and channel 1 still holds its program.
    void ExpectChannelKept(int from) {
        for (const auto& request : Requests(from)) {
            EXPECT_FALSE(Carried(request) && (Erases(request) || WritesTheSpace(request)))
                << Describe(request);
        }
        EXPECT_EQ(Dump().channelFlash(1), before_);
    }

    uint16_t RunByte() { return Dump().holding(kRunRegister) & 0xFF; }

    std::vector<uint16_t> before_;
};

// ---------------------------------------------------------------------------------------------
// A program that has not confirmed its halt keeps its flash: an unattended run refuses and says
// so, the dialog asks (No by default).

struct HaltCase {
    const char* name;
    std::vector<std::string> module;
    bool autoStart;
};

void PrintTo(const HaltCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(Loader loader, std::ostream* out) {
    *out << LoaderName(loader);
}

const HaltCase kHaltCases[] = {
    // Nobody stops the program that runs on channel 1.
    {"AutoStartOff", {}, false},
    // The program halts, but only long after the readings of the wait.
    {"HaltSlowerThanTheWait", {"--halt-ms", "4000"}, true},
    {"StatusStuck", {"--status-stuck", "1"}, true},
};

const char* const kStillRunning = "Can't halt channel 1: its program is still running.";
const char* const kRunningWithoutAutoStart =
    "The program on channel 1 is running, and with Auto Start off this download does not stop "
    "it.";
const char* const kNothingChanged = "Nothing was erased or written in application space 1";

class HaltNotConfirmedTest : public LoadOutcomeTest,
                             public ::testing::WithParamInterface<std::tuple<HaltCase, Loader>> {
  protected:
    int Prepare() {
        const auto& [c, loader] = GetParam();
        EXPECT_TRUE(StartModule(krtsim::Framing::Tcp, c.module));
        const int from = Preload();
        LoadOptionsForLoader(loader);
        loadOptions.autoStart = c.autoStart ? 1 : 0;
        return from;
    }
};

TEST_P(HaltNotConfirmedTest, UnattendedRunRefusesAndErasesNothing) {
    const auto& [c, loader] = GetParam();
    const int from = Prepare();
    loadOptions.unattended = 1;
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), 0);

    const std::string text =
        c.autoStart ? std::string(kStillRunning) + "\n\n" + kNothingChanged +
                          "; its program was started again."
                    : std::string(kRunningWithoutAutoStart) + "\n\n" + kNothingChanged + ".";
    EXPECT_EQ(TranscriptLines("msgbox"),
              std::vector<std::string>{MessageBoxLine("VEXIM Error", text, "OK")})
        << Transcript();
    ExpectChannelKept(from);
    EXPECT_EQ(RunByte(), 0xFF) << "the program runs";
    EXPECT_NE(log.Text().find("Download failed: " +
                              std::string(c.autoStart ? kStillRunning : kRunningWithoutAutoStart) +
                              "\n" + kNothingChanged),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(historyAdds_, 0);
}

TEST_P(HaltNotConfirmedTest, DialogAsksWithNoTheDefault) {
    const auto& [c, loader] = GetParam();
    const int from = Prepare();

    EXPECT_EQ(RunLoad("answer No\n"), 0);

    const std::string question =
        std::string(c.autoStart ? kStillRunning : kRunningWithoutAutoStart) +
        "\n\r\n\rErase application space 1 under the running program?";
    std::vector<std::string> boxes = {MessageBoxLine("File loader", question, "No")};
    if (c.autoStart) {
        boxes.push_back(MessageBoxLine(
            "VEXIM Error", std::string(kNothingChanged) + "; its program was started again.",
            "OK"));
    }
    EXPECT_EQ(TranscriptLines("msgbox"), boxes) << Transcript();
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find(loader_test::Quoted(question) + " icon warning default No"),
              std::string::npos)
        << transcript;
    ExpectChannelKept(from);
    EXPECT_EQ(RunByte(), 0xFF) << "the program runs";
}

INSTANTIATE_TEST_SUITE_P(Cases, HaltNotConfirmedTest,
                         ::testing::Combine(::testing::ValuesIn(kHaltCases),
                                            ::testing::Values(Loader::kBlockWrite,
                                                              Loader::kFileRecord,
                                                              Loader::kEraseOnly)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    LoaderName(std::get<1>(info.param));
                         });

// Yes is the user's own decision: the load goes on under the running program.
TEST_F(LoadOutcomeTest, DialogAnsweredYesLoadsUnderTheRunningProgram) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--status-stuck", "1"}));
    Preload();
    LoadOptionsForLoader(Loader::kBlockWrite);

    EXPECT_EQ(RunLoad("answer Yes\n"), 1) << Transcript();

    EXPECT_EQ(Dump().channelFlash(1)[1], 22);  // 20 code words, the object's CRC word, the CRC
}

// Ignore Application Halt Status is the user's too: no reading, no question.
TEST_F(LoadOutcomeTest, IgnoredHaltStatusIsNotWaitedFor) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--status-stuck", "1"}));
    Preload();
    LoadOptionsForLoader(Loader::kEraseOnly);
    loadOptions.unattended = 1;

    EXPECT_EQ(RunLoad("", true), 1) << Transcript();

    EXPECT_TRUE(TranscriptLines("msgbox").empty()) << Transcript();
    EXPECT_EQ(Dump().channelFlash(1)[0], 0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// A failure after the stop or the erase says what the channel and its program are left in; where
// nothing was erased or written the program is started again.

struct FailureCase {
    const char* name;
    Loader loader;
    size_t words;
    // A krtsim fault for the load under test, naming its request by what the request is (the
    // requests before it and its log line's fields), never by its number: a retry or a late
    // answer earlier on cannot move it.
    std::string fault;
    std::string refused;  // the first request the fault hit, as Describe gives it
    std::string box;      // the whole text
    uint16_t runByte;
    enum class Space { kKept, kErased, kPartlyWritten, kLoaded } space;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kStoppedForGood =
    "; its program is stopped and could not be started again (Modbus Timed Out).";

// Every fault comes after the preload: its last request starts the preloaded program.
std::string AfterThePreload(const std::string& fault) {
    return "after=fc:6/addr:32/value:65535," + fault;
}

const FailureCase kFailureCases[] = {
    {"BlockWriteEraseRefused", Loader::kBlockWrite, 20,
     AfterThePreload("fc=66,sub=0,do=exception,code=4"), "66 ch=1 sub=0",
     std::string("Slave Device Failure\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    {"FileRecordEraseRefused", Loader::kFileRecord, 20,
     AfterThePreload("fc=21,do=exception,code=4"), "21 file=256 length=1 record=0",
     std::string("Slave Device Failure\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // An erase alone goes through the channel's file.
    {"EraseOnlyRefused", Loader::kEraseOnly, 0, AfterThePreload("fc=21,do=exception,code=4"),
     "21 file=256 length=1 record=0",
     std::string("Slave Device Failure\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // The module takes the erase and does not carry it out, as one with its memory protected:
    // nothing was erased: the verify reads the length the space held before, so the program is
    // started again on it.
    {"FileRecordEraseNotCarriedOut", Loader::kFileRecord, 20,
     AfterThePreload("fc=21,do=fake,times=1"), "21 file=256 length=1 record=0",
     "ERROR!  Unable to erase application memory block.\nCheck that SW2 is not in \"Mem "
     "Prot\"\n\n" +
         std::string(kNothingChanged) + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // The same module under the block-write loader: the space still holds its program after the
    // erase, and a load that went on would write over it unerased and call that a success.
    {"BlockWriteEraseNotCarriedOut", Loader::kBlockWrite, 20,
     AfterThePreload("fc=66,sub=0,do=fake,times=1"), "66 ch=1 sub=0",
     "ERROR!  Unable to erase application memory block.\nCheck that SW2 is not in \"Mem "
     "Prot\"\n\n" +
         std::string(kNothingChanged) + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // The status readings go unanswered: the halt is never confirmed, the module still takes the
    // start.
    {"StatusUnansweredAfterTheStop", Loader::kBlockWrite, 20, AfterThePreload("fc=4,do=noreply"),
     "4 count=1 start=0",
     std::string("Modbus Timed Out\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // From here on the module falls silent after the request named.
    {"BlockWriteSilentAfterTheStop", Loader::kBlockWrite, 20,
     AfterThePreload("after=fc:6/addr:32/value:65280,do=drop"), "6 addr=41 value=1",
     std::string("Modbus Timed Out\n\n") + kNothingChanged + kStoppedForGood, 0x00,
     FailureCase::Space::kKept},
    {"FileRecordSilentAfterTheStop", Loader::kFileRecord, 20,
     AfterThePreload("after=fc:6/addr:32/value:65280,do=drop"), "6 addr=41 value=1",
     std::string("Modbus Timed Out\n\n") + kNothingChanged + kStoppedForGood, 0x00,
     FailureCase::Space::kKept},
    // The erase was answered and its check was not: a protected module answers an erase it does
    // not carry out, so the space may still hold its program.
    {"BlockWriteSilentAfterTheErase", Loader::kBlockWrite, 20,
     AfterThePreload("after=fc:66/ch:1/sub:0,do=drop"), "66 addr=0 ch=1 count=2 sub=48",
     "Modbus Timed Out\n\nApplication space 1 may be erased and its program is stopped.", 0x00,
     FailureCase::Space::kErased},
    {"FileRecordSilentAfterTheErase", Loader::kFileRecord, 20,
     AfterThePreload("after=fc:21/file:256/length:1/record:0,do=drop"),
     "20 file=256 length=1 record=0",
     "Modbus Timed Out\n\nApplication space 1 may be erased and its program is stopped.", 0x00,
     FailureCase::Space::kErased},
    // An erase the module never answered (nor carried out): the length read back is the one the
    // space held, so the program is started again on it.
    {"BlockWriteEraseUnanswered", Loader::kBlockWrite, 20, AfterThePreload("fc=66,sub=0,do=drop"),
     "66 ch=1 sub=0",
     std::string("Modbus Timed Out\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    {"FileRecordEraseUnanswered", Loader::kFileRecord, 20, AfterThePreload("fc=21,do=drop"),
     "21 file=256 length=1 record=0",
     std::string("Modbus Timed Out\n\n") + kNothingChanged + "; its program was started again.",
     0xFF, FailureCase::Space::kKept},
    // The length write taken and not answered: the whole new program is in place.
    {"BlockWriteLengthUnanswered", Loader::kBlockWrite, 20,
     AfterThePreload("after=fc:6/addr:34/value:255,do=noreply"), "66 addr=0 ch=1 count=2 sub=32",
     "Modbus Timed Out\n\nApplication space 1 may hold the new program and its program is "
     "stopped.",
     0x00, FailureCase::Space::kLoaded},
    {"BlockWriteSilentAfterHalfTheBlocks", Loader::kBlockWrite, 600,
     AfterThePreload("after=fc:66/sub:32/addr:598/count:99,do=drop"),
     "66 addr=796 ch=1 count=99 sub=32",
     "Modbus Timed Out\n\nApplication space 1 is partly written and its program is stopped.", 0x00,
     FailureCase::Space::kPartlyWritten},
    {"FileRecordSilentAfterHalfTheBlocks", Loader::kFileRecord, 600,
     AfterThePreload("after=fc:21/file:256/length:100/record:201,do=drop"),
     "21 file=256 length=100 record=301",
     "Modbus Timed Out\n\nApplication space 1 is partly written and its program is stopped.", 0x00,
     FailureCase::Space::kPartlyWritten},
};

// The first request of the load under test that a fault hit, described without the fault.
std::string FirstRefused(const std::vector<krtsim::LoggedRequest>& requests) {
    for (krtsim::LoggedRequest request : requests) {
        if (request.fields.erase("fault") != 0) {
            return Describe(request);
        }
    }
    return "(none)";
}

class FailureStateTest : public LoadOutcomeTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureStateTest, MessageAndLogNameTheState) {
    const FailureCase& c = GetParam();
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--status-polls", "0", "--fault", c.fault}));
    const int from = Preload();
    LoadOptionsForLoader(c.loader, c.words);
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), 0);

    EXPECT_EQ(FirstRefused(Requests(from)), c.refused);
    EXPECT_EQ(TranscriptLines("msgbox"),
              std::vector<std::string>{MessageBoxLine("VEXIM Error", c.box, "OK")})
        << Transcript();
    // The log: the failure on one line, then the state.
    const std::string text = log.Text();
    const size_t split = c.box.find("\n\n");
    std::string failure = c.box.substr(0, split);
    std::replace(failure.begin(), failure.end(), '\n', ' ');
    EXPECT_NE(text.find("Download failed: " + failure + "\n" + c.box.substr(split + 2) + "\n"),
              std::string::npos)
        << text;
    // The module's memory, as krtsim leaves it at exit.
    ASSERT_TRUE(sim_->stop());
    krtsim::StateDump dump = Dump();
    EXPECT_EQ(dump.holding(kRunRegister) & 0xFF, c.runByte);
    const std::vector<uint16_t> flash = dump.channelFlash(1);
    switch (c.space) {
        case FailureCase::Space::kKept:
            EXPECT_EQ(flash, before_);
            for (const auto& request : Requests(from)) {
                EXPECT_FALSE(Carried(request) && (Erases(request) || WritesTheSpace(request)))
                    << Describe(request);
            }
            break;
        case FailureCase::Space::kErased:
            EXPECT_TRUE(std::all_of(flash.begin(), flash.end(),
                                    [](uint16_t word) { return word == 0xFFFF; }));
            break;
        case FailureCase::Space::kLoaded:
            EXPECT_EQ(flash[0], 0);
            EXPECT_EQ(flash[1], 22);  // 20 code words, the object's CRC word, the CRC word
            EXPECT_EQ(flash[2], 0x2000);
            break;
        case FailureCase::Space::kPartlyWritten: {
            // The length (word 0, and word 1 of the block-write layout) is never stored; the
            // first words went in, the last did not.
            const size_t firstWord = c.loader == Loader::kBlockWrite ? 2 : 1;
            EXPECT_EQ(flash[0], 0xFFFF);
            EXPECT_EQ(flash[firstWord], 0x2000);
            EXPECT_EQ(flash[firstWord + 298], 0x2000 + 298);
            EXPECT_EQ(flash[firstWord + 599], 0xFFFF);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureStateTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A module that refuses the reading of the status word: a program that may run is not erased
// or written under, and the box names the step and the way past it (unattended the same, with
// the run failed); with nothing running the load goes on.

struct StatusRefusedCase {
    const char* name;
    bool programRuns;
    bool autoStart;
    bool unattended;
    int result;
    std::string box;  // "" for none
};

void PrintTo(const StatusRefusedCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kStatusRefused =
    "Can't read the status word of channel 1 (status register 1): Illegal Function Code.\nIts "
    "program may still be running, so nothing was erased or written under it. To load without "
    "waiting for the halt, choose \"Ignore Application Halt Status\".\n\n";

const StatusRefusedCase kStatusRefusedCases[] = {
    {"RunningUnattended", true, true, true, 0,
     std::string(kStatusRefused) + kNothingChanged + "; its program was started again."},
    {"RunningFromTheDialog", true, true, false, 0,
     std::string(kStatusRefused) + kNothingChanged + "; its program was started again."},
    {"RunningWithAutoStartOff", true, false, true, 0,
     std::string(kStatusRefused) + kNothingChanged + "."},
    {"NothingRunning", false, true, true, 1, ""},
    {"NothingRunningWithAutoStartOff", false, false, true, 1, ""},
};

class StatusRefusedTest : public LoadOutcomeTest,
                          public ::testing::WithParamInterface<StatusRefusedCase> {};

TEST_P(StatusRefusedTest, RefusedOnlyWhereAProgramMayRun) {
    const StatusRefusedCase& c = GetParam();
    // Status register 1 is input register 0 (function code 4).
    std::vector<std::string> module = {"--status-polls", "0", "--fault",
                                       "fc=4,do=exception,code=1"};
    if (!c.programRuns) {
        module.insert(module.end(), {"--reg", "32=0"});  // no program runs
    }
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, module));
    int from = 1;
    if (c.programRuns) {
        from = Preload();
    }
    LoadOptionsForLoader(Loader::kBlockWrite);
    loadOptions.autoStart = c.autoStart ? 1 : 0;
    loadOptions.unattended = c.unattended ? 1 : 0;

    EXPECT_EQ(RunLoad(), c.result) << Transcript();

    const std::vector<std::string> boxes =
        c.box.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{MessageBoxLine("VEXIM Error", c.box, "OK")};
    EXPECT_EQ(TranscriptLines("msgbox"), boxes) << Transcript();
    if (c.result == 0) {
        ExpectChannelKept(from);
        EXPECT_EQ(RunByte(), 0xFF) << "the program runs";
    } else {
        EXPECT_EQ(Dump().channelFlash(1)[1], 22) << "the new program is in place";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusRefusedTest, ::testing::ValuesIn(kStatusRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A module whose program runs through another run register than the one set: the stop written
// to the set one does not halt it, and the refusal names the register used and how to have the
// module's own. Asked of the module (0), the same load stops, loads and starts the program.
TEST_F(LoadOutcomeTest, OtherRunRegisterIsNamedWhenTheHaltIsRefused) {
    for (const uint16_t runRegister : {uint16_t{33}, uint16_t{0}}) {
        SCOPED_TRACE("run register setting " + std::to_string(runRegister));
        // The module's run register is 100 (word 99), and channel 1's program runs.
        ASSERT_TRUE(StartModule(krtsim::Framing::Tcp,
                                {"--status-polls", "0", "--reg", "33=100", "--reg", "99=255"}));
        LoadOptionsForLoader(Loader::kBlockWrite);
        loadOptions.runRegister = runRegister;
        loadOptions.unattended = 1;

        const int result = RunLoad();

        if (runRegister == 0) {
            EXPECT_EQ(result, 1) << Transcript();
            EXPECT_TRUE(TranscriptLines("msgbox").empty()) << Transcript();
            EXPECT_EQ(Dump().channelFlash(1)[1], 22);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(TranscriptLines("msgbox"),
                      std::vector<std::string>{MessageBoxLine(
                          "VEXIM Error",
                          "Can't halt channel 1: its program is still running.\nThe stop was "
                          "written to run register 33, and the module names run register 100: "
                          "\"Run Pointer Register\" 0 asks the module for the one it uses.\n\n" +
                              std::string(kNothingChanged) + "; its program was started again.",
                          "OK")})
                << Transcript();
            EXPECT_EQ(Dump().channelFlash(1)[1], 0xFFFF) << "nothing was written";
        }
        EXPECT_EQ(Dump().holding(99) & 0xFF, 0xFF) << "the program runs";
        ASSERT_TRUE(sim_->stop());
    }
}

// The halt question is asked over the progress dialog, which it disables while open, with the
// warning icon and No the default; once answered Yes, a later failure says that a stop was asked
// and never confirmed, not that the program is stopped.
TEST_F(LoadOutcomeTest, HaltQuestionBelongsToTheProgressDialog) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--status-stuck", "1", "--fault",
                                                   "fc=66,sub=0x20,do=exception,code=6"}));
    Preload();
    LoadOptionsForLoader(Loader::kBlockWrite);

    EXPECT_EQ(RunLoad("answer Yes\n", false, loader_test::ProgressDialog::kVexim), 0);

    const std::string question =
        std::string(kStillRunning) + "\n\r\n\rErase application space 1 under the running program?";
    const std::string transcript = Transcript();
    EXPECT_NE(
        transcript.find("msgbox \"File loader\" " + loader_test::Quoted(question) +
                        " icon warning default No over \"object.vxo - Downloading File\" -> Yes"),
        std::string::npos)
        << transcript;
    EXPECT_EQ(TranscriptLines("msgbox").back(),
              MessageBoxLine("VEXIM Error",
                             "Slave Device Busy\n\nApplication space 1 is erased and a stop "
                             "was asked of its program and not confirmed.",
                             "OK"))
        << transcript;
    EXPECT_EQ(RunByte(), 0x00) << "the stop was taken";
}

// Every run's outcome reaches the log: the words loaded, and the Cancel.
TEST_F(LoadOutcomeTest, LogRecordsSuccessAndCancel) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp));
    LoadOptionsForLoader(Loader::kBlockWrite);
    {
        loader_test::LogCapture log;
        EXPECT_EQ(RunLoad(), 1) << Transcript();
        const std::string text = log.Text();
        EXPECT_EQ(text.substr(text.size() - 30), "22 words loaded successfully.\n") << text;
    }
    {
        loader_test::LogCapture log;
        EXPECT_EQ(RunLoad("pump command 2\n"), 0);
        EXPECT_EQ(log.Text().substr(log.Text().size() - 20), "Download cancelled.\n") << log.Text();
    }
}

// ---------------------------------------------------------------------------------------------
// Cancel landing between the read of the run register and its write: the program was never
// stopped, and nobody is told it was.

TEST_F(LoadOutcomeTest, CancelBetweenTheRunRegisterReadAndItsWrite) {
    for (const Loader loader : {Loader::kBlockWrite, Loader::kFileRecord}) {
        SCOPED_TRACE(LoaderName(loader));
        ASSERT_TRUE(StartModule(krtsim::Framing::Tcp));
        const int from = Preload();
        LoadOptionsForLoader(loader);
        loader_test::LogCapture log;

        // The space size read (block-write only) and the two register reads pump before the read
        // of the run register; Cancel comes with the pump after it.
        std::string script;
        for (int pump = 0; pump < (loader == Loader::kBlockWrite ? 3 : 2); ++pump) {
            script += "pump\n";
        }
        EXPECT_EQ(RunLoad(script + "pump command 2\n"), 0);

        const auto requests = Requests(from);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(Describe(requests.back()), "3 count=1 start=32");
        EXPECT_TRUE(TranscriptLines("msgbox").empty()) << Transcript();
        EXPECT_EQ(log.Text().substr(log.Text().size() - 20), "Download cancelled.\n") << log.Text();
        EXPECT_EQ(RunByte(), 0xFF);
        EXPECT_EQ(Dump().channelFlash(1), before_);
        ASSERT_TRUE(sim_->stop());
    }
}

// ---------------------------------------------------------------------------------------------
// The start at the end of a load: a module not equipped for auto start gets its program started
// through the run byte, as one that is; a start the module refuses is a failure that says the
// program is stopped, in the box and on the progress dialog's last line alike.

struct StartCase {
    const char* name;
    bool equipped;
    bool startRefused;
    bool unattended;
    int result;
    std::string status;  // the progress dialog's last line
    std::string box;     // "" for none
    uint16_t runByte;
    Loader loader = Loader::kBlockWrite;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kLoadedAndStopped =
    "Application space 1 holds the new program and its program is stopped.";
const char* const kStartRefusedWithoutAutoStart =
    "WARNING: Module not equipped for Auto Start.\nThe program could not be started (Slave "
    "Device Failure): start it by hand.";

const StartCase kStartCases[] = {
    {"NotEquippedStarted", false, false, false, 1,
     "22 words loaded successfully.\r\nWARNING: Module not equipped for Auto Start.", "", 0xFF},
    {"NotEquippedStartedUnattended", false, false, true, 1,
     "22 words loaded successfully.\r\nWARNING: Module not equipped for Auto Start.", "", 0xFF},
    {"NotEquippedStartRefused", false, true, false, 0, kLoadedAndStopped,
     std::string(kStartRefusedWithoutAutoStart) + "\n\n" + kLoadedAndStopped, 0x00},
    {"NotEquippedStartRefusedUnattended", false, true, true, 0, kLoadedAndStopped,
     std::string(kStartRefusedWithoutAutoStart) + "\n\n" + kLoadedAndStopped, 0x00},
    {"RestartRefused", true, true, false, 0, kLoadedAndStopped,
     std::string("Slave Device Failure\n\n") + kLoadedAndStopped, 0x00},
    // The file-record loader ends the same way: 20 words, and the length word in front.
    {"FileRecordNotEquippedStarted", false, false, false, 1,
     "21 words loaded successfully.\r\nWARNING: Module not equipped for Auto Start.", "", 0xFF,
     Loader::kFileRecord},
    {"FileRecordNotEquippedStartRefusedUnattended", false, true, true, 0, kLoadedAndStopped,
     std::string(kStartRefusedWithoutAutoStart) + "\n\n" + kLoadedAndStopped, 0x00,
     Loader::kFileRecord},
};

class ProgramStartTest : public LoadOutcomeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgramStartTest, StartAtTheEndAgreesWithTheModule) {
    const StartCase& c = GetParam();
    std::vector<std::string> module = {"--status-polls", "0"};
    if (!c.equipped) {
        module.push_back("--no-autostart");
    }
    if (c.startRefused) {
        // The module fails the load's start: the write of 0xFFFF to the run register that
        // follows the preload's own.
        module.insert(module.end(),
                      {"--fault", AfterThePreload("fc=6,addr=32,value=65535,do=exception,code=4")});
    }
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, module));
    Preload();
    LoadOptionsForLoader(c.loader);
    loadOptions.unattended = c.unattended ? 1 : 0;
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), c.result) << Transcript();

    EXPECT_EQ(TranscriptLines("status").back(), "status " + loader_test::Quoted(c.status));
    const std::vector<std::string> boxes =
        c.box.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{MessageBoxLine("VEXIM Error", c.box, "OK")};
    EXPECT_EQ(TranscriptLines("msgbox"), boxes) << Transcript();
    if (c.result == 1) {
        const std::string words = c.loader == Loader::kBlockWrite ? "22" : "21";
        EXPECT_NE(log.Text().find(words + " words loaded successfully.\n"
                                          "WARNING: Module not equipped for Auto Start.\n"),
                  std::string::npos)
            << log.Text();
    } else {
        EXPECT_NE(log.Text().find(kLoadedAndStopped), std::string::npos) << log.Text();
    }
    EXPECT_EQ(RunByte(), c.runByte);
    const std::vector<uint16_t> flash = Dump().channelFlash(1);
    if (c.loader == Loader::kBlockWrite) {
        EXPECT_EQ(flash[1], 22) << "the new program is in place";
    } else {
        EXPECT_EQ(flash[0], 21) << "the new program is in place";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Load File and Erase Flash both off: nothing to do, and nothing is sent.

TEST_F(LoadOutcomeTest, NeitherLoadNorEraseSendsNothing) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp));
    LoadOptionsForLoader(Loader::kBlockWrite);
    loadOptions.loadProgram = 0;
    loadOptions.eraseFlash = 0;
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), 0);

    const std::string text =
        "Load File and Erase Flash are both off: there is nothing to do.\n"
        "Nothing was sent to the module.";
    EXPECT_EQ(TranscriptLines("msgbox"),
              std::vector<std::string>{MessageBoxLine("VEXIM Error", text, "OK")});
    EXPECT_TRUE(Requests().empty());
    EXPECT_NE(log.Text().find("Download failed: Load File and Erase Flash are both off: there is "
                              "nothing to do. Nothing was sent to the module.\n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(historyAdds_, 0);
}

// ---------------------------------------------------------------------------------------------
// A file without header blocks (a text file chosen by mistake) is a raw object only when the
// user says so.

// 47 bytes: 24 words, the last one holding the odd byte.
constexpr uint16_t kServiceFileWords = 24;

class RawObjectTest : public LoadOutcomeTest {
  protected:
    std::string WriteServiceFile() {
        const std::string path = TempPath("plant.SVC");
        std::ofstream(path, std::ios::binary) << "#CMD#\r\n#0x0710#\r\n#0x0002#\r\n#0x0001#\r\n"
                                                 "#0x0000#\r\n";
        return path;
    }
};

TEST_F(RawObjectTest, DialogAsksFirstAndNoChangesNothing) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp));
    const int from = Preload();
    const std::string path = WriteServiceFile();
    LoadOptionsFor(path, 1);
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), 0);  // nobody answers: No

    const std::string question = path +
                                 " holds no user-code header.\n\rLoaded as a raw object, the whole "
                                 "file is written into application space 1 as code.\n\r\n\r"
                                 "Load it as a raw object?";
    EXPECT_EQ(TranscriptLines("msgbox"),
              std::vector<std::string>{MessageBoxLine("File loader", question, "No")});
    EXPECT_NE(Transcript().find(loader_test::Quoted(question) + " default No"), std::string::npos);
    EXPECT_TRUE(Requests(from).empty()) << "asked before anything is sent";
    EXPECT_EQ(Dump().channelFlash(1), before_);
    EXPECT_NE(log.Text().find("Download stopped: answered No to \"" + path +
                              " holds no user-code header. Loaded as a raw object"),
              std::string::npos)
        << log.Text();

    // Yes: raw objects stay allowed; the text goes in as it is.
    EXPECT_EQ(RunLoad("answer Yes\n"), 1) << Transcript();
    const std::vector<uint16_t> flash = Dump().channelFlash(1);
    EXPECT_EQ(flash[0], kServiceFileWords);
    EXPECT_EQ(flash[1], 0x4323);  // "#C", low byte first in the file
}

TEST_F(RawObjectTest, UnattendedRunTakesItOnlyWhenTheLineSaysSo) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp));
    const int from = Preload();
    const std::string path = WriteServiceFile();
    LoadOptionsFor(path, 1);
    loadOptions.unattended = 1;

    EXPECT_EQ(RunLoad(), 0);

    EXPECT_EQ(TranscriptLines("msgbox"),
              std::vector<std::string>{MessageBoxLine(
                  "VEXIM Error",
                  path + " holds no user-code header.\nAn unattended download loads a file "
                         "without one, as a raw object, only with the switch -O.\n"
                         "Nothing was sent to the module.",
                  "OK")});
    EXPECT_TRUE(Requests(from).empty());
    EXPECT_EQ(Dump().channelFlash(1), before_);

    loadOptions.rawObjects = 1;
    EXPECT_EQ(RunLoad(), 1) << Transcript();
    EXPECT_TRUE(TranscriptLines("msgbox").empty()) << Transcript();
    EXPECT_EQ(Dump().channelFlash(1)[0], kServiceFileWords);
}

}  // namespace
