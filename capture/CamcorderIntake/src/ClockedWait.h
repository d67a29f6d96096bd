// Waits whose time-outs count on the process clock (Os::MonotonicMilliseconds), which a test replaces
// with one it steps by hand: a 15-second wait then ends as soon as the test moves the clock on.
#pragma once

#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Velmora {

// The longest real pause between two looks at an installed clock source, which moves as its owner
// moves it, not with real time.
constexpr uint64_t kCamcorderClockSliceMs = 5;

// Waits on `changed` (with `hold` locked) until `done` holds or `milliseconds` passed on the process
// clock; answers `done`.
template <class Done>
bool WaitOnProcessClock(std::condition_variable& changed, std::unique_lock<std::mutex>& hold,
                        uint64_t milliseconds, Done done) {
    const uint64_t due = Os::MonotonicMilliseconds() + milliseconds;
    for (;;) {
        if (done()) {
            return true;
        }
        const uint64_t now = Os::MonotonicMilliseconds();
        if (now >= due) {
            return false;
        }
        uint64_t left = due - now;
        if (Os::IsClockSourceInstalled()) {
            left = std::min(left, kCamcorderClockSliceMs);
        }
        changed.wait_for(hold, std::chrono::milliseconds(left));
    }
}

} // namespace Velmora
