// TIplImage: warping a picture onto a quadrilateral.
#pragma once

#include "TBaseU/TBaseUExport.h"

class TImage;

// A corner of a quadrilateral.
struct TPoint {
    int x = 0;
    int y = 0;
};

class TBASEU_API TIplImage {
public:
    // Mode 17: bilinear interpolation with edges smoothed by the share of each pixel the shape covers.
    static constexpr int kBilinearSmooth = 17;

    // Warps the whole of `source` (24 or 32 bits) onto the quadrilateral `quad` of the 24- or 32-bit
    // `destination`. The corners are in the order of the source's bottom-left, bottom-right, top-right
    // and top-left corners, with rows counted from the bottom: a corner (x, v) lies at the pixel edge
    // point (x, destination height - 1 - v). Inside the shape every destination pixel takes the source
    // at the point that maps to its centre (the inverse of the bilinear map of the corners, which for a
    // turned rectangle is affine); colours are interpolated weighted by alpha. A 32-bit destination
    // gets the colour with alpha x coverage, a 24-bit one is blended by it; pixels outside the shape
    // are left alone. False for null or invalid pictures, other depths or another mode.
    static bool Bilinear(const TImage* source, TImage* destination, const TPoint quad[4], int mode);
};
