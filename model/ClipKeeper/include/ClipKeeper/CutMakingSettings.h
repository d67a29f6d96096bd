// The registry values that shape cut making, the piece length and the bilingual threshold, and the
// bilingual test. The workflow core's estimates use them too, so that they cut as the movie manager will.
#pragma once

#include "ClipKeeper/ClipKeeperExport.h"

#include <cstdint>

namespace Velmora {

class LVideoSource;
class LVideoTimeSpan;

// Milliseconds of one divided piece: "CutDivideInterval" of the machine's General key; 600000 when
// it cannot be read or is 0 (a piece of no length would never reach the end of a movie).
CLIPKEEPER_API uint32_t ReadCutDivideIntervalMs();

// The least bilingual share of a movie in percent: "\BilingualThreshold" of the VideoCapsule key,
// user first, then machine; 20 when it cannot be read.
CLIPKEEPER_API unsigned long ReadBilingualThreshold();

// Whether at least "\BilingualThreshold" percent of the span plays in a bilingual audio mode (or
// the movie is marked bilingual).
CLIPKEEPER_API bool IsBilingual(const LVideoSource& movie, const LVideoTimeSpan& span);

} // namespace Velmora
