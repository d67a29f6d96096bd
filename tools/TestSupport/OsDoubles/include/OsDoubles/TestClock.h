// The clock a test steps by hand in place of the kernel's, so a 60-second rule runs in milliseconds.
#pragma once

#include "os/Clock.h"

namespace Velmora::Os {

// A test's clock: answers NowMilliseconds as the test sets it.
using TestClock = ClockSource;

// Installs `clock` (not owned) for the whole process; nullptr returns to the kernel's clocks.
inline void SetTestClock(TestClock* clock) {
    SetClockSource(clock);
}

} // namespace Velmora::Os
