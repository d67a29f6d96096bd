// The two registry values that shape cut making: the piece length and the bilingual threshold.
#pragma once

#include <cstdint>

namespace Velmora {

// Milliseconds of one divided piece: "CutDivideInterval" of the machine's General key; 600000 when
// it cannot be read or is 0 (a piece of no length would never reach the end of a movie).
uint32_t ReadCutDivideIntervalMs();

// The least bilingual share of a movie in percent: "\BilingualThreshold" of the VideoCapsule key,
// user first, then machine; 20 when it cannot be read.
unsigned long ReadBilingualThreshold();

} // namespace Velmora
