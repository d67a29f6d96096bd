// Aspect fitting.
#include "ReelcraftPages/FitSizeToBox.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace {

// A side from the ratio: single precision, rounded to the nearest (ties to even), below 2 made 1.
int32_t RoundedSide(long double value) {
    const auto side = static_cast<int32_t>(std::nearbyint(static_cast<float>(value)));
    return side < 2 ? 1 : side;
}

} // namespace

bool FitSizeToBox(int32_t aspectWidth, int32_t aspectHeight, int32_t boxWidth, int32_t boxHeight,
                  int32_t& outWidth, int32_t& outHeight) {
    outWidth = 0;
    outHeight = 0;
    if (aspectHeight == 0 || boxHeight == 0) {
        return false;
    }
    const long double ratio = static_cast<long double>(aspectWidth) / aspectHeight;
    const long double box = static_cast<long double>(boxWidth) / boxHeight;
    if (ratio > box) {
        outWidth = std::max(boxWidth, 1);
        outHeight = RoundedSide(boxWidth / ratio);
    } else {
        outHeight = std::max(boxHeight, 1);
        outWidth = RoundedSide(ratio * static_cast<float>(boxHeight));
    }
    return true;
}

} // namespace Velmora
