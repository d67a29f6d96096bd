// The largest size of an aspect inside a box, as the pages place 4:3 pictures.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include <cstdint>

namespace Velmora {

// The size of `aspectWidth` : `aspectHeight` that fills `boxWidth` x `boxHeight` on one side: the
// box's width when the aspect is wider than the box, else its height (at least 1), the other side
// from the ratio rounded to the nearest whole pixel (ties to even; below 2 it is 1). False, and
// 0 x 0, when the aspect's or the box's height is 0.
RLQPAGES_API bool FitSizeToBox(int32_t aspectWidth, int32_t aspectHeight, int32_t boxWidth, int32_t boxHeight,
                               int32_t& outWidth, int32_t& outHeight);

} // namespace Velmora
