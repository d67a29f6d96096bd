// Waits of the DVD-VR writer on the suite's clock.
#include "VRClock.h"

#include "CoreKit/LSignalEvent.h"
#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace VRClock {
namespace {

// The longest real pause between two looks at the clock. The suite's clock may run faster than
// the real one (tests), so a wait never sleeps its whole span at once.
constexpr uint64_t kSliceMs = 20;

template <class Pause> bool WaitUntil(uint32_t milliseconds, Pause pause) {
    const uint64_t deadline = Now() + milliseconds;
    for (;;) {
        const uint64_t now = Now();
        if (now >= deadline) {
            return false;
        }
        if (pause(static_cast<uint32_t>(std::min(deadline - now, kSliceMs)))) {
            return true;
        }
    }
}

} // namespace

uint64_t Now() { return Velmora::Os::MonotonicMilliseconds(); }

bool WaitFor(Velmora::LSignalEvent& event, uint32_t milliseconds) {
    if (event.IsActive()) {
        return true;
    }
    return WaitUntil(milliseconds, [&event](uint32_t slice) { return event.WaitByTimeout(slice); });
}

void Sleep(uint32_t milliseconds) {
    WaitUntil(milliseconds, [](uint32_t slice) {
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        return false;
    });
}

} // namespace VRClock
