// TBrushSolid: a colour blended into a rectangular region, row by row.
#include "TBaseU/TBrushSolid.h"

#include "StraightAlpha.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRegion.h"

#include <algorithm>

bool TBrushSolid::FillRegion(TImage* image, const TRegion& region, int fillMode) const {
    if (image == nullptr || !image->IsValid() || (fillMode != 1 && fillMode != 2)) {
        return false;
    }
    const int bits = image->GetBitCount();
    if (bits != 24 && bits != 32) {
        return false;
    }
    const int bytes = bits / 8;
    const TRect& r = region.GetRect();
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, image->GetWidth());
    const int bottom = std::min(r.bottom, image->GetHeight());
    const unsigned red = m_colour & 0xFF;
    const unsigned green = (m_colour >> 8) & 0xFF;
    const unsigned blue = (m_colour >> 16) & 0xFF;
    const unsigned alpha = m_colour >> 24;
    for (int y = top; y < bottom; ++y) {
        uint8_t* out = image->GetLine(y) + static_cast<size_t>(left) * bytes;
        for (int x = left; x < right; ++x, out += bytes) {
            TBaseUDetail::MixPixel(out, bytes, blue, green, red, alpha);
        }
    }
    return true;
}
