// ILDrawGlyphVisitor: the walk that paints a menu's texts, pictures and video frames onto a canvas.
#pragma once

#include "GlyphPainter/GlyphPainterExport.h"

#include "DiscLayout/ILStructVisitor.h"

namespace Velmora {

class ILCanvas;
class LVideoTime;

// Glyphs are painted in walk order (a later glyph covers an earlier one). The visitor keeps the text
// pictures it rendered and the movies it opened for its whole life.
class GLYPHPAINTER_API ILDrawGlyphVisitor : public ILStructVisitor {
public:
    // The time at which texts scroll and video glyphs show their frame (zero at first).
    virtual void SetTime(const LVideoTime& time) = 0;
    virtual const LVideoTime* GetTime() = 0;
    ~ILDrawGlyphVisitor() override;
};

// A drawing visitor on `canvas` (which must outlive it), owned by the caller; null for a canvas of
// another implementation.
GLYPHPAINTER_API ILDrawGlyphVisitor* CreateDrawGlyphVisitor(ILCanvas& canvas);

} // namespace Velmora
