// Widening of 16-bit and 24-bit pictures to 32 bits with an opaque alpha, in place.
#pragma once

#include <cstdint>

class TImage;

namespace Velmora {

// The failure code of the conversions (E_FAIL).
inline constexpr int32_t PICTURE_CONVERSION_FAILED = static_cast<int32_t>(0x80004005u);

// Each replaces `picture` by its 32-bit form (blue, green, red, alpha 255), keeping its attributes, and
// returns 0; a null or invalid picture gives PICTURE_CONVERSION_FAILED and stays as it was. 5-bit
// channels become (c << 3) | (c >> 2), the 6-bit green (g << 2) | (g >> 4). The caller chooses the
// conversion by the picture's format; each also reads any other format correctly.
int32_t ConvertRgb555ToRgb32(TImage* picture);
int32_t ConvertRgb565ToRgb32(TImage* picture);
int32_t ConvertRgb24ToRgb32(TImage* picture);

} // namespace Velmora
