#pragma once

#include <atomic>
#include <cstdint>

#include "modbus/modbus_clock.h"

// A clock that stands still until the test advances it: a request expires when the test says
// its time has passed, never because the machine was slow.
class ManualClock final : public ModbusClock {
  public:
    uint64_t NowMs() override { return now_.load(); }
    void Advance(uint64_t ms) { now_ += ms; }

  private:
    // Starts far from zero, as a machine's tick count does.
    std::atomic<uint64_t> now_{1'000'000};
};
