/*
 * Tries the repository's lock file once at a time on a clock kept in one static, which
 * setLockWaitClock overwrites and each later wait reads, pausing 50 milliseconds between tries
 * until the lock is held, the try fails otherwise, or 5000 milliseconds pass.
 */
#include "dtmrepo/repository/repository_lock.h"

#include <chrono>
#include <thread>

#include "platform/tick.h"

namespace dtmrepo {

namespace {

LockWaitClock& currentClock() {
    // Made on first use, so a clock set before any wait replaces it.
    static LockWaitClock clock = systemLockWaitClock();
    return clock;
}

}  // namespace

LockWaitClock systemLockWaitClock() {
    return {[] { return platform::TickCount64(); },
            [](int milliseconds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            }};
}

void setLockWaitClock(LockWaitClock clock) {
    currentClock() = std::move(clock);
}

std::unique_ptr<platform::FileLock> acquireRepositoryLock(const std::string& lockFile,
                                                          platform::FileLock::Result& result) {
    const LockWaitClock& clock = currentClock();
    const uint64_t deadline = clock.now() + repositoryLockWaitMilliseconds;
    for (;;) {
        // One try, no wait of its own: the waiting is done here, on the clock.
        auto lock = platform::FileLock::Acquire(lockFile, result);
        // Busy past the deadline returns the last try's lock with result still Busy.
        if (result != platform::FileLock::Result::Busy || clock.now() >= deadline) {
            return lock;
        }
        clock.pause(repositoryLockRetryMilliseconds);
    }
}

}  // namespace dtmrepo
