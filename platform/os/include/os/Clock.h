// Tick count, thread ids and the clock source that long waits and periodic checks read.
#pragma once

#include "os/OsExport.h"

#include <cstdint>

namespace Velmora::Os {

// Milliseconds since the system started (CLOCK_BOOTTIME), modulo 2^32, as Win32's GetTickCount.
// Answers the installed clock source instead while there is one.
OS_API uint32_t GetTickCount();

// Milliseconds on a monotonic clock, 64 bits, for time-outs. Answers the installed clock source while
// there is one.
OS_API uint64_t MonotonicMilliseconds();

// The kernel's id of the calling thread (gettid).
OS_API uint32_t CurrentThreadId();

// A clock in place of the kernel's, for the tick count and the monotonic milliseconds alike: one
// that is stepped by hand runs a 60-second rule in milliseconds. Called from any thread.
class OS_API ClockSource {
public:
    virtual ~ClockSource();
    virtual uint64_t NowMilliseconds() = 0;
};

// Installs `source` (not owned, outliving its installation) for the whole process; nullptr returns to
// the kernel's clocks.
OS_API void SetClockSource(ClockSource* source);
// True while a clock source is installed: a wait for a time on it cannot sleep until that time (the
// source moves as its owner moves it), so it looks again at short intervals.
OS_API bool IsClockSourceInstalled();

} // namespace Velmora::Os
