// TRect: fitting a source's proportions inside a box, or around it.
#include "TBaseU/TRect.h"

#include <cstdint>

namespace {

void SetSize(int* width, int* height, int64_t w, int64_t h) {
    if (width != nullptr) {
        *width = static_cast<int>(w);
    }
    if (height != nullptr) {
        *height = static_cast<int>(h);
    }
}

// value * numerator / denominator rounded to the nearest integer (halves up), at least 1.
int64_t ScaleNearest(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t scaled = (2 * value * numerator + denominator) / (2 * denominator);
    return scaled < 1 ? 1 : scaled;
}

// value * numerator / denominator rounded up, at least 1.
int64_t ScaleUp(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t scaled = (value * numerator + denominator - 1) / denominator;
    return scaled < 1 ? 1 : scaled;
}

} // namespace

void TRect::GetFitRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width,
                       int* height) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        SetSize(width, height, 0, 0);
        return;
    }
    // The source is at least as wide as the box (relative to height): the width fills the box.
    if (int64_t{sourceWidth} * boxHeight >= int64_t{sourceHeight} * boxWidth) {
        SetSize(width, height, boxWidth, ScaleNearest(sourceHeight, boxWidth, sourceWidth));
        return;
    }
    SetSize(width, height, ScaleNearest(sourceWidth, boxHeight, sourceHeight), boxHeight);
}

void TRect::GetOutsideRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width,
                           int* height) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        SetSize(width, height, 0, 0);
        return;
    }
    // The source is at least as wide as the box: the height covers the box, the width overhangs.
    if (int64_t{sourceWidth} * boxHeight >= int64_t{sourceHeight} * boxWidth) {
        SetSize(width, height, ScaleUp(sourceWidth, boxHeight, sourceHeight), boxHeight);
        return;
    }
    SetSize(width, height, boxWidth, ScaleUp(sourceHeight, boxWidth, sourceWidth));
}
