// ILHitTestVisitor: the walk that finds the glyph of a menu under a point of the canvas.
#pragma once

#include "GlyphPainter/GlyphPainterExport.h"

#include "DiscLayout/ILStructVisitor.h"
#include "os/Win32Records.h"

#include <vector>

namespace Velmora {

class ILCanvas;
class ILGlyph;
class ILStructBase;

// Filter bits: which glyph kinds a walk tests.
enum HitTestFilter : int {
    HIT_FILTER_BUTTON = 0x01,       // buttons by their own rectangle (only without HIT_FILTER_MOVIE_BUTTON)
    HIT_FILTER_TEXT = 0x02,         // texts (only without HIT_FILTER_FREE_TEXT)
    HIT_FILTER_PICTURE = 0x04,      // pictures
    HIT_FILTER_VIDEO = 0x08,        // videos
    HIT_FILTER_FREE_TEXT = 0x10,    // texts but the captions of folder-menu buttons leading to a menu
    HIT_FILTER_MOVIE_BUTTON = 0x20, // buttons that play a cut, cut list or slide show
    HIT_FILTER_ALL = 0xFFFF,
};

// Hit flags: where in the hit glyph's rectangle the point lies.
enum HitTestEdge : int {
    HIT_INSIDE = 0x01,
    HIT_LEFT = 0x10,
    HIT_TOP = 0x20,
    HIT_RIGHT = 0x40,
    HIT_BOTTOM = 0x80,
};

// Positions are device pixels of the canvas. Left and top edges of a glyph are inside it, right and
// bottom edges outside. When glyphs overlap, the last one in walk order (painted on top) is hit. The
// results stay until the next HitTest.
class GLYPHPAINTER_API ILHitTestVisitor : public ILStructVisitor {
public:
    // HitTestFilter bits; 0xFFFF at first.
    virtual void SetFilter(int filter) = 0;
    // The edge bands reach twice the tolerance into a glyph; 2 at first.
    virtual void SetTolerance(int tolerance) = 0;
    virtual void SetPoint(POINT point) = 0;
    virtual ILGlyph* GetHitGlyph() = 0;
    // HitTestEdge bits of the hit; 0 when nothing was hit.
    virtual int GetHitEdges() = 0;
    // The hit glyph's rectangle; empty when nothing was hit.
    virtual const RECT* GetHitRect() = 0;
    // Every rectangle tested by the last walk, in walk order.
    virtual const std::vector<RECT>& GetRects() = 0;
    // SetFilter, then HitTest.
    virtual ILGlyph* HitTestWithFilter(ILStructBase* node, POINT point, int filter) = 0;
    // Clears the results, lets `node` (usually a menu) accept the visitor and returns the hit glyph,
    // null when none.
    virtual ILGlyph* HitTest(ILStructBase* node, POINT point) = 0;
    ~ILHitTestVisitor() override;
};

// A hit-test visitor on `canvas`, owned by the caller; null for a canvas of another implementation.
GLYPHPAINTER_API ILHitTestVisitor* CreateHitTestVisitor(ILCanvas& canvas);

} // namespace Velmora
