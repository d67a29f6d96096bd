// The shared picture filters.
#include "TransitionFramework/PictureFilters.h"

#include "CastDrawing.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRowLoop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmora {

// Filters that change a picture's pixels in place, apart from AverageImages, which writes to a
// separate output. A null or invalid picture is left alone. PixelBytes gives the size of a 24- or
// 32-bit pixel and 0 for other formats, which the mirror, blur and mosaic take as the sign to do
// nothing. The flip moves whole rows and so needs no pixel size, while the feathering first
// converts to 32 bits because it works on alpha alone.
int PixelBytes(const TImage& picture) {
    switch (picture.GetPixelFormat()) {
    case TPixelFormatRGB24:
        return 3;
    case TPixelFormatARGB32:
        return 4;
    default:
        return 0;
    }
}

// Swaps whole rows through a one-row buffer, so the pixel format does not matter. The middle row
// of an odd height stays: with 5 rows, 0 swaps with 4 and 1 with 3.
void FlipUpsideDown(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int height = picture->GetHeight();
    const auto rowBytes = static_cast<size_t>(picture->GetWidthBytes());
    std::vector<uint8_t> row(rowBytes);
    for (int i = 0; i < height / 2; ++i) {
        uint8_t* top = picture->GetLine(i);
        uint8_t* bottom = picture->GetLine(height - 1 - i);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
}

void MirrorLeftRight(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int bytes = PixelBytes(*picture);
    if (bytes == 0) {
        return;
    }
    const int width = picture->GetWidth();
    for (int y = 0; y < picture->GetHeight(); ++y) {
        uint8_t* line = picture->GetLine(y);
        for (int j = 0; j < width / 2; ++j) {
            // A pixel moves as one group of bytes, which keeps its channel order. Stopping at
            // width / 2 keeps the two ranges apart, as swap_ranges requires: at width 5 and 3
            // bytes, j = 0 swaps bytes 0-2 with 12-14.
            std::swap_ranges(line + j * bytes, line + (j + 1) * bytes, line + (width - 1 - j) * bytes);
        }
    }
}

// An invalid `out` is how the caller learns of failure: inputs that are invalid or differ in size
// or format, or a failed Create. `out` must be another object than `a` and `b`, because it is
// emptied before they are read.
void AverageImages(TImage& out, const TImage& a, const TImage& b) {
    out.Destroy();
    if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetPixelFormat() != b.GetPixelFormat()) {
        return;
    }
    const int bytes = a.GetBitCount() / 8;
    // Under three bytes a pixel, a byte is not one colour channel, so averaging bytes would not
    // average colours.
    if (bytes < 3 || !out.Create(a.GetWidth(), a.GetHeight(), a.GetPixelFormat())) {
        out.Destroy();
        return;
    }
    const int width = a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y) {
        const uint8_t* left = a.GetLine(y);
        const uint8_t* right = b.GetLine(y);
        uint8_t* target = out.GetLine(y);
        if (bytes == 3) {
            const auto rowBytes = static_cast<size_t>(width) * 3;
            for (size_t i = 0; i < rowBytes; ++i) {
                // The sum is an int, so 255 + 255 does not overflow; halving rounds down, 10 and
                // 13 giving 11.
                target[i] = static_cast<uint8_t>((left[i] + right[i]) >> 1);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int at = x * bytes;
            for (int k = 0; k < 3; ++k) {
                target[at + k] = static_cast<uint8_t>((left[at + k] + right[at + k]) >> 1);
            }
            // Bytes past the three colours come from `a`; the alpha of `b` has no effect.
            for (int k = 3; k < bytes; ++k) {
                target[at + k] = left[at + k];
            }
        }
    }
}

// A box blur in two passes: `across` sums three neighbours along a row, then three rows of sums
// are added and divided by 9. Edge pixels stand in for the neighbours they lack, so the divisor is
// the same everywhere. On 32-bit pictures alpha is blurred too.
TBASEU_ROW_LOOP void Blur3x3(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int bytes = PixelBytes(*picture);
    if (bytes == 0) {
        return;
    }
    const int width = picture->GetWidth();
    const int height = picture->GetHeight();
    const auto rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytes);
    // Sums of three neighbours across a row, for the rows above, at and below the one written; a row's
    // sums are taken before the row itself is overwritten.
    std::vector<uint16_t> sums(3 * rowBytes);
    auto across = [&](int y, uint16_t* out) TBASEU_ROW_LOOP {
        const uint8_t* line = picture->GetLine(y);
        // The first and the last pixel count themselves for the missing neighbour; the bytes between
        // add the same byte of the pixels left and right.
        const size_t step = static_cast<size_t>(bytes);
        // A single column is its own left and right neighbour; the code below would read a second
        // pixel that does not exist.
        if (width == 1) {
            for (size_t k = 0; k < step; ++k) {
                out[k] = static_cast<uint16_t>(3 * line[k]);
            }
            return;
        }
        for (size_t k = 0; k < step; ++k) {
            out[k] = static_cast<uint16_t>(2 * line[k] + line[step + k]);
            const size_t last = rowBytes - step + k;
            out[last] = static_cast<uint16_t>(line[last - step] + 2 * line[last]);
        }
        const uint8_t* __restrict left = line;
        const uint8_t* __restrict middle = line + step;
        const uint8_t* __restrict right = line + 2 * step;
        uint16_t* __restrict inner = out + step;
        // Fills the inner pixels only: at width 4 and 3 bytes, j runs from 0 to 5 and writes sums
        // 3 to 8. At width 2 it does not run.
        for (size_t j = 0; j + 2 * step < rowBytes; ++j) {
            inner[j] = static_cast<uint16_t>(left[j] + middle[j] + right[j]);
        }
    };
    uint16_t* up = sums.data();
    uint16_t* here = up + rowBytes;
    uint16_t* down = here + rowBytes;
    across(0, here);
    // The first row stands in for the missing row above it, as the last row does below itself at
    // the end of the loop.
    std::copy_n(here, rowBytes, up);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height) {
            across(y + 1, down);
        } else {
            std::copy_n(here, rowBytes, down);
        }
        uint8_t* __restrict line = picture->GetLine(y);
        const uint16_t* __restrict above = up;
        const uint16_t* __restrict at = here;
        const uint16_t* __restrict below = down;
        for (size_t i = 0; i < rowBytes; ++i) {
            // Adding 4 before dividing by 9 rounds to the nearest value: a sum of 13 gives 1, a
            // sum of 14 gives 2. The largest sum, 9 * 255, fits 16 bits.
            line[i] = static_cast<uint8_t>(static_cast<uint16_t>(above[i] + at[i] + below[i] + 4) / 9);
        }
        // The two swaps move the window down a row: `here` becomes `up`, `down` becomes `here`,
        // and the old `up` buffer is reused for the next row's sums.
        std::swap(up, here);
        std::swap(here, down);
    }
}

// Shrinks the picture to one pixel per block, then repeats that pixel over its block. If the small
// picture cannot be made, the function returns before writing any pixel.
void MosaicFilter(TImage* picture, int block) {
    if (picture == nullptr || !picture->IsValid() || block <= 1) {
        return;
    }
    const int bytes = PixelBytes(*picture);
    if (bytes == 0) {
        return;
    }
    const int width = picture->GetWidth();
    const int height = picture->GetHeight();
    TImage sample;
    // Rounding up gives a cut-off block its own sample: width 5 with block 2 makes 3 samples, so x
    // / block, at most 2, stays inside.
    if (!sample.Create((width + block - 1) / block, (height + block - 1) / block, picture->GetPixelFormat()) ||
        !TEffectImage::Resize(&sample, picture)) {
        return;
    }
    const auto step = static_cast<size_t>(bytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = sample.GetLine(y / block);
        uint8_t* line = picture->GetLine(y);
        for (int x = 0; x < width; ++x) {
            std::memcpy(line + step * static_cast<size_t>(x), from + step * static_cast<size_t>(x / block), step);
        }
    }
}

// Fades alpha over `width` lines at each side, leaving the colours alone. The picture stays 32-bit
// afterwards. Rows and columns are scaled in turn, so a corner pixel is faded by both.
void FeatherEdges(TImage* picture, int width) {
    if (picture == nullptr || !picture->IsValid() || width <= 0) {
        return;
    }
    ConvertToRgb32(picture);
    if (picture->GetPixelFormat() != TPixelFormatARGB32) {
        return;
    }
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    // Adding 255 before the shift makes c = 255 leave every alpha as it is, and c = 0 gives 0.
    auto scale = [](uint8_t& alpha, int c) { alpha = static_cast<uint8_t>((c * alpha + 255) >> 8); };
    for (int j = 0; j < width; ++j) {
        // A quadratic curve, steep at the border and flat inwards: for width 4, c is 112, 192, 240
        // and 255. The innermost line is therefore unchanged, and a width of 1 changes nothing.
        const int q = (255 * (width - 1 - j)) / width;
        const int c = 255 - (q * q) / 255;
        // Lines outside a small picture are skipped; a line that is its own opposite is scaled once.
        if (j < h) {
            uint8_t* line = picture->GetLine(j);
            for (int x = 0; x < w; ++x) {
                scale(line[4 * x + 3], c);
            }
        }
        if (h - 1 - j >= 0 && h - 1 - j != j) {
            uint8_t* line = picture->GetLine(h - 1 - j);
            for (int x = 0; x < w; ++x) {
                scale(line[4 * x + 3], c);
            }
        }
        for (int y = 0; y < h; ++y) {
            uint8_t* line = picture->GetLine(y);
            if (j < w) {
                scale(line[4 * j + 3], c);
            }
            if (w - 1 - j >= 0 && w - 1 - j != j) {
                scale(line[4 * (w - 1 - j) + 3], c);
            }
        }
    }
}

} // namespace Velmora
