// The share of a recording that carries bilingual audio (audio mode 2), from the times at which its
// audio mode changes, and the threshold above which a recording counts as bilingual.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>
#include <vector>

namespace Velmora {

struct AudioModeChange {
    uint64_t time = 0; // in the unit of the duration
    int32_t mode = 0;
};

// The percentage (integer, 64-bit intermediates) of `duration` spent in mode 2. A change to the mode
// already current is passed over; a change not later than the span start only changes the mode; the
// stretch after the last change counts up to `duration` only when that is later. 0 for a duration 0.
UTILITY_API int BilingualShare(const std::vector<AudioModeChange>& changes, uint64_t duration);

// The setting "BilingualThreshold" (DWORD) of "Kovo Corporation\Reelcraft 2\2.4\VideoCapsule", else
// "\BilingualThreshold" there, each user first, then machine; 20 when neither can be read.
UTILITY_API int BilingualThreshold();

} // namespace Velmora
