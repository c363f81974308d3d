// The request pool, the one-at-a-time send queue, time-outs and collection.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/modbus/manual_clock.h"
#include "tests/modbus/test_transport.h"

namespace {

using std::chrono::milliseconds;

// Sixty seconds, so requests in tests that never advance a clock end only by their reply.
constexpr uint32_t kLongTimeout = 60000;

// Never answers: requests end by time-out or by a reply the test delivers.
std::optional<Bytes> Silent(const Bytes&) {
    return std::nullopt;
}

// Returns the request unchanged, which is the reply a write of one register expects.
std::optional<Bytes> EchoWrite(const Bytes& pdu) {
    return pdu;
}

// Owns a transport for one test and closes it however the test ends.
struct OpenTransport {
    // The destructor closes the transport even when an ASSERT leaves the test early.
    explicit OpenTransport(TestTransport::Responder responder = {}, ModbusClock* clock = nullptr)
        : transport(TestTransport::Open(std::move(responder), clock)) {}
    ~OpenTransport() { transport->Close(); }
    TestTransport* operator->() const { return transport; }
    TestTransport* transport;
};

// The unit goes in the high half and the status in the low 16 bits, negated: -((1 << 16) | 2) is
// -65538, and (255 << 16) | 18 is 16711698.
TEST(Results, KnownAnswers) {
    EXPECT_EQ(ModbusFailure(1, 2), -65538);
    EXPECT_EQ(ModbusFailure(255, 18), -16711698);
    // A unit with its top bit set must still give a negative result.
    EXPECT_LT(ModbusFailure(0x8001, 1), 0);
}

TEST(Results, ExceptionFromUnit1NamesTheFault) {
    // Function 3 with its top bit set, 0x83, is an exception reply, here with code 2.
    OpenTransport t([](const Bytes&) { return std::optional<Bytes>(Bytes{1, 0x83, 2}); });
    uint16_t value = 0;
    EXPECT_EQ(t->ReadHoldingRegisters(kLongTimeout, 1, 1, 0, &value), -65538);
    EXPECT_EQ(t->GetErrorText(), "Illegal Data Address");
}

TEST(Results, SuccessAndUnknownStatusKeepThePreviousErrorText) {
    OpenTransport t([](const Bytes& pdu) -> std::optional<Bytes> {
        if (pdu[1] == 0x2B) {
            return Bytes{pdu[0], 0x2B, 0};  // a function this master cannot decode: 35
        }
        // pdu[3] is the register address's low byte, so a write to address 1 gets exception 3 and
        // a write to any other address is echoed.
        return pdu[3] == 0x01 ? Bytes{pdu[0], 0x86, 3} : pdu;
    });
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 1, 1, 0), -((1 << 16) | 3));
    EXPECT_EQ(t->GetErrorText(), "Illegal Data Value");
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 1, 2, 0), 0);
    EXPECT_EQ(t->RawRequest(kLongTimeout, 1, 0x2B, 0, 0, nullptr), -((1 << 16) | 35));
    EXPECT_EQ(t->GetErrorText(), "Illegal Data Value");
}

// The clock reaches 0 and then 149 ms with two idle ticks at each step and no expiry. One more
// millisecond reaches the 150 ms deadline, and the request fails as unit 255, status 18. A single
// receive reset follows the time-out.
TEST(Timeouts, ExpireWhenTheirTimeHasPassedNotBefore) {
    ManualClock clock;
    OpenTransport t(Silent, &clock);
    constexpr uint32_t kTimeout = 150;
    auto result =
        std::async(std::launch::async, [&] { return t->WriteRegister(kTimeout, 255, 1, 1); });
    ASSERT_TRUE(t->WaitForSent(1)) << "the request was never sent";
    // Idle ticks that each checked the deadline run while its time has not yet passed.
    for (const uint64_t step : {0u, kTimeout - 1}) {
        clock.Advance(step);
        ASSERT_TRUE(t->WaitForIdleTicks(2)) << "the I/O thread ran no idle tick within 5 s";
        EXPECT_FALSE(IsReady(result)) << "expired " << kTimeout - step << " ms early";
    }
    clock.Advance(1);
    EXPECT_EQ(AwaitResult(result, clock), -16711698);
    EXPECT_EQ(t->GetErrorText(), "Modbus Timed Out");
    EXPECT_EQ(t->ResetCount(), 1);
}

// The clock counts milliseconds in 64 bits: after 49.7 days a 32-bit tick count wraps, and a
// deadline kept in 32 bits would then lie in the past at once (sent just before the wrap) or
// never come (compared with a count that has wrapped).
TEST(Timeouts, ExpireOnTimeAcrossAndBeyondA32BitTickCount) {
    constexpr uint64_t kWrap = uint64_t{1} << 32;
    constexpr uint32_t kTimeout = 150;
    // The start times lie just before, exactly at and after a 32-bit wrap, including one where the
    // deadline itself lands on 2^32.
    for (const uint64_t start :
         {kWrap - 20, kWrap - kTimeout, kWrap, kWrap + 5, 3 * kWrap - 1, (uint64_t{1} << 40) + 7}) {
        ManualClock clock(start);
        OpenTransport t(Silent, &clock);
        auto result =
            std::async(std::launch::async, [&] { return t->WriteRegister(kTimeout, 255, 1, 1); });
        ASSERT_TRUE(t->WaitForSent(1)) << "the request was never sent";
        for (const uint64_t step : {0u, kTimeout - 1}) {
            clock.Advance(step);
            ASSERT_TRUE(t->WaitForIdleTicks(2)) << "the I/O thread ran no idle tick within 5 s";
            EXPECT_FALSE(IsReady(result))
                << "sent at " << start << ", expired " << kTimeout - step << " ms early";
        }
        clock.Advance(1);
        EXPECT_EQ(AwaitResult(result, clock, milliseconds(5000)), -16711698) << "sent at " << start;
    }
}

TEST(Timeouts, LateReplyChangesNothing) {
    ManualClock clock;
    OpenTransport t(Silent, &clock);
    uint16_t value = 0xFFFF;
    auto expired = std::async(std::launch::async,
                              [&] { return t->ReadHoldingRegisters(20, 1, 1, 0, &value); });
    ASSERT_TRUE(t->WaitForSent(1)) << "the request was never sent";
    clock.Advance(20);
    // After 20 ms the read fails with status 18, and its tag marks the reply that later arrives
    // late.
    EXPECT_EQ(AwaitResult(expired, clock), -((1 << 16) | 18));
    const int32_t lateTag = t->Sent().at(0).tag;

    // The next request is in flight when the stale reply turns up.
    CompletionEvent event;
    uint16_t next = 0;
    // Passing an event makes the call return a reference at or above kFirstReference at once
    // instead of waiting.
    const int32_t reference = t->ReadHoldingRegisters(kLongTimeout, 1, 1, 0, &next, &event);
    ASSERT_GE(reference, ModBus::kFirstReference);
    ASSERT_TRUE(t->WaitForSent(2));
    // The stale tag belongs to no pending request, so this reply must neither complete the new
    // read nor write into the expired read's `value`.
    t->Deliver(lateTag, Bytes{1, 3, 2, 0x12, 0x34});
    ASSERT_TRUE(t->WaitForIdleTicks(2)) << "the I/O thread ran no idle tick within 5 s";
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(value, 0xFFFF);

    t->Deliver(t->Sent().at(1).tag, Bytes{1, 3, 2, 0x56, 0x78});
    event.Wait();
    uint32_t out = 0;
    // `out` then holds unit 1 in the high half and status 0 in the low half.
    EXPECT_EQ(t->ReleaseTransaction(reference, out), 1);
    EXPECT_EQ(out, 1u << 16);
    EXPECT_EQ(next, 0x5678);
}

TEST(Timeouts, TimeOutsOf2To31MillisecondsAndMoreDoNotExpireAtOnce) {
    // Each time-out is checked at 0 ms and again at timeout - 1 ms; for 0xFFFFFFFF that is
    // 4294967294 ms. Widening to 64 bits keeps that step exact.
    for (const uint32_t timeout : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        ManualClock clock;
        OpenTransport t(Silent, &clock);
        CompletionEvent event;
        uint16_t value = 0;
        const int32_t reference = t->ReadHoldingRegisters(timeout, 1, 1, 0, &value, &event);
        ASSERT_GE(reference, ModBus::kFirstReference);
        ASSERT_TRUE(t->WaitForSent(1)) << "the request was never sent";
        // Idle ticks check the deadline at once and again when all but the last millisecond of
        // the time-out has passed; none may expire the request.
        for (const uint64_t step : {uint64_t{0}, uint64_t{timeout} - 1}) {
            clock.Advance(step);
            ASSERT_TRUE(t->WaitForIdleTicks(2)) << "the I/O thread ran no idle tick within 5 s";
            EXPECT_FALSE(event.IsSet()) << timeout << " expired " << timeout - step << " ms early";
        }
        t->Deliver(t->Sent().at(0).tag, Bytes{1, 3, 2, 0x56, 0x78});
        ASSERT_TRUE(event.WaitFor(milliseconds(5000))) << "the reply was not taken within 5 s";
        uint32_t out = 0;
        EXPECT_EQ(t->ReleaseTransaction(reference, out), 1) << timeout;
        EXPECT_EQ(out, 1u << 16) << timeout;
        EXPECT_EQ(value, 0x5678) << timeout;
    }
}

// With every pool record taken, a call with an event gets kModbusQueueFull back, and a waiting
// call fails as unit 3, status 16.
TEST(Pool, SeventeenthOutstandingRequestIsRefused) {
    OpenTransport t(Silent);
    CompletionEvent event;
    for (int i = 0; i < ModBus::kPoolSize; ++i) {
        EXPECT_GE(t->WriteRegister(kLongTimeout, 1, 0, 0, &event), ModBus::kFirstReference);
    }
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 1, 0, 0, &event), kModbusQueueFull);
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 3, 0, 0), -((3 << 16) | 16));
    EXPECT_EQ(t->Sent().size(), 1u);  // one in flight, the rest wait their turn
}

// Three times the pool size in waiting writes succeeds only if each collected record returns to
// the pool.
TEST(Pool, CollectedRecordsAreReused) {
    OpenTransport t(EchoWrite);
    for (int i = 0; i < 3 * ModBus::kPoolSize; ++i) {
        ASSERT_EQ(t->WriteRegister(kLongTimeout, 1, static_cast<uint16_t>(i), 1), 0) << i;
    }
}

TEST(Pool, QueueRequestTakesExactly256Bytes) {
    OpenTransport t(Silent);
    CompletionEvent event;
    uint8_t pdu[257] = {1, 0x11};
    // 257 bytes is refused as oversize, while 256 is accepted and sent at its full length.
    EXPECT_EQ(t->QueueRequest(kLongTimeout, 1, 257, pdu, nullptr, 0, &event, 0),
              kModbusCommandOverSize);
    EXPECT_GE(t->QueueRequest(kLongTimeout, 1, 256, pdu, nullptr, 0, &event, 0),
              ModBus::kFirstReference);
    ASSERT_TRUE(t->WaitForSent(1));
    EXPECT_EQ(t->Sent().at(0).pdu.size(), 256u);
}

TEST(SendQueue, SecondRequestWaitsForTheFirst) {
    OpenTransport t(Silent);
    CompletionEvent first, second;
    const int32_t a = t->WriteRegister(kLongTimeout, 1, 10, 1, &first);
    const int32_t b = t->WriteRegister(kLongTimeout, 1, 11, 2, &second);
    ASSERT_TRUE(t->WaitForSent(1));
    // Two idle ticks pass with the second request still unsent: only one frame is in flight at a
    // time.
    ASSERT_TRUE(t->WaitForIdleTicks(2)) << "the I/O thread ran no idle tick within 5 s";
    EXPECT_EQ(t->Sent().size(), 1u);

    t->Deliver(t->Sent().at(0).tag, Bytes{1, 6, 0, 10, 0, 1});
    first.Wait();
    ASSERT_TRUE(t->WaitForSent(2));
    EXPECT_EQ(t->Sent().at(1).pdu, (Bytes{1, 6, 0, 11, 0, 2}));
    EXPECT_FALSE(second.IsSet());

    uint32_t out = 0;
    // Collecting the answered write returns 0 with unit 1, status 0. The unanswered one returns -1
    // with kModbusPending. A second collection, or an unknown reference such as 7, returns -1.
    EXPECT_EQ(t->ReleaseTransaction(a, out), 0);
    EXPECT_EQ(out, 1u << 16);
    EXPECT_EQ(t->ReleaseTransaction(b, out), -1);
    EXPECT_EQ(out & 0xFFFF, static_cast<uint32_t>(kModbusPending));
    EXPECT_EQ(t->ReleaseTransaction(a, out), -1);  // already collected
    EXPECT_EQ(out & 0xFFFF, static_cast<uint32_t>(kModbusGeneralFault));
    EXPECT_EQ(t->ReleaseTransaction(7, out), -1);
}

TEST(SendQueue, RefusedFrameCompletesAtOnceAndKeepsTheStreamText) {
    OpenTransport t(EchoWrite);
    t->SetErrorText("Port closed by the stream");
    // The refusal completes the write at once with status 39 for unit 2. The error text set by the
    // stream is not replaced.
    t->FailSends(-kModbusOutputBufferFull);
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 2, 1, 1), -((2 << 16) | 39));
    EXPECT_EQ(t->GetErrorText(), "Port closed by the stream");
    EXPECT_TRUE(t->Sent().empty());
}

TEST(SendQueue, ManyRoundTripsFromTheIoThread) {
    // The reply echoes the requested address bytes as the register value, so reading address i
    // yields i.
    OpenTransport t([](const Bytes& pdu) {
        return std::optional<Bytes>(Bytes{pdu[0], 3, 2, pdu[2], pdu[3]});
    });
    for (uint16_t i = 0; i < 2000; ++i) {
        uint16_t value = 0;
        ASSERT_EQ(t->ReadHoldingRegisters(kLongTimeout, 1, 1, i, &value), 1);
        ASSERT_EQ(value, i);
    }
}

TEST(Close, BaseCloseReleasesTheCoreOnceAndRefusesLaterRequests) {
    OpenTransport t(EchoWrite);
    CompletionEvent event;
    EXPECT_GE(t->WriteRegister(kLongTimeout, 1, 0, 0, &event), ModBus::kFirstReference);
    // A second base Close must have no effect. Later requests fail with status 16, and the
    // fixture's destructor closes once more.
    t->ModBus::Close();
    t->ModBus::Close();
    EXPECT_EQ(t->WriteRegister(kLongTimeout, 1, 0, 0), -((1 << 16) | 16));
}

}  // namespace
