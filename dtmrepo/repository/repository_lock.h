#pragma once

// The wait for the repository's lock while another program changes it. The wait runs on a
// clock that a test can replace, so that a test of the wait advances time instead of sleeping
// through it, and can tell that the wait ran.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_lock.h"

namespace dtmrepo {

// How long a change waits for another program's before it says the repository is busy, and
// how often it tries again meanwhile.
inline constexpr int repositoryLockWaitMilliseconds = 5000;
inline constexpr int repositoryLockRetryMilliseconds = 50;

struct LockWaitClock {
    std::function<uint64_t()> now;                // milliseconds, never going back
    std::function<void(int milliseconds)> pause;  // lets that much time pass
};

// The system's clock: platform::TickCount64 and a sleep.
LockWaitClock systemLockWaitClock();

// Replaces the clock of every later wait; the system's clock again after
// `setLockWaitClock(systemLockWaitClock())`.
void setLockWaitClock(LockWaitClock clock);

// The lock on `lockFile` (a name in the system's code page), tried until it is held, cannot be
// made, or the wait has passed on the clock (`result` Busy).
std::unique_ptr<platform::FileLock> acquireRepositoryLock(const std::string& lockFile,
                                                          platform::FileLock::Result& result);

}  // namespace dtmrepo
