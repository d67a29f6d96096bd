// TBrushSolid: one colour with alpha, filled into a region of a picture.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstdint>

class TImage;
class TRegion;

class TBASEU_API TBrushSolid {
public:
    // The colour: red in bits 0-7, green 8-15, blue 16-23 (a COLORREF), alpha in bits 24-31.
    explicit TBrushSolid(uint32_t colour) : m_colour(colour) {}
    uint32_t GetColor() const { return m_colour; }

    // Fills `region` (clipped to the picture) of a 24- or 32-bit picture: each pixel is blended with the
    // colour at its alpha as TAlphaBlend::BltAlpha blends (alpha 255 writes the colour, 0 changes
    // nothing). `fillMode` is the region's fill mode, 1 (alternate) or 2 (winding), alike for a
    // rectangle. False for a null or invalid picture, another depth or another mode.
    bool FillRegion(TImage* image, const TRegion& region, int fillMode) const;

private:
    uint32_t m_colour;
};
