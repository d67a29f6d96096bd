// Drawing through Cairo onto a context's target, for what is not pixel-exact by nature: text and
// wide lines.
#pragma once

#include "Objects.h"

#include <functional>

namespace Velmora::Ui {

// Runs `draw` on a Cairo context over the target pixels of `bounds` (device pixels; cut to the
// target and the clip region), with the clip region and `extraClip` (when given) applied and device
// coordinates in place. The pixels are copied into an RGB24 surface, drawn on, and copied back only
// where the drawing covered them (found by running `draw` a second time onto an alpha mask), so
// untouched pixels keep every byte and touched ones get alpha 0 in a 32-bit target, as GDI leaves them.
void DrawThroughCairo(Dc& dc, const RECT& bounds, const RECT* extraClip, const std::function<void(cairo_t*)>& draw);

// Sets `cr`'s source to a COLORREF.
void SetSourceColour(cairo_t* cr, COLORREF colour);

} // namespace Velmora::Ui
