// The picture routines of the effect libraries.
#include "ptCommon/PictureRoutines.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace Velmora {

namespace {

// Copies, blends, fits and flips pictures in memory, mostly row by row through GetLine. Fitting is
// the longest path: FitPictureIntoFrame sizes a centred box with GetFitSize, makes room for the
// shadow with InsetFitRect, paints the background, stretches the picture in and lets
// ShadeFrameBorder darken the strip beside it. The routines keep no state between calls, and
// unsuitable pictures make them return without drawing.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// The gate for code that steps 4 bytes per pixel; it accepts null, so callers need no test of
// their own.
bool IsPicture32(const TImage* picture) {
    return picture != nullptr && picture->IsValid() && picture->GetBitCount() == 32;
}

// x rounded to the nearest integer through single precision, ties to even.
int RoundSingle(long double x) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The narrowing to float comes
    // first and can itself turn a value just beside a half into a tie.
    return static_cast<int>(std::nearbyint(static_cast<float>(x)));
}

// Multiplies the colour channels of the pixel at (x, y) by f / 256, when it lies in the picture.
void Shade(TImage* picture, int x, int y, int f) {
    // Lets the shadow loops run past the picture's edge without clipping their own ranges.
    if (x < 0 || y < 0 || x >= picture->GetWidth() || y >= picture->GetHeight()) {
        return;
    }
    // Callers pass f from 127 to 255, so the product shifted down still fits a byte: 200 at f =
    // 127 becomes 99. Alpha is left as it is.
    uint8_t* pixel = picture->GetLine(y) + static_cast<size_t>(x) * 4;
    for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = static_cast<uint8_t>((pixel[channel] * f) >> 8);
    }
}

// Darkens a border x border square by the distance from the centre, which rounds the shadow's
// corner. With border 8, distance 0 gives f = 127, distance 4 gives 191 and distance 8 gives 255;
// distance 9 gives 271 and the pixel is left alone. The border must be above 0, as it is the
// divisor.
void ShadeCorner(TImage* picture, int left, int top, int centreX, int centreY, int border) {
    for (int y = top; y < top + border; ++y) {
        for (int x = left; x < left + border; ++x) {
            const double dx = x - centreX;
            const double dy = y - centreY;
            const int distance = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
            const int f = distance * 128 / border + 127;
            if (f < 256) {
                Shade(picture, x, y, f);
            }
        }
    }
}

// The row blend below takes alpha from the top byte of a word, which is byte 3 of the pixel only
// in this byte order.
static_assert(std::endian::native == std::endian::little, "the pixels are read as little-endian words");

// BlendByAlpha's row where the destination is the source (the effects blend their drawn picture over
// the incoming one in place): a pixel at a time as words, so that the compiler keeps the bytes in
// registers; the same arithmetic, the alpha byte kept.
void BlendRowInPlace(uint8_t* __restrict d, const uint8_t* __restrict t, int width) {
    for (int x = 0; x < width; ++x, d += 4, t += 4) {
        uint32_t drawn;
        uint32_t under;
        std::memcpy(&drawn, d, 4);
        std::memcpy(&under, t, 4);
        // Alpha 0 to 255 becomes a weight of 1 to 256, so that full alpha yields exactly the drawn
        // colour after the shift by 8.
        const int weight = static_cast<int>(drawn >> 24) + 1;
        uint32_t blended = drawn & 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            const int s = static_cast<int>((drawn >> (8 * channel)) & 0xFF);
            const int u = static_cast<int>((under >> (8 * channel)) & 0xFF);
            blended |= static_cast<uint32_t>(static_cast<uint8_t>(u + (((s - u) * weight) >> 8))) << (8 * channel);
        }
        std::memcpy(d, &blended, 4);
    }
}

} // namespace

void CopyImageRect(TImage* destination, const TImage* source, const RECT& rect) {
    if (!IsPicture32(destination) || !IsPicture32(source)) {
        return;
    }
    const int width = destination->GetWidth();
    const int height = destination->GetHeight();
    // A rectangle that reaches beyond the picture counts as the whole picture here.
    if (width == source->GetWidth() && height == source->GetHeight() && rect.left <= 0 && rect.top <= 0 &&
        rect.right >= width && rect.bottom >= height) {
        std::memcpy(destination->GetBits(), source->GetBits(), destination->GetSize());
        return;
    }
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min({rect.right, width, source->GetWidth()});
    const int bottom = std::min({rect.bottom, height, source->GetHeight()});
    // A negative width would turn into a huge size_t in the copy below. Rows need no such test,
    // because the loop does not run when top is not above bottom.
    if (left >= right) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        std::memcpy(destination->GetLine(y) + static_cast<size_t>(left) * 4,
                    source->GetLine(y) + static_cast<size_t>(left) * 4, static_cast<size_t>(right - left) * 4);
    }
}

void BlendByAlpha(TImage* destination, const TImage* source, const TImage* under) {
    if (!IsPicture32(destination) || !IsPicture32(source) || !IsPicture32(under)) {
        return;
    }
    const int width = std::min({destination->GetWidth(), source->GetWidth(), under->GetWidth()});
    const int height = std::min({destination->GetHeight(), source->GetHeight(), under->GetHeight()});
    for (int y = 0; y < height; ++y) {
        uint8_t* d = destination->GetLine(y);
        const uint8_t* s = source->GetLine(y);
        const uint8_t* t = under->GetLine(y);
        // The fast row promises the compiler that its two pointers do not overlap, so it may run
        // only when the lower picture is a different one. Otherwise the loop below does the work.
        if (d == s && d != t) {
            BlendRowInPlace(d, t, width);
            continue;
        }
        for (int x = 0; x < width; ++x, d += 4, s += 4, t += 4) {
            // With alpha 127 the weight is 128: a source of 100 over 200 gives 200 + ((-100 * 128)
            // >> 8) = 150. The shift rounds down, also for negative differences, and the result
            // stays between the two inputs. Both blend paths must keep the same arithmetic.
            const int weight = s[3] + 1;
            for (int channel = 0; channel < 3; ++channel) {
                d[channel] = static_cast<uint8_t>(t[channel] + (((s[channel] - t[channel]) * weight) >> 8));
            }
        }
    }
}

void CopyOverlap(TImage* destination, const TImage* source) {
    if (!IsPicture32(destination) || source == nullptr || !source->IsValid()) {
        return;
    }
    const TImage* from = source;
    std::unique_ptr<TImage> widened;
    if (source->GetBitCount() != 32) {
        // The conversion works on a copy, so the caller's picture keeps its depth. The copy has to
        // live until the pixels are taken over; if the conversion fails, the destination is
        // untouched.
        widened = std::make_unique<TImage>(*source);
        if (!TEffectImage::ConvertDepth(widened.get(), 32)) {
            return;
        }
        from = widened.get();
    }
    if (from->GetWidth() == destination->GetWidth() && from->GetHeight() == destination->GetHeight()) {
        std::memcpy(destination->GetBits(), from->GetBits(), destination->GetSize());
        return;
    }
    const RECT all{0, 0, destination->GetWidth(), destination->GetHeight()};
    // Both pictures are aligned at the top left; destination pixels outside the overlap keep their
    // contents.
    CopyImageRect(destination, from, all);
}

bool GetFitSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width, int* height) {
    *width = 0;
    *height = 0;
    if (sourceHeight == 0 || boxHeight == 0) {
        return false;
    }
    const long double aspect = static_cast<long double>(sourceWidth) / sourceHeight;
    // A source wider in shape than the box takes the full width, otherwise the full height. 1920 x
    // 1080 in 720 x 576 gives 720 x 405; 1024 x 768 in 1920 x 1080 gives 1440 x 1080. Neither side
    // falls below 1.
    if (aspect > static_cast<long double>(boxWidth) / boxHeight) {
        *width = std::max(boxWidth, 1);
        *height = aspect != 0 ? std::max(RoundSingle(boxWidth / aspect), 1) : 1;
    } else {
        *height = std::max(boxHeight, 1);
        *width = std::max(RoundSingle(aspect * boxHeight), 1);
    }
    return true;
}

void InsetFitRect(const RECT& box, const RECT& margins, RECT* out) {
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    const int width = boxWidth - margins.left - margins.right;
    const int height = boxHeight - margins.top - margins.bottom;
    // Guards both divisions below. The result is then simply the box less its margins, which may
    // be empty or inverted.
    if (boxHeight <= 0 || height <= 0 || width <= 0) {
        *out = {box.left + margins.left, box.top + margins.top, box.right - margins.right,
                box.bottom - margins.bottom};
        return;
    }
    const long double aspect = static_cast<long double>(boxWidth) / boxHeight;
    if (aspect > static_cast<long double>(width) / height) {
        const int spare = (height - RoundSingle(width / aspect)) / 2;
        *out = {box.left + margins.left, box.top + margins.top + spare, box.right - margins.right,
                box.bottom - margins.bottom - spare};
    } else {
        // A 720 x 405 box with margins of 10 at the right and bottom leaves 710 x 395. The aspect
        // needs a width of 702, so 4 pixels are spared on each side. An odd spare pixel stays in
        // the picture.
        const int spare = (width - RoundSingle(aspect * height)) / 2;
        *out = {box.left + margins.left + spare, box.top + margins.top, box.right - margins.right - spare,
                box.bottom - margins.bottom};
    }
}

void ShadeFrameBorder(TImage* destination, const RECT& rect, int border) {
    if (!IsPicture32(destination) || border <= 0) {
        return;
    }
    // The strips start `border` pixels in from the top and the left, which offsets the shadow.
    // They are darkest (127) next to the picture and fade outwards.
    for (int y = rect.top + border; y < rect.bottom; ++y) {
        for (int j = 0; j < border; ++j) {
            Shade(destination, rect.right + j, y, j * 128 / border + 127);
        }
    }
    for (int i = 0; i < border; ++i) {
        for (int x = rect.left + border; x < rect.right; ++x) {
            Shade(destination, x, rect.bottom + i, i * 128 / border + 127);
        }
    }
    // Each corner's centre lies where a strip begins or where the two meet, so the shades join
    // without a step.
    ShadeCorner(destination, rect.left, rect.bottom, rect.left + border, rect.bottom, border);
    ShadeCorner(destination, rect.right, rect.bottom, rect.right, rect.bottom, border);
    ShadeCorner(destination, rect.right, rect.top, rect.right, rect.top + border, border);
}

void FitPictureIntoFrame(TImage* destination, TImage* source, IParameter* param) {
    if (source == nullptr) {
        return;
    }
    // Takes ownership before the checks, so the source is deleted on every return from here on.
    std::unique_ptr<TImage> owned(source);
    if (!IsPicture32(destination) || !source->IsValid()) {
        return;
    }
    int fitWidth = 0;
    int fitHeight = 0;
    GetFitSize(source->GetWidth(), source->GetHeight(), destination->GetWidth(), destination->GetHeight(),
               &fitWidth, &fitHeight);
    const int left = (destination->GetWidth() - fitWidth) / 2;
    const int top = (destination->GetHeight() - fitHeight) / 2;
    const RECT box{left, top, left + fitWidth, top + fitHeight};
    const int border = param != nullptr ? std::max(param->GetBorderWidth(), 0) : 0;
    RECT picture{};
    // The margins keep room for the shadow inside the fitted box, at the right and the bottom
    // only.
    InsetFitRect(box, RECT{0, 0, border, border}, &picture);

    const uintptr_t brush = param != nullptr ? param->GetBackgroundBrush() : 0;
    if (brush == 0) {
        std::memset(destination->GetBits(), 0, destination->GetSize());
    } else {
        const RECT all{0, 0, destination->GetWidth(), destination->GetHeight()};
        FillRect(destination->GetDC(), &all, HBRUSH(static_cast<uint32_t>(brush)));
    }
    if (HDC dc = destination->GetDC()) {
        source->Stretch(dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top,
                        kSrcCopy);
    }
    // Comes last, because the shadow multiplies pixels already there: it needs the finished
    // background. On black it changes nothing.
    if (border > 0) {
        ShadeFrameBorder(destination, picture, border);
    }
}

void FlipVertical(TImage* destination) {
    if (destination == nullptr || !destination->IsValid()) {
        return;
    }
    const int height = destination->GetHeight();
    const size_t bytes = static_cast<size_t>(destination->GetWidthBytes());
    std::vector<uint8_t> row(bytes);
    // Stops at the middle: with 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays. Whole
    // rows of GetWidthBytes are moved, so the depth does not matter.
    for (int i = 0; i < height / 2; ++i) {
        uint8_t* upper = destination->GetLine(i);
        uint8_t* lower = destination->GetLine(height - 1 - i);
        std::memcpy(row.data(), upper, bytes);
        std::memcpy(upper, lower, bytes);
        std::memcpy(lower, row.data(), bytes);
    }
}

RECT ReportWorkingRect(const TImage* picture, const RECT* clip, UpdateRectList* updates) {
    RECT rect{0, 0, picture != nullptr ? picture->GetWidth() : 0, picture != nullptr ? picture->GetHeight() : 0};
    if (clip != nullptr) {
        rect.left = std::max(rect.left, clip->left);
        rect.top = std::max(rect.top, clip->top);
        // Keeps right and bottom from falling below left and top. A clip from x = 800 to 900 on a
        // picture 720 wide gives left 800 and right 800, an empty rectangle rather than an
        // inverted one; it is still reported.
        rect.right = std::max(rect.left, std::min(rect.right, clip->right));
        rect.bottom = std::max(rect.top, std::min(rect.bottom, clip->bottom));
    }
    if (updates != nullptr) {
        updates->clear();
        updates->push_back(rect);
    }
    return rect;
}

} // namespace Velmora
