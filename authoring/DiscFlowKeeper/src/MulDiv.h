// Multiply then divide, as the estimates have always rounded.
#pragma once

#include <cstdint>

namespace Velmora {

// number × numerator / denominator with a 64-bit product, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

} // namespace Velmora
