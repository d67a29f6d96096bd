// The clock a test steps by hand in place of the kernel's, so a 60-second rule runs in milliseconds.
#pragma once

#include "os/Clock.h"

#include <atomic>
#include <cstdint>

namespace Velmora::Os {

// A test's clock: answers NowMilliseconds as the test sets it.
using TestClock = ClockSource;

// A test clock that moves only when the test advances it; starts well above zero.
class SteppedTestClock : public TestClock {
public:
    uint64_t NowMilliseconds() override { return m_now.load(); }
    void Advance(uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<uint64_t> m_now{1000000};
};

// Installs `clock` (not owned) for the whole process; nullptr returns to the kernel's clocks.
inline void SetTestClock(TestClock* clock) {
    SetClockSource(clock);
}

} // namespace Velmora::Os
