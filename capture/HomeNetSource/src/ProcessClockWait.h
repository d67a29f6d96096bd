// Waits that count time on the process clock, which tests replace.
#pragma once

#include <cstdint>

namespace Velmora::Os {
class Event;
}

namespace Velmora {

// Waits until `event` is set or the process clock (Os::MonotonicMilliseconds) reaches `deadlineMs`:
// true when it was set. A deadline already passed only looks.
bool WaitOnProcessClock(Os::Event& event, uint64_t deadlineMs);

} // namespace Velmora
