// TIplImage: warping a picture onto a quadrilateral, or through an affine map onto a parallelogram.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstdint>

class TImage;

// A corner of a quadrilateral.
struct TPoint {
    int x = 0;
    int y = 0;
};

// Where a picture lands in an affine warp, in destination pixel-edge coordinates with rows counted from
// the top: the point of the source's top-left corner and the moves of one source column and one row.
struct TAffinePlacement {
    double x = 0.0;
    double y = 0.0;
    double columnX = 1.0;
    double columnY = 0.0;
    double rowX = 0.0;
    double rowY = 1.0;
};

// Bands of one opaque colour (0xRRGGBB) around a placed picture, in source pixels on each side: the
// black bars of a picture fitted into a box of another shape.
struct TAffineBands {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    uint32_t colour = 0;
};

// The destination pixels a placed picture may draw on: columns [left, right), rows [top, bottom).
struct TAffineClip {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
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

    // Draws the colours of `source` (24 or 32 bits; its alphas are not read) with `bands` around it
    // onto the 24-bit `destination` through `placement`, blended at `alpha`: one resampling, each
    // destination pixel inside the parallelogram of the banded picture taking the bilinear mix (weights
    // in 1/256) of the source at the point that maps to its centre, its edges smoothed by the share of
    // each pixel the shape covers as in Bilinear. A tap beyond a side of the picture reads the band's
    // colour where that side has a band, else the picture's edge pixel. Pixels outside, and with `clip`
    // pixels outside it, are left alone (a pixel inside the clip is smoothed only by the shape's own
    // edges). False for null or invalid pictures or other depths.
    static bool Place(const TImage* source, TImage* destination, const TAffinePlacement& placement,
                      const TAffineBands& bands, int alpha, const TAffineClip* clip = nullptr);
};
