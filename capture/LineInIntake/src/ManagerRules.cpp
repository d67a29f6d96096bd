// The manager's device-independent rules.
#include "ManagerRules.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "os/Clock.h"
#include "os/Event.h"

#include <exception>
#include <limits>

namespace Velmora {

// Scales a recording length to a single-layer disc and bounds the waits for device events. For
// instance, 120 minutes on twice the single-layer capacity become 60.
bool ScaleToSingleLayer(int32_t minutes, uint64_t capacity, int32_t& scaled) {
    if (capacity == 0) {
        return false;
    }
    // Unsigned 64-bit arithmetic; a product past 64 bits (no real length) divides first.
    const uint64_t length = static_cast<uint32_t>(minutes);
    uint64_t product = 0;
    const uint64_t quotient = __builtin_mul_overflow(length, kSingleLayerCapacity, &product)
                                  ? length / capacity * kSingleLayerCapacity
                                  : product / capacity;
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // The result stays within 1 and the largest int32: 1 minute on a double capacity truncates to
    // 0 and is raised to 1.
    scaled = quotient == 0 ? 1 : static_cast<int32_t>(quotient > limit ? limit : quotient);
    return true;
}

uint32_t OpenResultTimeoutMs() {
    uint32_t timeout = 30000;
    try {
        LRegistry registry(LString(u"Velmora\\LineInIntake"));
        unsigned long number = 0;
        // Zero or an out-of-range number leaves the default in force, just as a missing value
        // does.
        if (registry.Load(LString(u"OpenResultTimeout"), number) && number > 0 && number <= 0xFFFFFFFEul) {
            timeout = static_cast<uint32_t>(number);
        }
    } catch (const std::exception&) {
        // no settings key: the default holds
    }
    return timeout;
}

bool WaitOnOsClock(Os::Event& event, uint32_t timeoutMs) {
    constexpr uint32_t kLookMs = 10;
    const uint64_t start = Os::MonotonicMilliseconds();
    // The event is looked at before the clock, so even a timeout of 0 gives it one look of 10 ms.
    do {
        if (event.Wait(kLookMs) == Os::WaitStatus::Signalled) {
            return true;
        }
    } while (Os::MonotonicMilliseconds() - start < timeoutMs);
    return false;
}

} // namespace Velmora
