#pragma once

#include <cstdint>

// The clock that request deadlines are measured on. Connections use the tick count; a test
// hands its own so that it advances time to expire a request instead of waiting for it, and so
// that a request it keeps can only expire when the test says time has passed.
class ModbusClock {
  public:
    // Milliseconds since an arbitrary start, monotonic and never wrapping.
    virtual uint64_t NowMs() = 0;

  protected:
    ~ModbusClock() = default;
};

// The tick count (platform::TickCount64): every connection's clock unless it is given another.
ModbusClock& TickCountClock();
