// Waits of the DVD-VR writer on the suite's clock: a test that installs a faster clock runs the
// writer's pauses of seconds in milliseconds.
#pragma once

#include <cstdint>

namespace Velmora {
class LSignalEvent;
}

namespace VRClock {

// Milliseconds on the suite's monotonic clock.
uint64_t Now();
// Waits until `event` is active or `milliseconds` have passed on the suite's clock; true when the
// event was active (at once for an active event, also with 0 ms).
bool WaitFor(Velmora::LSignalEvent& event, uint32_t milliseconds);
// Pauses the calling thread for `milliseconds` on the suite's clock.
void Sleep(uint32_t milliseconds);

} // namespace VRClock
