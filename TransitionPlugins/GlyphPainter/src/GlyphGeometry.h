// What the drawers and visitors share: a glyph's device rectangle and the caption rule.
#pragma once

#include "os/Win32Records.h"

namespace Velmora {

class BaseCanvas;
class ILGlyph;
class ILGlyphEffectText;

// X, Y = the centre in device pixels, W, H = the size; left = X - W/2, top = Y - H/2, right = left + W,
// bottom = top + H.
RECT GlyphDeviceRect(const BaseCanvas& canvas, ILGlyph& glyph);

// True for the caption of a button of a chapter-folder or still-folder menu whose link leads to a
// menu: such captions get no focus frame and are not hit as texts.
bool IsFolderMenuCaption(ILGlyphEffectText& text);

} // namespace Velmora
