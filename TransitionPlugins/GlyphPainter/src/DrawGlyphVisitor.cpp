/*
 * Serves a menu's struct tree with three visitors: one paints glyphs, one finds the glyph under a
 * point, one frames texts. The painting visitor hands each glyph to the drawer for its kind, with
 * the time last set for texts and videos. HitTest clears the previous result, stores the point and
 * starts the walk itself through Accept; the Visit methods then filter by kind and leave the
 * geometry to Test. Results stay readable in the visitor until the next HitTest replaces them.
 */
#include "DrawGlyphVisitor.h"

#include "Canvas.h"
#include "GlyphGeometry.h"

#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"

#include <new>

namespace Velmora {

ILDrawGlyphVisitor::~ILDrawGlyphVisitor() = default;
ILHitTestVisitor::~ILHitTestVisitor() = default;
ILDrawFocusVisitor::~ILDrawFocusVisitor() = default;

// Gives null when the canvas is not a Canvas or when memory for the visitor runs out, so callers
// must check. The visitor works on the canvas by reference, so the canvas must outlive it. The two
// factories below keep the same rules.
ILDrawGlyphVisitor* CreateDrawGlyphVisitor(ILCanvas& canvas) {
    auto* own = dynamic_cast<Canvas*>(&canvas);
    return own != nullptr ? new (std::nothrow) DrawGlyphVisitor(*own) : nullptr;
}

ILHitTestVisitor* CreateHitTestVisitor(ILCanvas& canvas) {
    auto* own = dynamic_cast<Canvas*>(&canvas);
    return own != nullptr ? new (std::nothrow) HitTestVisitor(*own) : nullptr;
}

ILDrawFocusVisitor* CreateDrawFocusVisitor(ILCanvas& canvas) {
    auto* own = dynamic_cast<Canvas*>(&canvas);
    return own != nullptr ? new (std::nothrow) DrawFocusVisitor(*own) : nullptr;
}

// --- Drawing ---------------------------------------------------------------------------------------

DrawGlyphVisitor::DrawGlyphVisitor(Canvas& canvas) : m_texts(canvas), m_pictures(canvas), m_videos(canvas) {}

DrawGlyphVisitor::~DrawGlyphVisitor() = default;

void DrawGlyphVisitor::VisitGlyphEffectText(ILGlyphEffectText* node) {
    m_texts.Draw(*node, m_time);
}

void DrawGlyphVisitor::VisitGlyphVideo(ILGlyphVideo* node) {
    m_videos.Draw(*node, m_time);
}

void DrawGlyphVisitor::VisitGlyphPicture(ILGlyphPicture* node) {
    m_pictures.Draw(*node);
}

// --- Hit test --------------------------------------------------------------------------------------

namespace {

// A null target, as from a button without a link, fails all three casts and gives false.
bool PlaysMovie(ILStructBase* target) {
    return dynamic_cast<ILStructCut*>(target) != nullptr || dynamic_cast<ILStructCutList*>(target) != nullptr ||
           dynamic_cast<ILStructSlideShow*>(target) != nullptr;
}

} // namespace

HitTestVisitor::~HitTestVisitor() = default;

// The filter stays set after the call, so a later plain HitTest uses it too.
ILGlyph* HitTestVisitor::HitTestWithFilter(ILStructBase* node, POINT point, int filter) {
    SetFilter(filter);
    return HitTest(node, point);
}

// Keeps the filter and tolerance set earlier. A null node gives null, with no rectangles recorded.
ILGlyph* HitTestVisitor::HitTest(ILStructBase* node, POINT point) {
    m_rects.clear();
    m_hit = nullptr;
    // A walk that hits nothing must not report the place of an earlier hit.
    m_edges = 0;
    m_hitRect = RECT{0, 0, 0, 0};
    SetPoint(point);
    if (node != nullptr) {
        node->Accept(*this);
    }
    return m_hit;
}

bool HitTestVisitor::Test(ILGlyph& shape, ILGlyph& hit) {
    const RECT rect = GlyphDeviceRect(m_canvas, shape);
    // Recorded before the point is tested, so GetRects also lists the glyphs that were missed.
    m_rects.push_back(rect);
    // PtInRect leaves out the right and bottom edges: a rectangle from 10 to 50 is hit from 10 to
    // 49.
    if (!PtInRect(&rect, m_point)) {
        return false;
    }
    // The bands lie inside the rectangle. With tolerance 2 and a rectangle from 10 to 50, x from
    // 10 to 14 is the left edge and 46 to 49 the right one. A corner sets two flags, and in a
    // rectangle narrower than two bands opposite edges can be set together.
    const int band = 2 * m_tolerance;
    int edges = HIT_INSIDE;
    if (rect.left <= m_point.x && m_point.x <= rect.left + band) {
        edges |= HIT_LEFT;
    }
    if (rect.right - band <= m_point.x && m_point.x <= rect.right) {
        edges |= HIT_RIGHT;
    }
    if (rect.top <= m_point.y && m_point.y <= rect.top + band) {
        edges |= HIT_TOP;
    }
    if (rect.bottom - band <= m_point.y && m_point.y <= rect.bottom) {
        edges |= HIT_BOTTOM;
    }
    // Overwrites any earlier hit of the same walk, so among overlapping glyphs the one visited
    // last wins.
    m_hit = &hit;
    m_hitRect = rect;
    m_edges = edges;
    return true;
}

void HitTestVisitor::VisitGlyphButton(ILGlyphButton* node) {
    // The movie-button bit is looked at first: while it is set, the plain button bit has no
    // effect.
    if ((m_filter & HIT_FILTER_MOVIE_BUTTON) == 0) {
        if ((m_filter & HIT_FILTER_BUTTON) != 0) {
            Test(*node, *node);
        }
        return;
    }
    ILStructBase* parent = static_cast<ILStructBase*>(node)->GetParent();
    if (parent == nullptr || !PlaysMovie(node->GetLinkedStruct())) {
        return;
    }
    // A button directly under a menu is tested by its thumbnail's rectangle but reported as the
    // button itself; without a thumbnail it cannot be hit. A button whose grandparent is the menu
    // is tested by its own rectangle.
    if (dynamic_cast<ILStructMenu*>(parent) != nullptr) {
        if (ILGlyph* thumbnail = node->GetButtonPicture()) {
            Test(*thumbnail, *node);
        }
    } else if (dynamic_cast<ILStructMenu*>(parent->GetParent()) != nullptr) {
        Test(*node, *node);
    }
}

void HitTestVisitor::VisitGlyphEffectText(ILGlyphEffectText* node) {
    // The free-text bit outranks the text bit: with both set, folder menu captions are still left
    // out.
    if ((m_filter & HIT_FILTER_FREE_TEXT) != 0) {
        if (!IsFolderMenuCaption(*node)) {
            Test(*node, *node);
        }
    } else if ((m_filter & HIT_FILTER_TEXT) != 0) {
        Test(*node, *node);
    }
}

void HitTestVisitor::VisitGlyphVideo(ILGlyphVideo* node) {
    if ((m_filter & HIT_FILTER_VIDEO) != 0) {
        Test(*node, *node);
    }
}

void HitTestVisitor::VisitGlyphPicture(ILGlyphPicture* node) {
    if ((m_filter & HIT_FILTER_PICTURE) != 0) {
        Test(*node, *node);
    }
}

// --- Focus -----------------------------------------------------------------------------------------

DrawFocusVisitor::~DrawFocusVisitor() = default;

void DrawDashedFrame(HDC dc, const RECT& rect) {
    COLORREF colour = DrawFocusVisitor::kFirstColour;
    int count = 0;
    // Right and bottom are exclusive, so right - 1 is the last column. This loop stops one short
    // of it, because the corner pixel belongs to the right edge's loop.
    for (int x = rect.left; x <= rect.right - 2; ++x) {
        SetPixelV(dc, x, rect.top, colour);
        if (++count == 2) {
            colour ^= 0xFFFFFF;
            count = 0;
        }
    }
    // The other three edges swap the colour at every pixel and once more at every second one.
    const auto paint = [&](int x, int y) {
        // Colour and count carry over from edge to edge. Entered with white and count 0, the calls
        // paint white, black, black, white, white: dashes of two again, shifted by one pixel.
        SetPixelV(dc, x, y, colour);
        colour ^= 0xFFFFFF;
        if (++count == 2) {
            colour ^= 0xFFFFFF;
            count = 0;
        }
    };
    for (int y = rect.top; y <= rect.bottom - 2; ++y) {
        paint(rect.right - 1, y);
    }
    for (int x = rect.right - 1; x >= rect.left; --x) {
        paint(x, rect.bottom - 1);
    }
    // The left edge stops below the first pixel of the top edge, which keeps the colour it began with.
    for (int y = rect.bottom - 1; y > rect.top; --y) {
        paint(rect.left, y);
    }
}

void DrawFocusVisitor::VisitGlyphEffectText(ILGlyphEffectText* node) {
    if (IsFolderMenuCaption(*node)) {
        return;
    }
    // A target set by the caller takes the place of the canvas picture. The frame's position still
    // comes from the canvas's scale, so the target must use the same device coordinates.
    TImage* picture = m_target != nullptr ? m_target : m_canvas.GetPicture();
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    HDC dc = picture->GetDC();
    if (!dc) {
        return;
    }
    DrawDashedFrame(dc, GlyphDeviceRect(m_canvas, *node));
}

} // namespace Velmora
