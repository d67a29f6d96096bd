// Waits on the process clock.
#include "ProcessClockWait.h"

#include "os/Clock.h"
#include "os/Event.h"

#include <algorithm>

namespace Velmora {
namespace {

// The longest real pause between two looks at the clock: a test clock may run far ahead of real time.
constexpr uint64_t kSliceMs = 10;

} // namespace

bool WaitOnProcessClock(Os::Event& event, uint64_t deadline) {
    for (;;) {
        const uint64_t now = Os::MonotonicMilliseconds();
        const uint32_t slice =
            now >= deadline ? 0 : static_cast<uint32_t>(std::min(deadline - now, kSliceMs));
        if (event.Wait(slice) == Os::WaitStatus::Signalled) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
    }
}

} // namespace Velmora
