/*
 * Checks that the platform tick counter advances with wall time, and that TickReached treats a
 * deadline as reached even when the 32-bit counter has wrapped past zero.
 */
#include "platform/tick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TickTest, AdvancesWithTime) {
    const uint32_t start = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unsigned subtraction gives the true elapsed ticks even if the counter wrapped between the
    // two reads.
    const uint32_t elapsed = platform::TickCount() - start;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(TickTest, ReachedIsSafeAcrossTheWrap) {
    struct Case {
        uint32_t now, deadline;
        bool reached;
    };
    // For example, now 5 is 21 ticks past deadline 0xFFFFFFF0 modulo 2^32, so it counts as
    // reached.
    const Case cases[] = {
        {100, 100, true},       {99, 100, false},        {101, 100, true},
        {5, 0xFFFFFFF0u, true}, {0xFFFFFFF0u, 5, false}, {0x7FFFFFFFu, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TickReached(c.now, c.deadline), c.reached)
            << c.now << " " << c.deadline;
    }
}
