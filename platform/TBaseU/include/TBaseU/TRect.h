// TRect: a rectangle, and the rules for fitting one aspect into a box.
#pragma once

#include "TBaseU/TBaseUExport.h"

struct TBASEU_API TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }

    // The largest size of the source's proportions inside boxWidth x boxHeight: one side equals the
    // box's, the other is the proportional length rounded to the nearest pixel (at least 1). A zero or
    // negative source or box gives 0 x 0.
    static void GetFitRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width,
                           int* height);
    // The smallest size of the source's proportions that covers the box: one side equals the box's, the
    // other is the proportional length rounded up. Zero or negative input gives 0 x 0.
    static void GetOutsideRect(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width,
                               int* height);
};
