// TAlphaBlend: blending a picture onto another by its per-pixel alpha, and copying blocks unchanged.
#pragma once

#include "TBaseU/TBaseUExport.h"

class TImage;

// All static. The rectangle width x height at (sourceX, sourceY) of `source` goes to (x, y) of
// `destination`; both rectangles are clipped to their pictures together (a part that falls off either
// picture is left out on both sides). Both return false for a null or invalid picture, a negative size or
// an unsupported format; a rectangle that clips to nothing is done (true).
class TBASEU_API TAlphaBlend {
public:
    // Blends 24- or 32-bit `source` onto a 24- or 32-bit `destination`. Per pixel a = source alpha x
    // `alpha` / 255 (a 24-bit source counts as alpha 255), and each colour channel becomes
    // (source x a + destination x (255 - a) + 127) / 255; a 32-bit destination's alpha takes the same
    // rule with 255 for the source. `alpha` is the constant alpha 0 to 255 (255: the pixels' own alpha).
    static bool BltAlpha(TImage* destination, int x, int y, int width, int height, const TImage* source,
                         int sourceX, int sourceY, int alpha = 255);
    // Copies the bytes of the rectangle unchanged. Both pictures have one pixel format of whole bytes;
    // the same picture may be both (overlapping blocks are copied as if through a copy).
    static bool BlockCopy(TImage* destination, int x, int y, int width, int height, const TImage* source,
                          int sourceX, int sourceY);
};
