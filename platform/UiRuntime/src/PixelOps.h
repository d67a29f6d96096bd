// Pixel-exact drawing on a context's target: clipped fills, single pixels, lines and blits.
#pragma once

#include "Objects.h"

#include <functional>

namespace Velmora::Ui {

// How drawn pixels get their colour: a solid colour or a brush's pattern, combined with what is there
// by a binary raster operation (R2_). A 32-bit target's alpha becomes 0; a monochrome one gets black
// or white by brightness.
struct Paint {
    const Brush* brush = nullptr; // null: `colour`
    COLORREF colour = 0;
    int rop2 = R2_COPYPEN;
    bool none = false; // a null brush or pen: nothing drawn
};
Paint BrushPaint(const Brush& brush, int rop2);
Paint PenPaint(const Pen& pen, int rop2);
Paint ColourPaint(COLORREF colour, int rop2 = R2_COPYPEN);
// Paints `area` (device pixels, right and bottom exclusive) within the clip region.
void PaintArea(Dc& dc, const RECT& area, const Paint& paint);
// Paints the region's pixels (device pixels) within the clip region.
void PaintRegion(Dc& dc, const cairo_region_t* region, const Paint& paint);
// A one-pixel line from (x0, y0) up to, but not including, (x1, y1), in device pixels.
void PaintLine(Dc& dc, int x0, int y0, int x1, int y1, const Paint& paint);
// The brush's colour at a device pixel; false where a hatch's gap is transparent.
bool BrushColourAt(const Dc& dc, const Brush& brush, int x, int y, COLORREF& colour);
// Black or white for a monochrome target: white for a colour at least half bright.
COLORREF Monochrome(COLORREF colour);
// A pixel of a buffer as 0xAARRGGBB (alpha 0 unless `alpha` and 32 bits), and storing one (the
// alpha byte only in 32 bits).
uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y, bool alpha);
void StorePixel(const PixelBuffer& buffer, int x, int y, uint32_t value);
// Calls `fn` with each clip rectangle cut to `area`.
void ForEachClipped(const Dc& dc, const RECT& area, const std::function<void(const RECT&)>& fn);

// Fills `area` (device pixels, right and bottom exclusive) within the clip region.
void FillArea(Dc& dc, const RECT& area, COLORREF colour);
// One pixel when it lies inside the clip region.
void PutPixel(Dc& dc, int x, int y, COLORREF colour);
// A one-pixel line from (x0, y0) up to, but not including, (x1, y1).
void PutLine(Dc& dc, int x0, int y0, int x1, int y1, COLORREF colour);
// True when (x, y) lies inside the clip region.
bool InClip(const Dc& dc, int x, int y);
// Copies `source` (its rectangle sx, sy, sw, sh) scaled by nearest pixel onto x, y, w, h; negative
// sizes mirror. `sourceHasAlpha`: a 32-bit source whose fourth byte is alpha.
void CopyPixels(Dc& dc, int x, int y, int w, int h, const PixelBuffer& source, bool sourceHasAlpha, int sx, int sy,
                int sw, int sh);

} // namespace Velmora::Ui
