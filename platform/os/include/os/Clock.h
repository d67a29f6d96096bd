// Tick count, thread ids and the replaceable clock that long waits and periodic checks read.
#pragma once

#include "os/OsExport.h"

#include <cstdint>

namespace Velmora::Os {

// Milliseconds since the system started (CLOCK_BOOTTIME), modulo 2^32, as Win32's GetTickCount.
// Answers the test clock instead while one is installed.
OS_API uint32_t GetTickCount();

// Milliseconds on a monotonic clock, 64 bits, for time-outs. Answers the test clock while installed.
OS_API uint64_t MonotonicMilliseconds();

// The kernel's id of the calling thread (gettid).
OS_API uint32_t CurrentThreadId();

// A clock that tests install in place of the system's, so a 60-second rule runs in milliseconds.
class OS_API TestClock {
public:
    virtual ~TestClock();
    virtual uint64_t NowMilliseconds() = 0;
};

// Installs `clock` (not owned) for the whole process; nullptr returns to the system clock.
OS_API void SetTestClock(TestClock* clock);
// True while a test clock is installed: waits for a time on it cannot sleep until that time (the
// clock moves when its owner moves it), so they look again at short intervals.
OS_API bool IsTestClockInstalled();

} // namespace Velmora::Os
