// TBrushSolid: a colour blended into a rectangular region, row by row.
#include "TBaseU/TBrushSolid.h"

#include "StraightAlpha.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRegion.h"

#include <algorithm>
#include <cstring>
#include <vector>

TBASEU_ROW_LOOP bool TBrushSolid::FillRegion(TImage* image, const TRegion& region, int fillMode) const {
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
    if (alpha == 0 || left >= right || top >= bottom) {
        return true; // Mix at alpha 0 keeps every byte
    }
    const auto count = static_cast<size_t>(right - left) * static_cast<size_t>(bytes);
    const unsigned channels[4] = {blue, green, red, 255};
    if (alpha == 255) {
        // Mix at alpha 255 gives the colour's bytes: the row is laid out once and copied.
        std::vector<uint8_t> row(count);
        for (size_t i = 0; i < count; ++i) {
            row[i] = static_cast<uint8_t>(channels[i % static_cast<size_t>(bytes)]);
        }
        for (int y = top; y < bottom; ++y) {
            std::memcpy(image->GetLine(y) + static_cast<size_t>(left) * bytes, row.data(), count);
        }
        return true;
    }
    // The colour's share of every byte of a row, laid out once.
    std::vector<uint16_t> weighted(count);
    for (size_t i = 0; i < count; ++i) {
        weighted[i] = static_cast<uint16_t>(channels[i % static_cast<size_t>(bytes)] * alpha + 127);
    }
    for (int y = top; y < bottom; ++y) {
        TBaseUDetail::MixBytesWeighted(image->GetLine(y) + static_cast<size_t>(left) * bytes, weighted.data(),
                                       count, alpha);
    }
    return true;
}
