// Waits on the process clock.
#include "ProcessClockWait.h"

#include "os/Clock.h"
#include "os/Event.h"

#include <algorithm>

namespace Velmora {
namespace {

// The longest real pause between two looks at an installed clock source, which moves as its owner
// moves it, not with real time.
constexpr uint64_t kClockSourceSliceMs = 10;

} // namespace

bool WaitOnProcessClock(Os::Event& event, uint64_t deadline) {
    for (;;) {
        const uint64_t now = Os::MonotonicMilliseconds();
        uint64_t left = now >= deadline ? 0 : deadline - now;
        if (Os::IsClockSourceInstalled()) {
            left = std::min(left, kClockSourceSliceMs);
        }
        const auto slice = static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX - 1));
        if (event.Wait(slice) == Os::WaitStatus::Signalled) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
    }
}

} // namespace Velmora
