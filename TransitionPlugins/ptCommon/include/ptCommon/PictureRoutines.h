// The picture routines every effect library carries: copies and blends of 32-bit pictures, and the
// fitting of the incoming picture into a work picture. Rectangles are right- and bottom-exclusive,
// y = 0 at the top; the colour channels are bytes 0 to 2 of a pixel, byte 3 is alpha.
#pragma once

#include "ptCommon/TransitionBase.h"

#include <cstdint>

class TImage;

namespace Velmora {

// Copies `rect` of `source` into `destination` at the same place, all four bytes: one block copy when
// the pictures are of one size and the rectangle is the whole picture. The rectangle is cut to both
// pictures.
void CopyImageRect(TImage* destination, const TImage* source, const RECT& rect);
// Every colour channel: D = T + ((S - T) x (S.alpha + 1)) >> 8; D's alpha is not written. All three
// of one size.
void BlendByAlpha(TImage* destination, const TImage* source, const TImage* under);
// Copies the overlap of `source` into `destination` (32 bits): the common rows and columns, a source
// of another depth widened to 32 bits first. Nothing for a null or invalid picture.
void CopyOverlap(TImage* destination, const TImage* source);
// The largest size of the source's aspect in the box; false (both 0) when a height is 0.
bool GetFitSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width, int* height);
// The rectangle of `box`'s aspect inside `box` less `margins`, centred in the spare direction.
void InsetFitRect(const RECT& box, const RECT& margins, RECT* out);
// A soft drop shadow `border` pixels wide right of and below `rect`, within the picture.
void ShadeFrameBorder(TImage* destination, const RECT& rect, int border);
// Fits `source` into `destination` for SetTo (centred, aspect kept, the parameter's background and
// border) and deletes `source`; nothing for a null source.
void FitPictureIntoFrame(TImage* destination, TImage* source, IParameter* param);
// Turns the picture upside down.
void FlipVertical(TImage* destination);

constexpr uint32_t PackPixel(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// The working rectangle of Render and RenderLast: the whole of `picture`, within `clip` when given;
// `updates` (when given) is emptied and given it.
RECT ReportWorkingRect(const TImage* picture, const RECT* clip, UpdateRectList* updates);

} // namespace Velmora
