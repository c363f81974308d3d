/*
 * Stands in for a serial or TCP stream in core tests. SendFrame records each PDU under the stream
 * lock and, when a responder is set, queues its reply with the frame's tag. The I/O thread wakes
 * on a stop, on a queued reply, or after 5 ms. On each wake it feeds the queued replies to
 * ProcessResponse and then runs CheckTimeouts, both outside the lock, and counts ticks begun and
 * done so tests can wait on them. Close stops and joins that thread before it releases the core
 * and deletes the object.
 */
#include "tests/modbus/test_transport.h"

namespace {

// The serial I/O threads tick every 100 ms; a shorter tick keeps time-out tests tight.
constexpr auto kIdleTick = std::chrono::milliseconds(5);

}  // namespace

TestTransport::TestTransport(Responder responder) : responder_(std::move(responder)) {}

// The clock is installed before the I/O thread exists, so no CheckTimeouts call can run before
// deadlines are measured on the given clock.
TestTransport* TestTransport::Open(Responder responder, ModbusClock* clock) {
    auto* transport = new TestTransport(std::move(responder));
    if (clock != nullptr) {
        transport->UseClock(*clock);
    }
    // Started last, as the real streams do, so no reply reaches a half-built object.
    transport->io_ = std::thread([transport] { transport->IoLoop(); });
    return transport;
}

// The thread is joined before ModBus::Close, so no ProcessResponse or CheckTimeouts call can
// overlap the core's release. After `delete this` the caller's pointer is dangling.
void TestTransport::Close() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    io_.join();
    ModBus::Close();
    delete this;
}

std::string TestTransport::GetErrorText() {
    std::lock_guard<std::mutex> guard(mutex_);
    return errorText_;
}

void TestTransport::SetErrorText(std::string_view text) {
    std::lock_guard<std::mutex> guard(mutex_);
    errorText_ = text;
}

void TestTransport::ResetReceive() {
    std::lock_guard<std::mutex> guard(mutex_);
    ++resets_;
}

// A refusal set by FailSends is returned before a tag is taken or the frame recorded, so refused
// sends leave Sent() empty and tags unchanged. The responder runs under the lock, and its reply is
// queued in the same locked step that records the frame.
int32_t TestTransport::SendFrame(int32_t pduLength, const uint8_t* pdu, uint8_t noResponse) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (streamError_ < 0) {
        return streamError_;
    }
    const int32_t tag = nextTag_++;
    Bytes frame(pdu, pdu + pduLength);
    if (responder_) {
        if (std::optional<Bytes> reply = responder_(frame)) {
            inbox_.emplace_back(tag, std::move(*reply));
        }
    }
    sent_.push_back({tag, std::move(frame), noResponse});
    changed_.notify_all();
    return tag;
}

void TestTransport::FailSends(int32_t streamError) {
    std::lock_guard<std::mutex> guard(mutex_);
    streamError_ = streamError;
}

void TestTransport::Deliver(int32_t tag, Bytes reply) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        inbox_.emplace_back(tag, std::move(reply));
    }
    changed_.notify_all();
}

std::vector<TestTransport::SentFrame> TestTransport::Sent() {
    std::lock_guard<std::mutex> guard(mutex_);
    return sent_;
}

bool TestTransport::WaitForSent(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, limit, [&] { return sent_.size() >= count; });
}

int32_t TestTransport::ResetCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return resets_;
}

// The target counts from ticks begun, not done, so a tick already under way does not count. For
// example, with 10 begun, 9 done and count 2, it waits for done to reach 12, which is ticks 11 and
// 12.
bool TestTransport::WaitForIdleTicks(int count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(mutex_);
    const int64_t target = idleTicksBegun_ + count;
    return changed_.wait_for(guard, limit, [&] { return idleTicksDone_ >= target; });
}

void TestTransport::IoLoop() {
    std::unique_lock<std::mutex> guard(mutex_);
    while (!stopping_) {
        // Every pass is one tick, whether a reply, a stop or the 5 ms time-out woke it.
        changed_.wait_for(guard, kIdleTick, [this] { return stopping_ || !inbox_.empty(); });
        std::deque<std::pair<int32_t, Bytes>> replies;
        // Swapping empties the inbox while the lock is still held, so replies that Deliver adds
        // during the unlocked part wait for the next tick.
        replies.swap(inbox_);
        ++idleTicksBegun_;
        // The core takes its lock and then this one: never call in while holding ours.
        guard.unlock();
        for (const auto& [tag, reply] : replies) {
            ProcessResponse(tag, static_cast<int32_t>(reply.size()), reply.data());
        }
        CheckTimeouts();
        guard.lock();
        // Done is counted only after CheckTimeouts returned, so a waiter woken here knows every
        // deadline was checked against the clock as it then stood.
        ++idleTicksDone_;
        changed_.notify_all();
    }
}

// Sent() is copied before Close, which deletes the transport.
int32_t RunRequest(const std::function<int32_t(ModBus&)>& request,
                   const TestTransport::Responder& responder,
                   std::vector<TestTransport::SentFrame>* sent) {
    TestTransport* transport = TestTransport::Open(responder);
    const int32_t result = request(*transport);
    if (sent != nullptr) {
        *sent = transport->Sent();
    }
    transport->Close();
    return result;
}
