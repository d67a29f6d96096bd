// Row conversion between every pixel format and 8-bit blue-green-red-alpha, for the effects and writers.
#pragma once

#include "TBaseU/TImage.h"

#include <cstdint>

namespace TBaseUDetail {

// True for formats whose fourth byte is alpha.
inline bool HasAlpha(TPixelFormat format) {
    return format == TPixelFormatARGB32;
}

// Writes row `row` of `image` as GetWidth() x 4 bytes blue, green, red, alpha (255 where the format has
// no alpha) into `bgra`.
void UnpackRow(const TImage& image, int row, uint8_t* bgra);
// Stores GetWidth() x 4 bytes of `bgra` into row `row` of `image`. Not for indexed pictures; grey takes
// the luminance. Bits the format does not hold (bit 15 of 5-5-5) are left as they were.
void PackRow(TImage& image, int row, const uint8_t* bgra);
// Makes `out` a copy of `image` in `format` (not indexed). False for an invalid image.
bool ConvertCopy(const TImage& image, TPixelFormat format, TImage& out);

} // namespace TBaseUDetail
