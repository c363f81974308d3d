#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>

#include "modbus/modbus_clock.h"

// A clock that stands still until the test advances it: a request expires when the test says
// its time has passed, never because the machine was slow. It counts how often it is read, so
// a test can wait for the connection's idle ticks, each of which reads it to check deadlines.
class ManualClock final : public ModbusClock {
  public:
    // Starts far from zero, as a machine's tick count does; a test may start it anywhere, past
    // what 32 bits can count among others.
    explicit ManualClock(uint64_t start = 1'000'000) : now_(start) {}

    uint64_t NowMs() override {
        std::lock_guard<std::mutex> guard(mutex_);
        ++readings_;
        changed_.notify_all();
        return now_;
    }

    void Advance(uint64_t ms) {
        std::lock_guard<std::mutex> guard(mutex_);
        now_ += ms;
    }

    int64_t Readings() {
        std::lock_guard<std::mutex> guard(mutex_);
        return readings_;
    }

    // Waits until the clock was read `count` times after this call; false when it was not
    // within the limit. Only the idle ticks read it while no request is being sent.
    bool WaitForReadings(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> guard(mutex_);
        const int64_t target = readings_ + count;
        return changed_.wait_for(guard, limit, [&] { return readings_ >= target; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t now_;
    int64_t readings_ = 0;
};

inline bool IsReady(std::future<int32_t>& result) {
    return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

// The result of a synchronous request that should end now, on a connection that measures its
// deadlines on `clock`. One that has not ended within the limit fails the test, and the clock
// is moved far ahead so that the request expires and the test can end.
inline int32_t AwaitResult(std::future<int32_t>& result, ManualClock& clock,
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    if (result.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the request did not end within " << limit.count() << " ms";
        clock.Advance(uint64_t{1} << 40);
    }
    return result.get();
}

// For a request whose answer, if any, the connection has already received: waits until the
// request has ended or two idle ticks have looked at it (the first may have begun before the
// answer was read), then lets its time-out pass. An answer it took has completed the request;
// anything else leaves it to expire.
inline int32_t ExpireUnlessAnswered(std::future<int32_t>& result, ManualClock& clock,
                                    uint32_t timeoutMs) {
    const int64_t from = clock.Readings();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!IsReady(result) && clock.Readings() < from + 2) {
        if (std::chrono::steady_clock::now() >= until) {
            ADD_FAILURE() << "the connection ran no idle tick within 5 s";
            break;
        }
        result.wait_for(std::chrono::milliseconds(2));
    }
    clock.Advance(timeoutMs);
    return AwaitResult(result, clock);
}
