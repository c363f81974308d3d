/*
 * Supplies the tick-count clock that a connection uses unless UseClock gives it another.
 */
#include "modbus/modbus_clock.h"

#include "platform/tick.h"

namespace {

class TickCountSource final : public ModbusClock {
  public:
    uint64_t NowMs() override { return platform::TickCount64(); }
};

}  // namespace

ModbusClock& TickCountClock() {
    static TickCountSource clock;
    return clock;
}
