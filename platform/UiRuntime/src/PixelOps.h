// Pixel-exact drawing on a context's target: clipped fills, single pixels, lines and blits.
#pragma once

#include "Objects.h"

namespace Velmora::Ui {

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
