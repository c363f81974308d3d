#pragma once

// A clock for the connections of a test against krtsim. Time stands still while
// the module answers, so no answer comes too late however loaded the machine is. When krtsim
// withholds an answer (a drop or no-reply fault, a request for another unit), the clock passes
// the request's time-out as soon as the connection waits for it, so that the load goes on at
// once instead of after a real wait.

#include <atomic>
#include <string>
#include <thread>

#include "tests/modbus/manual_clock.h"

namespace krtsim {

class WithheldAnswerClock {
  public:
    // Follows the request log at `logPath` from its start.
    explicit WithheldAnswerClock(std::string logPath);
    ~WithheldAnswerClock();
    WithheldAnswerClock(const WithheldAnswerClock&) = delete;
    WithheldAnswerClock& operator=(const WithheldAnswerClock&) = delete;

    ModbusClock& clock() { return clock_; }

  private:
    // Requests logged since the last call whose answer krtsim withholds.
    int NewWithheldRequests();
    void Drive();

    ManualClock clock_;
    std::string logPath_;
    std::streamoff readTo_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread driver_;
};

}  // namespace krtsim
