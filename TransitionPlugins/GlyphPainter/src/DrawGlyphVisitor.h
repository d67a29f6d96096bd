// DrawGlyphVisitor, HitTestVisitor and DrawFocusVisitor: the three walks over a menu on a canvas.
#pragma once

#include "GlyphEffectTextDrawer.h"
#include "GlyphPainter/ILDrawFocusVisitor.h"
#include "GlyphPainter/ILDrawGlyphVisitor.h"
#include "GlyphPainter/ILHitTestVisitor.h"
#include "GlyphPictureDrawer.h"
#include "DiscLayout/StructVisitorBase.h"

#include "UiRuntime/Handles.h"
#include "Utility/LVideoTime.h"

#include <vector>

namespace Velmora {

class Canvas;

// Owns the drawers, so the text pictures they cache live exactly as long as this visitor. Reusing
// one visitor for many frames saves rendering the texts again.
class DrawGlyphVisitor : public StructVisitorBaseOf<ILDrawGlyphVisitor> {
public:
    explicit DrawGlyphVisitor(Canvas& canvas);
    ~DrawGlyphVisitor() override;

    // Set before the walk; the time holds for later walks until it is set again.
    void SetTime(const LVideoTime& time) override { m_time = time; }
    // Points at the member itself, so it shows later SetTime calls and ends with the visitor.
    const LVideoTime* GetTime() override { return &m_time; }

    void VisitGlyphEffectText(ILGlyphEffectText* node) override;
    void VisitGlyphVideo(ILGlyphVideo* node) override;
    void VisitGlyphPicture(ILGlyphPicture* node) override;

    GlyphVideoDrawer& GetVideoDrawer() { return m_videos; }

private:
    GlyphEffectTextDrawer m_texts;
    GlyphPictureDrawer m_pictures;
    GlyphVideoDrawer m_videos;
    LVideoTime m_time;
};

// Keeps the outcome of the latest walk; the getters hand out pointers and references into this
// object, which the next HitTest changes.
class HitTestVisitor : public StructVisitorBaseOf<ILHitTestVisitor> {
public:
    explicit HitTestVisitor(Canvas& canvas) : m_canvas(canvas) {}
    ~HitTestVisitor() override;

    void SetFilter(int filter) override { m_filter = filter; }
    // Half the width, in device pixels, of the band that counts as an edge.
    void SetTolerance(int tolerance) override { m_tolerance = tolerance; }
    void SetPoint(POINT point) override { m_point = point; }
    // Null when the last walk hit nothing. The glyph belongs to the struct tree, not to the
    // visitor.
    ILGlyph* GetHitGlyph() override { return m_hit; }
    int GetHitEdges() override { return m_edges; }
    const RECT* GetHitRect() override { return &m_hitRect; }
    // The rectangles tested in the last walk, in visiting order; glyphs the filter turned away are
    // missing.
    const std::vector<RECT>& GetRects() override { return m_rects; }
    ILGlyph* HitTestWithFilter(ILStructBase* node, POINT point, int filter) override;
    ILGlyph* HitTest(ILStructBase* node, POINT point) override;

    void VisitGlyphButton(ILGlyphButton* node) override;
    void VisitGlyphEffectText(ILGlyphEffectText* node) override;
    void VisitGlyphVideo(ILGlyphVideo* node) override;
    void VisitGlyphPicture(ILGlyphPicture* node) override;

private:
    // Tests `shape`'s device rectangle; on a hit `hit` becomes the hit glyph. True when hit.
    bool Test(ILGlyph& shape, ILGlyph& hit);

    Canvas& m_canvas;
    int m_filter = HIT_FILTER_ALL;
    int m_tolerance = 2;
    POINT m_point{0, 0};
    ILGlyph* m_hit = nullptr;
    // Bits of HIT_ values, 0 after a walk without a hit.
    int m_edges = 0;
    RECT m_hitRect{0, 0, 0, 0};
    std::vector<RECT> m_rects;
};

// Frames texts only, on the target when one is set and else on the canvas picture.
class DrawFocusVisitor : public StructVisitorBaseOf<ILDrawFocusVisitor> {
public:
    // White; XOR with 0xFFFFFF turns it to black and back.
    static constexpr COLORREF kFirstColour = 0xFFFFFF;

    explicit DrawFocusVisitor(Canvas& canvas) : m_canvas(canvas) {}
    ~DrawFocusVisitor() override;

    void SetTarget(TImage* target) override { m_target = target; }
    void VisitGlyphEffectText(ILGlyphEffectText* node) override;

private:
    Canvas& m_canvas;
    // Not owned, and it must stay valid during the walk; null selects the canvas picture.
    TImage* m_target = nullptr;
};

// The dashed frame along `rect` on `dc`: two-pixel white and black dashes, clockwise from the top-left.
void DrawDashedFrame(HDC dc, const RECT& rect);

} // namespace Velmora
