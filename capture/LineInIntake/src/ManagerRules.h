// The manager's rules that need no device: the disc-capacity scaling of a recording length and the
// limit of the wait for a device's open result.
#pragma once

#include "LineInIntake/ILAnalogDeviceManager.h"

#include <cstdint>

namespace Velmora {

namespace Os {
class Event;
}

inline constexpr uint64_t kSingleLayerCapacity = ILAnalogDeviceManager::DVD_CAPACITY_SINGLE_LAYER;

// The length in minutes that asks of a single-layer disc what `minutes` asks of a disc of `capacity`
// bytes: minutes × single layer ÷ capacity, truncated, at least 1. False for capacity 0.
bool ScaleToSingleLayer(int32_t minutes, uint64_t capacity, int32_t& scaled);

// How long the bit-rate query waits for the open result: "OpenResultTimeout" of the registry key
// "Velmora\LineInIntake" in milliseconds when set and above 0, else 30000.
uint32_t OpenResultTimeoutMs();

// Waits for `event` at most `timeoutMs` as the process clock counts them (Os::MonotonicMilliseconds,
// which a test clock replaces), looking at the event in short real pauses: true when it was set.
bool WaitOnOsClock(Os::Event& event, uint32_t timeoutMs);

} // namespace Velmora
