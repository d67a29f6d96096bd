// Laying Cairo's pixels onto pictures, row by row.
#include "CairoPixels.h"

#include "StraightAlpha.h"
#include "TBaseU/TImage.h"

#include <algorithm>
#include <cstring>

namespace TBaseUDetail {

namespace {

// The part of a w x h block at (x, y) that lies on the picture: first column and row in the block,
// and the count of each.
struct Span {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
};

// Clips the block at all four edges. Ten columns at x = -3 on a picture 5 wide give column = 3 and
// columns = min(10, 5 + 3) - 3 = 5. A block wholly outside gets a count of zero or less, so the
// callers' loops do not run.
Span OnPicture(const TImage& picture, int x, int y, int w, int h) {
    Span s;
    s.column = std::max(0, -x);
    s.row = std::max(0, -y);
    s.columns = std::min(w, picture.GetWidth() - x) - s.column;
    s.rows = std::min(h, picture.GetHeight() - y) - s.row;
    return s;
}

} // namespace

void LayMask(TImage& picture, int x, int y, const uint8_t* mask, int w, int h, int stride, uint32_t colour) {
    const int bits = picture.GetBitCount();
    // Any other depth leaves the picture unchanged, without a report to the caller.
    if (!picture.IsValid() || (bits != 24 && bits != 32)) {
        return;
    }
    const int bytes = bits / 8;
    // The colour has red in its lowest byte while pixels store blue first, so the calls below pass
    // the channels in reverse.
    const unsigned red = colour & 0xFF;
    const unsigned green = (colour >> 8) & 0xFF;
    const unsigned blue = (colour >> 16) & 0xFF;
    const unsigned alpha = colour >> 24;
    const Span s = OnPicture(picture, x, y, w, h);
    for (int j = s.row; j < s.row + s.rows; ++j) {
        const uint8_t* in = mask + static_cast<size_t>(j) * stride + s.column;
        uint8_t* out = picture.GetLine(y + j) + static_cast<size_t>(x + s.column) * bytes;
        for (int i = 0; i < s.columns; ++i, ++in, out += bytes) {
            // Adding 127 rounds to the nearest value: alpha 128 at coverage 129 gives (16512 +
            // 127) / 255 = 65, where plain division would give 64.
            const unsigned a = (alpha * *in + 127) / 255;
            if (bytes == 4) {
                OverPixel(out, blue, green, red, a);
            } else {
                MixPixel(out, bytes, blue, green, red, a);
            }
        }
    }
}

void LayPremultiplied(TImage& picture, int x, int y, const uint8_t* pixels, int w, int h, int stride) {
    if (!picture.IsValid() || picture.GetBitCount() != 32) {
        return;
    }
    const Span s = OnPicture(picture, x, y, w, h);
    for (int j = s.row; j < s.row + s.rows; ++j) {
        const uint8_t* in = pixels + static_cast<size_t>(j) * stride + static_cast<size_t>(s.column) * 4;
        uint8_t* out = picture.GetLine(y + j) + static_cast<size_t>(x + s.column) * 4;
        for (int i = 0; i < s.columns; ++i, in += 4, out += 4) {
            uint32_t word = 0;
            // Copying the word needs no aligned row, and the shifts then find the channels
            // whatever the byte order of the machine.
            std::memcpy(&word, in, 4);
            const unsigned a = word >> 24;
            // A fully transparent pixel adds nothing, and no straight colour can be recovered from
            // it, as that takes a division by alpha.
            if (a == 0) {
                continue;
            }
            OverPixel(out, Unpremultiply(word & 0xFF, a), Unpremultiply((word >> 8) & 0xFF, a),
                      Unpremultiply((word >> 16) & 0xFF, a), a);
        }
    }
}

ColourParts SplitColour(uint32_t colour) {
    return ColourParts{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0,
                       (colour >> 24) / 255.0};
}

} // namespace TBaseUDetail
