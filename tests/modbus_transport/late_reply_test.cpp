// A serial line carries no transaction id: a reply that comes after its request expired reaches
// the master while the next request waits. It must not be taken for that request's answer (a
// stop that answers late would fail the restart read that follows it as "Invalid Response"): a
// frame that cannot answer the request in flight is passed over, and the request waits on for
// its own answer. The request's own exception is still its answer.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "modbus/modbus_ascii.h"
#include "modbus/modbus_rtu.h"
#include "modbus/modbus_status.h"
#include "tests/modbus/manual_clock.h"
#include "tests/modbus_transport/connection_helpers.h"
#include "tests/modbus_transport/scripted_peer.h"

namespace {

constexpr uint32_t kTimeoutMs = 400;
constexpr int kPeerWaitMs = 2000;
constexpr uint16_t kUnit = 1;

using Request = std::function<int32_t(ModBus&, uint16_t* values)>;

// A request and the PDU it sends.
struct Sent {
    Request request;
    Bytes pdu;
};

// The run register's stop, then its read: the pair a load sends around a stop reply that comes
// late.
const Sent kStop{[](ModBus& m, uint16_t*) { return m.WriteRegister(kTimeoutMs, kUnit, 3, 0); },
                 {kUnit, 0x06, 0x00, 0x03, 0x00, 0x00}};
const Sent kReadRun{
    [](ModBus& m, uint16_t* v) { return m.ReadHoldingRegisters(kTimeoutMs, kUnit, 1, 3, v); },
    {kUnit, 0x03, 0x00, 0x03, 0x00, 0x01}};
const Bytes kRunAnswer = RegisterReply(kUnit, 3, {0x0101});
const Sent kStart{
    [](ModBus& m, uint16_t*) { return m.WriteRegister(kTimeoutMs, kUnit, 3, 0x0100); },
    {kUnit, 0x06, 0x00, 0x03, 0x01, 0x00}};
const Sent kReadThree{
    [](ModBus& m, uint16_t* v) { return m.ReadHoldingRegisters(kTimeoutMs, kUnit, 3, 0, v); },
    {kUnit, 0x03, 0x00, 0x00, 0x00, 0x03}};
const Sent kReadTwo{
    [](ModBus& m, uint16_t* v) { return m.ReadHoldingRegisters(kTimeoutMs, kUnit, 2, 37, v); },
    {kUnit, 0x03, 0x00, 0x25, 0x00, 0x02}};
const Sent kReadRunOfUnit2{
    [](ModBus& m, uint16_t* v) { return m.ReadHoldingRegisters(kTimeoutMs, 2, 1, 3, v); },
    {2, 0x03, 0x00, 0x03, 0x00, 0x01}};
const Sent kErase{[](ModBus& m, uint16_t*) { return m.ExtCommand(0, kTimeoutMs, kUnit, 1); },
                  {kUnit, 0x42, 0x01}};
const Sent kReadSpaceSize{[](ModBus& m, uint16_t* v) {
                              uint32_t size = 0;
                              const int32_t result = m.ExtRead32(kTimeoutMs, kUnit, 1, &size);
                              if (result >= 0)
                                  v[0] = static_cast<uint16_t>(size);
                              return result;
                          },
                          {kUnit, 0x42, 0x11}};
const Sent kBlockReadOne{
    [](ModBus& m, uint16_t* v) { return m.ExtReadBlock(kTimeoutMs, kUnit, 1, 0, 1, v); },
    {kUnit, 0x42, 0x31, 0x00, 0x00, 0x00, 0x00, 0x01}};
const Sent kBlockReadTwo{
    [](ModBus& m, uint16_t* v) { return m.ExtReadBlock(kTimeoutMs, kUnit, 1, 0, 2, v); },
    {kUnit, 0x42, 0x31, 0x00, 0x00, 0x00, 0x00, 0x02}};

struct LateReplyCase {
    const char* name;
    Sent expired;     // the request whose answer comes late
    Bytes lateReply;  // what the line then carries while the next request waits
    Sent next;
    Bytes answer;  // the next request's own answer, which comes after the late one
    int32_t result;
    uint16_t value;  // the first value the next request stores, when it reads
    // RTU drops the bytes of another unit as line noise before they make a frame: alone they
    // leave the line silent.
    bool rtuNoise = false;
};

// clang-format off
const LateReplyCase kCases[] = {
    {"StopEchoBeforeTheRunRead", kStop, kStop.pdu, kReadRun, kRunAnswer, 1, 0x0101},
    {"ExceptionToTheStopBeforeTheRunRead", kStop, {kUnit, 0x86, 0x04}, kReadRun, kRunAnswer, 1,
     0x0101},
    {"ReadOfThreeRegistersBeforeAReadOfOne", kReadThree,
     RegisterReply(kUnit, 3, {0x1111, 0x2222, 0x3333}), kReadRun, kRunAnswer, 1, 0x0101},
    {"ReadOfOneRegisterBeforeAReadOfTwo", kReadRun, RegisterReply(kUnit, 3, {0x0000}), kReadTwo,
     RegisterReply(kUnit, 3, {0x1234, 0xBEEF}), 2, 0x1234},
    {"AnotherUnitsAnswerToTheSameRead", kReadRunOfUnit2, RegisterReply(2, 3, {0x0000}), kReadRun,
     kRunAnswer, 1, 0x0101, true},
    {"WriteEchoOfAnotherValue", kStart, kStart.pdu, kStop, kStop.pdu, 0, 0xA5A5},
    {"EraseReplyBeforeTheSpaceRead", kErase, {kUnit, 0x42, 0x01}, kReadSpaceSize,
     {kUnit, 0x42, 0x11, 0x00, 0x00, 0x40, 0x00}, 1, 0x4000},
    {"BlockReadOfOtherSizeBeforeABlockRead", kBlockReadOne, {kUnit, 0x42, 0x31, 0x01, 0x00, 0x07},
     kBlockReadTwo, {kUnit, 0x42, 0x31, 0x02, 0x00, 0x98, 0x76, 0x54}, 2, 0x0098},
    // The next request's own exception answers it, after the late frame as before it.
    {"ExceptionToTheRunReadAnswersIt", kStop, kStop.pdu, kReadRun, {kUnit, 0x83, 0x02},
     -(kUnit << 16 | kModbusIllegalDataAddress), 0xA5A5},
};
// clang-format on

void PrintTo(const LateReplyCase& c, std::ostream* out) {
    *out << c.name;
}

// One serial framing's master on a pty whose far end the test plays.
class SerialLink {
  public:
    explicit SerialLink(bool ascii) : ascii_(ascii) {
        if (ascii) {
            master_.reset(new ModBusAscii(peer_.SlavePath().c_str(), 19200, 2, 7, 0));
        } else {
            master_.reset(new ModBusRTU(peer_.SlavePath().c_str(), 19200, 0, 8, 0));
        }
        EXPECT_TRUE(master_->IsOpen()) << master_->GetErrorText();
        master_->UseClock(clock_);
    }
    ModBus& Master() { return *master_; }
    ManualClock& Clock() { return clock_; }
    Bytes Framed(const Bytes& pdu) const { return ascii_ ? AsciiFrame(pdu) : RtuFrame(pdu); }
    // Takes the request the master sent, which must be `pdu` framed.
    void ExpectRequest(const Bytes& pdu) {
        const Bytes framed = Framed(pdu);
        EXPECT_EQ(
            ascii_ ? peer_.ReadUntil('\n', kPeerWaitMs) : peer_.Read(framed.size(), kPeerWaitMs),
            framed);
    }
    // Writes the reply framed and waits until the master has read it.
    void Reply(const Bytes& pdu) { Send(Framed(pdu)); }
    // Writes bytes as they are and waits until the master has read them.
    void Send(const Bytes& bytes) {
        peer_.Write(bytes);
        EXPECT_TRUE(peer_.WaitUntilTaken(kPeerWaitMs)) << "the master did not read the bytes";
    }

  private:
    bool ascii_;
    ManualClock clock_;  // outlives the master, which reads it
    PtyPeer peer_;
    ConnectionPtr<ModBus> master_;
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<bool, LateReplyCase>>& info) {
    return std::string(std::get<0>(info.param) ? "Ascii_" : "Rtu_") + std::get<1>(info.param).name;
}

class LateReply : public ::testing::TestWithParam<std::tuple<bool, LateReplyCase>> {};

TEST_P(LateReply, IsPassedOverAndTheNextRequestTakesItsOwnAnswer) {
    const auto& [ascii, c] = GetParam();
    SerialLink link(ascii);
    uint16_t values[4] = {0xA5A5, 0xA5A5, 0xA5A5, 0xA5A5};

    auto expired =
        std::async(std::launch::async, [&] { return c.expired.request(link.Master(), values); });
    link.ExpectRequest(c.expired.pdu);
    EXPECT_EQ(StatusOf(ExpireUnlessAnswered(expired, link.Clock(), kTimeoutMs)), kModbusTimedOut);

    auto next =
        std::async(std::launch::async, [&] { return c.next.request(link.Master(), values); });
    link.ExpectRequest(c.next.pdu);
    link.Reply(c.lateReply);
    // Idle ticks run after the master read the late frame; the request must still wait. Its time
    // never passes: only its own answer can end it.
    ASSERT_TRUE(link.Clock().WaitForReadings(2)) << "the master ran no idle tick within 5 s";
    EXPECT_FALSE(IsReady(next)) << "the late frame was taken for the answer";
    link.Reply(c.answer);
    EXPECT_EQ(AwaitResult(next, link.Clock()), c.result);
    EXPECT_EQ(values[0], c.value);
}

// A frame that answers no request is all the line carries: the request ends at its time-out,
// not before, and says that the line answered wrongly rather than not at all.
TEST_P(LateReply, AloneEndsTheRequestAtItsTimeOutAsAnInvalidResponse) {
    const auto& [ascii, c] = GetParam();
    SerialLink link(ascii);
    uint16_t values[4] = {0xA5A5, 0xA5A5, 0xA5A5, 0xA5A5};
    auto next =
        std::async(std::launch::async, [&] { return c.next.request(link.Master(), values); });
    link.ExpectRequest(c.next.pdu);
    link.Reply(c.lateReply);
    link.Clock().Advance(kTimeoutMs - 1);
    ASSERT_TRUE(link.Clock().WaitForReadings(2)) << "the master ran no idle tick within 5 s";
    EXPECT_FALSE(IsReady(next)) << "ended before its time-out";
    link.Clock().Advance(1);
    EXPECT_EQ(StatusOf(AwaitResult(next, link.Clock())),
              !ascii && c.rtuNoise ? kModbusTimedOut : kModbusInvalidResponse);
    EXPECT_EQ(values[0], 0xA5A5);
}

// The late frame comes in two reads with the next request's idle ticks between them, and a noise
// byte (a unit address and a ":" that begin nothing) comes before the request's own answer: the
// halves make no answer and the noise does not hide the one that follows it.
TEST_P(LateReply, SplitOverTwoReadsAndFollowedByNoiseIsPassedOverAlike) {
    const auto& [ascii, c] = GetParam();
    if (!ascii && c.rtuNoise) {
        GTEST_SKIP() << "RTU drops another unit's bytes before they make a frame";
    }
    SerialLink link(ascii);
    uint16_t values[4] = {0xA5A5, 0xA5A5, 0xA5A5, 0xA5A5};
    auto next =
        std::async(std::launch::async, [&] { return c.next.request(link.Master(), values); });
    link.ExpectRequest(c.next.pdu);
    const Bytes late = link.Framed(c.lateReply);
    const auto half = late.begin() + static_cast<std::ptrdiff_t>(late.size() / 2);
    link.Send(Bytes(late.begin(), half));
    ASSERT_TRUE(link.Clock().WaitForReadings(2)) << "the master ran no idle tick within 5 s";
    link.Send(Bytes(half, late.end()));
    ASSERT_TRUE(link.Clock().WaitForReadings(2)) << "the master ran no idle tick within 5 s";
    EXPECT_FALSE(IsReady(next)) << "the late frame was taken for the answer";
    Bytes answer = link.Framed(c.answer);
    answer.insert(answer.begin(), ascii ? uint8_t{':'} : uint8_t{kUnit});
    link.Send(answer);
    EXPECT_EQ(AwaitResult(next, link.Clock()), c.result);
    EXPECT_EQ(values[0], c.value);
}

INSTANTIATE_TEST_SUITE_P(Framings, LateReply,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kCases)),
                         CaseName);

}  // namespace
