// The outcome of a load is what the module holds, read back from it, never what vexim assumed
// its requests did: a memory-protected module that answers every write and keeps none is no
// success, an exception or a time-out after a request the module may have carried out is worded
// from the length and the run register as read back, and a module without the block read is
// loaded without it. Checked in the module's memory and run register as well as in the messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "downloader/object/user_code_format.h"
#include "downloader/settings/settings.h"
#include "loader_fixture.h"
#include "vxo_builder.h"

namespace {

using loader_test::Describe;
using loader_test::MessageBoxLine;

constexpr int kRunRegister = 32;  // the module's run register: R = 33

enum class Loader { kBlockWrite, kFileRecord };

const char* LoaderName(Loader loader) {
    return loader == Loader::kBlockWrite ? "BlockWrite" : "FileRecord";
}

bool AllErased(const std::vector<uint16_t>& words) {
    return std::all_of(words.begin(), words.end(), [](uint16_t word) { return word == 0xFFFF; });
}

class ReadBackTest : public loader_test::SimulatorTest {
  protected:
    // An object of `words` code words counting from `first`, for the loader, into `channel`.
    void LoadOptionsForLoader(Loader loader, int16_t channel, uint16_t first = 0x2000,
                              size_t words = 20) {
        const std::string path = TempPath("object.vxo");
        vxo::Builder object;
        if (loader == Loader::kBlockWrite) {
            object.Text(kKrtVersionBlock, "2");
        }
        object.Code(vxo::CountingWords(words, first)).WriteTo(path);
        LoadOptionsFor(path, channel);
    }

    // The block-write loader asks before it loads a channel other than 1.
    static std::string Answers(Loader loader, int16_t channel) {
        return loader == Loader::kBlockWrite && channel > 1 ? "answer Yes\n" : "";
    }

    // Puts a running program into channel 1 with the file-record loader; returns the number of
    // the next request.
    int Preload() {
        const std::string path = TempPath("preload.vxo");
        vxo::Builder().Code(vxo::CountingWords(40, 0x5000)).WriteTo(path);
        LoadOptionsFor(path, 1);
        loadOptions.runRegister = 33;
        EXPECT_EQ(RunLoad("", true), 1) << Transcript();
        before_ = Dump().channelFlash(1);
        EXPECT_EQ(before_[0], 41);
        EXPECT_EQ(RunByte(), 0xFF) << "the preloaded program runs";
        return static_cast<int>(sim_->requests().size()) + 1;
    }

    uint16_t RunByte() { return Dump().holding(kRunRegister) & 0xFF; }

    std::vector<uint16_t> before_;
};

// ---------------------------------------------------------------------------------------------
// SW2 in "Mem Prot": the module answers every erase and write and keeps none. On an empty space
// the erase check cannot see it; the length and the program read back can.

struct MemoryProtectCase {
    int16_t channel;
    Loader loader;
};

void PrintTo(const MemoryProtectCase& c, std::ostream* out) {
    *out << c.channel << "_" << LoaderName(c.loader);
}

class MemoryProtectTest : public ReadBackTest,
                          public ::testing::WithParamInterface<MemoryProtectCase> {};

TEST_P(MemoryProtectTest, EmptyChannelIsNoSuccess) {
    const MemoryProtectCase& c = GetParam();
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--mem-prot", "--status-polls", "0"}));
    LoadOptionsForLoader(c.loader, c.channel);
    loadOptions.unattended = 1;
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(Answers(c.loader, c.channel)), 0) << Transcript();

    const std::string channel = c.channel == 10   ? "F1"
                                : c.channel == 11 ? "F2"
                                                  : std::to_string(c.channel);
    const bool hasProgram = c.channel == 1 || c.channel == 2;
    const std::string state = "Nothing was loaded into application space " + channel +
                              (hasProgram ? " and its program is stopped." : ".");
    const std::string failure =
        "ERROR!  Unable to write application memory block.\nCheck that SW2 is not in \"Mem "
        "Prot\"";
    // After the question a block-write load of a channel other than 1 asks.
    const auto boxes = TranscriptLines("msgbox");
    ASSERT_FALSE(boxes.empty()) << Transcript();
    EXPECT_EQ(boxes.back(), MessageBoxLine("VEXIM Error", failure + "\n\n" + state, "OK"))
        << Transcript();
    for (const std::string& line : TranscriptLines("status")) {
        EXPECT_EQ(line.find("loaded successfully"), std::string::npos) << line;
    }
    EXPECT_EQ(historyAdds_, 0);
    EXPECT_NE(log.Text().find(state), std::string::npos) << log.Text();
    krtsim::StateDump dump = Dump();
    EXPECT_TRUE(AllErased(dump.channelFlash(c.channel))) << "the module kept nothing";
    if (hasProgram) {
        const int shift = 8 * (c.channel - 1);
        EXPECT_EQ(dump.holding(kRunRegister) >> shift & 0xFF, 0) << "nothing was started";
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, MemoryProtectTest,
                         ::testing::Values(MemoryProtectCase{1, Loader::kBlockWrite},
                                           MemoryProtectCase{2, Loader::kBlockWrite},
                                           MemoryProtectCase{10, Loader::kBlockWrite},
                                           MemoryProtectCase{11, Loader::kBlockWrite},
                                           MemoryProtectCase{1, Loader::kFileRecord},
                                           MemoryProtectCase{2, Loader::kFileRecord},
                                           MemoryProtectCase{10, Loader::kFileRecord},
                                           MemoryProtectCase{11, Loader::kFileRecord}),
                         [](const auto& info) {
                             const int16_t channel = info.param.channel;
                             return std::string(channel == 10   ? "F1"
                                                : channel == 11 ? "F2"
                                                : channel == 1  ? "Channel1"
                                                                : "Channel2") +
                                    "_" + LoaderName(info.param.loader);
                         });

// A program of the same size written over an old one without an erase, its writes answered and
// not carried out: the length reads back as written, the digest tells the programs apart.
TEST_F(ReadBackTest, SameSizeProgramIsToldApartByItsDigest) {
    // Every block write after the first load's length write is answered and not done.
    ASSERT_TRUE(StartModule(
        krtsim::Framing::Tcp,
        {"--status-polls", "0", "--fault", "after=fc:66/sub:32/addr:0,fc=66,sub=32,do=fake"}));
    LoadOptionsForLoader(Loader::kBlockWrite, 1, 0x3000);
    ASSERT_EQ(RunLoad(), 1) << Transcript();
    const std::vector<uint16_t> old = Dump().channelFlash(1);
    ASSERT_EQ(old[1], 22);
    LoadOptionsForLoader(Loader::kBlockWrite, 1, 0x2000);
    loadOptions.eraseFlash = 0;

    EXPECT_EQ(RunLoad(), 0) << Transcript();

    const auto boxes = TranscriptLines("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << Transcript();
    EXPECT_EQ(boxes[0].rfind("msgbox \"VEXIM Error\" \"ERROR!  Unable to write application memory "
                             "block.",
                             0),
              0u)
        << boxes[0];
    EXPECT_EQ(historyAdds_, 0);
    EXPECT_EQ(Dump().channelFlash(1), old) << "the old program is all the module holds";
}

// ---------------------------------------------------------------------------------------------
// An exception that says the request was tried (Slave Device Failure, or a gateway's No Gateway
// Device Response after it forwarded the request), or a time-out, after a request that changes
// the module: the box and the run state follow what the module reads back.

struct DoubtCase {
    const char* name;
    Loader loader;
    std::string fault;  // for the load under test; the preload's requests never match it
    int result;
    std::string box;  // "" for none
    uint16_t runByte;
    enum class Space { kKept, kErased, kPartlyWritten, kLoaded } space;
    std::vector<std::string> module = {};  // more krtsim options
};

void PrintTo(const DoubtCase& c, std::ostream* out) {
    *out << c.name;
}

// Every fault comes after the preload: its last request starts the preloaded program.
std::string AfterThePreload(const std::string& fault) {
    return "after=fc:6/addr:32/value:65535," + fault;
}

const char* const kGateway = "No Gateway Device Response";
const char* const kDeviceFailure = "Slave Device Failure";
const char* const kTimedOut = "Modbus Timed Out";
const char* const kErasedAndStopped = "Application space 1 is erased and its program is stopped.";
const char* const kPartlyWrittenAndStopped =
    "Application space 1 is partly written and its program is stopped.";
const char* const kKeptAndStarted =
    "Nothing was erased or written in application space 1; its program was started again.";

std::string Box(const char* failure, const char* state) {
    return std::string(failure) + "\n\n" + state;
}

// The erase requests of each loader, and the first data write and the length write.
const char* const kBlockErase = "fc=66,sub=0";
const char* const kRecordErase = "fc=21,file=256,record=0,length=1";
const char* const kBlockFirstWrite = "fc=66,sub=32,addr=4";
const char* const kRecordFirstWrite = "fc=21,file=256,record=1";
const char* const kBlockLength = "fc=66,sub=32,addr=0";
// The length write is the first one-word write to record 0 after the first data write.
const char* const kRecordLength = "after=fc:21/record:1,fc=21,file=256,record=0,length=1";
const char* const kStop = "fc=6,addr=32,value=65280";
const char* const kStart = "fc=6,addr=32,value=65535";

std::string With(const char* request, const std::string& kind) {
    return AfterThePreload(std::string(request) + "," + kind);
}

const std::string kGatewayDone = "do=doneexception,code=11";
const std::string kFailureDone = "do=doneexception,code=4";
const std::string kUnanswered = "do=noreply";
const std::string kGatewayRefused = "do=exception,code=11";
// Every request after the load's start (the second start after the preload's) goes unanswered.
const char* const kSilentAfterTheStart =
    "after=fc:6/addr:32/value:65535,after=fc:6/addr:32/value:65535,do=drop";
const char* const kMaybeErasedAndStopped =
    "Application space 1 may be erased and its program is stopped.";
const char* const kLoadedMaybeStopped =
    "Application space 1 holds the new program and its program may be stopped.";

const DoubtCase kDoubtCases[] = {
    // The erase was carried out: the space is empty and its program is not started on it.
    {"BlockEraseGateway", Loader::kBlockWrite, With(kBlockErase, kGatewayDone), 0,
     Box(kGateway, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    {"BlockEraseDeviceFailure", Loader::kBlockWrite, With(kBlockErase, kFailureDone), 0,
     Box(kDeviceFailure, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    {"BlockEraseTimedOut", Loader::kBlockWrite, With(kBlockErase, kUnanswered), 0,
     Box(kTimedOut, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    {"RecordEraseGateway", Loader::kFileRecord, With(kRecordErase, kGatewayDone), 0,
     Box(kGateway, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    {"RecordEraseDeviceFailure", Loader::kFileRecord, With(kRecordErase, kFailureDone), 0,
     Box(kDeviceFailure, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    {"RecordEraseTimedOut", Loader::kFileRecord, With(kRecordErase, kUnanswered), 0,
     Box(kTimedOut, kErasedAndStopped), 0x00, DoubtCase::Space::kErased},
    // A block write carried out and refused: the space holds words of the new program.
    {"BlockWriteGateway", Loader::kBlockWrite, With(kBlockFirstWrite, kGatewayDone), 0,
     Box(kGateway, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    {"BlockWriteDeviceFailure", Loader::kBlockWrite, With(kBlockFirstWrite, kFailureDone), 0,
     Box(kDeviceFailure, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    {"BlockWriteTimedOut", Loader::kBlockWrite, With(kBlockFirstWrite, kUnanswered), 0,
     Box(kTimedOut, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    {"RecordWriteGateway", Loader::kFileRecord, With(kRecordFirstWrite, kGatewayDone), 0,
     Box(kGateway, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    {"RecordWriteDeviceFailure", Loader::kFileRecord, With(kRecordFirstWrite, kFailureDone), 0,
     Box(kDeviceFailure, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    {"RecordWriteTimedOut", Loader::kFileRecord, With(kRecordFirstWrite, kUnanswered), 0,
     Box(kTimedOut, kPartlyWrittenAndStopped), 0x00, DoubtCase::Space::kPartlyWritten},
    // The length write carried out: the space reads back the new program, which is started.
    {"BlockLengthGateway", Loader::kBlockWrite, With(kBlockLength, kGatewayDone), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"BlockLengthDeviceFailure", Loader::kBlockWrite, With(kBlockLength, kFailureDone), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"BlockLengthTimedOut", Loader::kBlockWrite, With(kBlockLength, kUnanswered), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"RecordLengthGateway", Loader::kFileRecord,
     AfterThePreload(kRecordLength + ("," + kGatewayDone)), 1, "", 0xFF, DoubtCase::Space::kLoaded},
    {"RecordLengthDeviceFailure", Loader::kFileRecord,
     AfterThePreload(kRecordLength + ("," + kFailureDone)), 1, "", 0xFF, DoubtCase::Space::kLoaded},
    {"RecordLengthTimedOut", Loader::kFileRecord,
     AfterThePreload(kRecordLength + ("," + kUnanswered)), 1, "", 0xFF, DoubtCase::Space::kLoaded},
    // The start at the end carried out: the program runs, the load succeeded.
    {"BlockStartGateway", Loader::kBlockWrite, With(kStart, kGatewayDone), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"BlockStartDeviceFailure", Loader::kBlockWrite, With(kStart, kFailureDone), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"BlockStartTimedOut", Loader::kBlockWrite, With(kStart, kUnanswered), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"RecordStartGateway", Loader::kFileRecord, With(kStart, kGatewayDone), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    {"RecordStartTimedOut", Loader::kFileRecord, With(kStart, kUnanswered), 1, "", 0xFF,
     DoubtCase::Space::kLoaded},
    // A module without auto start gets the start through its run byte alone: the same.
    {"NotEquippedStartGateway",
     Loader::kBlockWrite,
     With(kStart, kGatewayDone),
     1,
     "",
     0xFF,
     DoubtCase::Space::kLoaded,
     {"--no-autostart"}},
    // The stop carried out: nothing was erased, so the program is started again.
    {"BlockStopGateway", Loader::kBlockWrite, With(kStop, kGatewayDone), 0,
     Box(kGateway, kKeptAndStarted), 0xFF, DoubtCase::Space::kKept},
    {"RecordStopDeviceFailure", Loader::kFileRecord, With(kStop, kFailureDone), 0,
     Box(kDeviceFailure, kKeptAndStarted), 0xFF, DoubtCase::Space::kKept},
    {"BlockStopTimedOut", Loader::kBlockWrite, With(kStop, kUnanswered), 0,
     Box(kTimedOut, kKeptAndStarted), 0xFF, DoubtCase::Space::kKept},
    // An erase answered and not carried out (a protected module), its check unanswered: the
    // space may still hold its program, which is not started on a space that may be empty.
    {"BlockEraseCheckUnanswered",
     Loader::kBlockWrite,
     With(kBlockErase, "do=fake"),
     0,
     Box(kTimedOut, kMaybeErasedAndStopped),
     0x00,
     DoubtCase::Space::kKept,
     {"--fault", AfterThePreload("after=fc:66/sub:0,fc=66,sub=48,do=noreply")}},
    {"RecordEraseCheckUnanswered",
     Loader::kFileRecord,
     With(kRecordErase, "do=fake"),
     0,
     Box(kTimedOut, kMaybeErasedAndStopped),
     0x00,
     DoubtCase::Space::kKept,
     {"--fault", AfterThePreload("after=fc:21/record:0,fc=20,do=noreply")}},
    // The start carried out unanswered, and the module silent from then on: the run byte was
    // never read back, so the program may run.
    {"BlockStartCheckUnanswered",
     Loader::kBlockWrite,
     With(kStart, kUnanswered),
     0,
     Box(kTimedOut, kLoadedMaybeStopped),
     0xFF,
     DoubtCase::Space::kLoaded,
     {"--fault", kSilentAfterTheStart}},
    {"RecordStartCheckUnanswered",
     Loader::kFileRecord,
     With(kStart, kUnanswered),
     0,
     Box(kTimedOut, kLoadedMaybeStopped),
     0xFF,
     DoubtCase::Space::kLoaded,
     {"--fault", kSilentAfterTheStart}},
    {"NotEquippedStartCheckUnanswered",
     Loader::kBlockWrite,
     With(kStart, kUnanswered),
     0,
     "WARNING: Module not equipped for Auto Start.\nThe start of the program went unanswered "
     "(Modbus Timed Out): check whether it runs.\n\n" +
         std::string(kLoadedMaybeStopped),
     0xFF,
     DoubtCase::Space::kLoaded,
     {"--no-autostart", "--fault", kSilentAfterTheStart}},
    // The stop carried out, the start again too, and then the module fell silent.
    {"StartAgainCheckUnanswered",
     Loader::kBlockWrite,
     With(kStop, kGatewayDone),
     0,
     Box(kGateway,
         "Nothing was erased or written in application space 1; its program may not have been "
         "started again (Modbus Timed Out)."),
     0xFF,
     DoubtCase::Space::kKept,
     {"--fault", With(kStart, kUnanswered), "--fault", kSilentAfterTheStart}},
    // The length read back after the length write answered with a gateway's exception: "may".
    {"BlockLengthReadBackGateway", Loader::kBlockWrite,
     AfterThePreload("after=fc:66/sub:32/addr:0,fc=66,sub=48," + kGatewayRefused), 0,
     Box(kGateway, "Application space 1 may hold the new program and its program is stopped."),
     0x00, DoubtCase::Space::kLoaded},
    // Busy and Gateway Path Unavailable say the request was not carried out: nothing changed.
    {"BlockEraseBusy", Loader::kBlockWrite, With(kBlockErase, "do=exception,code=6"), 0,
     Box("Slave Device Busy", kKeptAndStarted), 0xFF, DoubtCase::Space::kKept},
    {"BlockEraseGatewayPath", Loader::kBlockWrite, With(kBlockErase, "do=exception,code=10"), 0,
     Box("Gateway Path Unavailable", kKeptAndStarted), 0xFF, DoubtCase::Space::kKept},
};

class DoubtTest : public ReadBackTest, public ::testing::WithParamInterface<DoubtCase> {};

TEST_P(DoubtTest, BoxAndRunStateAgreeWithTheModule) {
    const DoubtCase& c = GetParam();
    std::vector<std::string> module = {"--status-polls", "0", "--fault", c.fault};
    module.insert(module.end(), c.module.begin(), c.module.end());
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, module));
    const int from = Preload();
    LoadOptionsForLoader(c.loader, 1);
    loader_test::LogCapture log;

    EXPECT_EQ(RunLoad(), c.result) << Transcript();

    bool hit = false;
    for (const auto& request : Requests(from)) {
        hit = hit || request.fields.count("fault") != 0;
    }
    EXPECT_TRUE(hit) << "the fault met the load";
    const std::vector<std::string> boxes =
        c.box.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{MessageBoxLine("VEXIM Error", c.box, "OK")};
    EXPECT_EQ(TranscriptLines("msgbox"), boxes) << Transcript();
    if (c.result == 1) {
        const std::string words = c.loader == Loader::kBlockWrite ? "22" : "21";
        EXPECT_EQ(TranscriptLines("status").back().rfind(
                      "status \"" + words + " words loaded successfully.", 0),
                  0u);
    } else {
        EXPECT_NE(log.Text().find(c.box.substr(c.box.find("\n\n") + 2)), std::string::npos)
            << log.Text();
    }
    ASSERT_TRUE(sim_->stop());
    krtsim::StateDump dump = Dump();
    EXPECT_EQ(dump.holding(kRunRegister) & 0xFF, c.runByte);
    const std::vector<uint16_t> flash = dump.channelFlash(1);
    const size_t firstWord = c.loader == Loader::kBlockWrite ? 2 : 1;
    switch (c.space) {
        case DoubtCase::Space::kKept:
            EXPECT_EQ(flash, before_);
            break;
        case DoubtCase::Space::kErased:
            EXPECT_TRUE(AllErased(flash));
            break;
        case DoubtCase::Space::kPartlyWritten:
            EXPECT_EQ(flash[0], 0xFFFF) << "no length";
            EXPECT_EQ(flash[firstWord], 0x2000) << "the first block went in";
            break;
        case DoubtCase::Space::kLoaded:
            EXPECT_EQ(flash[firstWord - 1], c.loader == Loader::kBlockWrite ? 22 : 21);
            EXPECT_EQ(flash[firstWord], 0x2000);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubtTest, ::testing::ValuesIn(kDoubtCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A module without the block read (Illegal Function to 0x42 sub 0x30) is loaded by the block
// write without reading its space back, as the download itself never needs that read; so is F1
// or F2 on a module that refuses the read there for any reason, and any channel loaded without
// the erase, as before it was ever made.

struct BlockReadRefusal {
    const char* name;
    int16_t channel;
    int code;
    bool erase = true;  // off: the first block read is the one after the length write
};

void PrintTo(const BlockReadRefusal& c, std::ostream* out) {
    *out << c.name;
}

class BlockReadRefusedTest : public ReadBackTest,
                             public ::testing::WithParamInterface<BlockReadRefusal> {};

TEST_P(BlockReadRefusedTest, ModuleIsLoadedWithoutTheRead) {
    const BlockReadRefusal& c = GetParam();
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp,
                            {"--status-polls", "0", "--fault",
                             "fc=66,sub=0x30,do=exception,code=" + std::to_string(c.code)}));
    LoadOptionsForLoader(Loader::kBlockWrite, c.channel);
    loadOptions.eraseFlash = c.erase ? 1 : 0;

    EXPECT_EQ(RunLoad(Answers(Loader::kBlockWrite, c.channel)), 1) << Transcript();

    for (const std::string& box : TranscriptLines("msgbox")) {
        EXPECT_EQ(box.find("VEXIM Error"), std::string::npos) << box;
    }
    krtsim::StateDump dump = Dump();
    const std::vector<uint16_t> flash = dump.channelFlash(c.channel);
    EXPECT_EQ(flash[2], 0x2000) << "the program is in place";
    if (c.channel == 1) {
        EXPECT_EQ(TranscriptLines("status").back(), "status \"22 words loaded successfully.\"");
        EXPECT_EQ(flash[1], 22);
        EXPECT_EQ(dump.holding(kRunRegister) & 0xFF, 0xFF) << "the program runs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BlockReadRefusedTest,
    ::testing::Values(BlockReadRefusal{"Channel1IllegalFunction", 1, 1},
                      BlockReadRefusal{"F1IllegalFunction", 10, 1},
                      BlockReadRefusal{"F2IllegalDataAddress", 11, 2},
                      BlockReadRefusal{"Channel1WithoutErase", 1, 1, false},
                      BlockReadRefusal{"F1WithoutErase", 10, 1, false},
                      BlockReadRefusal{"F2IllegalDataAddressWithoutErase", 11, 2, false},
                      BlockReadRefusal{"Channel1IllegalDataAddressWithoutErase", 1, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another refusal of the block read is a failure as before: the module has the function.
TEST_F(ReadBackTest, BlockReadRefusedForAnotherReasonFails) {
    ASSERT_TRUE(StartModule(krtsim::Framing::Tcp, {"--status-polls", "0", "--fault",
                                                   "fc=66,sub=0x30,do=exception,code=2"}));
    LoadOptionsForLoader(Loader::kBlockWrite, 1);

    EXPECT_EQ(RunLoad(), 0) << Transcript();

    const auto boxes = TranscriptLines("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << Transcript();
    EXPECT_EQ(boxes[0].rfind("msgbox \"VEXIM Error\" \"Illegal Data Address", 0), 0u) << boxes[0];
    EXPECT_EQ(Dump().channelFlash(1)[1], 0xFFFF) << "nothing was written";
}

}  // namespace
