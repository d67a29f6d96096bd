/*
 * Paints widget parts directly onto a caller's device context, mostly as filled rectangles and
 * one-pixel outlines. The drawing methods first make sure the scheme's colours are loaded, then
 * work through small rectangle helpers that treat right and bottom as exclusive and skip empty
 * areas. The control border is the exception in colour: it uses the system's colours, and a
 * window's extended styles decide how many outlines it gets. Text is composed in a memory bitmap
 * and copied back in one step, so half-drawn text never reaches the target.
 */
#include "controls/UIWidgetPainter.h"

#include "controls/PKRColorScheme.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <algorithm>

namespace Velmora {

namespace {

// LoadColours indexes this table with the Colour enumerators of the header, so both must keep the
// same order and length: entry 4 serves Arrow and entry 13 MouseOver. A shorter table would be
// read past its end.
constexpr const char16_t* kColourNames[] = {
    u"CR_UIWidgetColors_FACE",      u"CR_UIWidgetColors_Edge1",     u"CR_UIWidgetColors_Edge2",
    u"CR_UIWidgetColors_Edge3",     u"CR_UIWidgetColors_Allow",     u"CR_UIWidgetColors_Bkgnd",
    u"CR_UIWidgetColors_DIS_FACE",  u"CR_UIWidgetColors_DIS_Edge1", u"CR_UIWidgetColors_DIS_Edge2",
    u"CR_UIWidgetColors_DIS_Edge3", u"CR_UIWidgetColors_DIS_Allow", u"CR_UIWidgetColors_DIS_Bkgnd",
    u"CR_UIWidgetColors_MouseDown", u"CR_UIWidgetColors_MouseOver",
};

// May give an empty or inverted rectangle, which Fill and Frame skip: a width of 10 shrunk by 4
// leaves 2, a width of 8 leaves nothing.
RECT Shrunk(const RECT& rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    // The brush is handed to FillRect and never selected into the context, so it can be deleted
    // straight away. Each call must delete its own brush or GDI handles leak.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// FrameRect draws its one-pixel line inside the rectangle, so frames shrunk by 0, 1, 2 and so on
// sit next to each other without a gap.
void Frame(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// A one-pixel outline: top and left in `topLeft`, bottom and right in `bottomRight`.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
    // corners to `bottomRight`. On a 10 x 10 rectangle at 0,0 the top strip covers x 0 to 8 and
    // the right strip owns x 9.
    Fill(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    Fill(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void Grow(RECT& r, int by) {
    r.left -= by;
    r.top -= by;
    r.right += by;
    r.bottom += by;
}

// The static edge's frame, outside the modal frame's when there is one.
void FrameStaticEdge(HDC dc, RECT& r, bool modal, COLORREF topLeft, COLORREF bottomRight) {
    // The modal path has already pulled right and bottom in, so all four sides step out here.
    // Without it, only left and top still have to move back to the border's outer corner.
    if (modal) {
        Grow(r, 1);
    } else {
        r.left -= 1;
        r.top -= 1;
    }
    Draw3dRect(dc, r, topLeft, bottomRight);
}

// The system colours of the border, read once.
struct BorderColours {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF light = GetSysColor(COLOR_3DLIGHT);
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
};

// The values are fetched on the first call and stay the same for the life of the process.
const BorderColours& SystemBorderColours() {
    static const BorderColours colours;
    return colours;
}

} // namespace

UIWidgetPainter::UIWidgetPainter(int palette) : m_palette(palette) {}

UIWidgetPainter::~UIWidgetPainter() = default;

// Runs at the first draw rather than in the constructor, so creating a painter does not touch the
// colour scheme. Each drawing method calls it before using m_colours, which holds zeros until
// then.
void UIWidgetPainter::LoadColours() {
    if (m_loaded) {
        return;
    }
    const PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    for (int i = 0; i < ColourCount; ++i) {
        m_colours[i] = scheme->GetColor(kColourNames[i]);
    }
    m_loaded = true;
}

void UIWidgetPainter::DrawBackground(HDC dc, const RECT& rect, bool disabled) {
    LoadColours();
    Fill(dc, rect, m_colours[disabled ? DisabledBackground : Background]);
}

int UIWidgetPainter::DrawArrowButton(HDC dc, const RECT& rect, int direction, bool /*disabled*/, bool pressed,
                                     bool hot) {
    LoadColours();
    const RECT inner = Shrunk(rect, 2);
    const int innerWidth = inner.right - inner.left;
    const int innerHeight = inner.bottom - inner.top;
    // The arrow takes 60 percent of the shorter inner side, rounded down to an even number so that
    // the base of size + 1 pixels is odd and the apex falls on its middle pixel. An inner area of
    // 13 x 13 gives 7, then 6.
    int size = std::min(innerWidth * 60 / 100, innerHeight * 60 / 100);
    if (size % 2 != 0) {
        size -= 1;
    }
    if (size <= 0) {
        return size;
    }
    // The inner area starts two pixels in and the frame one pixel in, so the outermost ring of
    // `rect` keeps what was there before.
    Fill(dc, inner, m_colours[pressed || hot ? MouseOver : Background]);
    Frame(dc, Shrunk(rect, 1), m_colours[Edge3]);

    // The s x s square centred in the inner area; the triangle (base s + 1, height s / 2 + 1)
    // centred in it, its apex towards the direction.
    const int squareLeft = inner.left + (innerWidth - size) / 2;
    const int squareTop = inner.top + (innerHeight - size) / 2;
    // For size 6 the height is 4, the offset 1 and the middle 3: row 0 paints across 3 only, and
    // row 3 paints 0 to 6.
    const int height = size / 2 + 1;
    const int offset = (size - height + 1) / 2;
    const int middle = size / 2;
    const COLORREF colour = m_colours[Arrow];
    for (int row = 0; row < height; ++row) {
        // Row 0 is the apex: one pixel; each row further adds one on either side.
        for (int across = middle - row; across <= middle + row; ++across) {
            int x = 0;
            int y = 0;
            // Up and Down map rows to y, Left and Right map them to x; Down and Right count rows
            // backwards so that the apex lands on the far side. An unknown direction draws as Up.
            switch (direction) {
            case Down:
                x = squareLeft + across;
                y = squareTop + offset + (height - 1 - row);
                break;
            case Left:
                x = squareLeft + offset + row;
                y = squareTop + across;
                break;
            case Right:
                x = squareLeft + offset + (height - 1 - row);
                y = squareTop + across;
                break;
            case Up:
            default:
                x = squareLeft + across;
                y = squareTop + offset + row;
                break;
            }
            SetPixelV(dc, x, y, colour);
        }
    }
    return size;
}

void UIWidgetPainter::DrawFace(HDC dc, const RECT& rect, bool disabled, bool pressed, bool hot) {
    LoadColours();
    // The rings run from the outside in. Hot changes only the outermost one and pressed only the
    // centre, while a disabled face ignores both.
    COLORREF rings[4];
    COLORREF centre;
    if (disabled) {
        rings[0] = m_colours[DisabledBackground];
        rings[1] = m_colours[DisabledEdge3];
        rings[2] = m_colours[DisabledEdge2];
        rings[3] = m_colours[DisabledEdge1];
        centre = m_colours[DisabledFace];
    } else {
        rings[0] = m_colours[hot ? MouseOver : Background];
        rings[1] = m_colours[Edge3];
        rings[2] = m_colours[Edge2];
        rings[3] = m_colours[Edge1];
        centre = m_colours[pressed ? MouseDown : Face];
    }
    for (int ring = 0; ring < 4; ++ring) {
        Frame(dc, Shrunk(rect, ring), rings[ring]);
    }
    Fill(dc, Shrunk(rect, 4), centre);
}

void UIWidgetPainter::DrawBorder(HDC dc, const RECT& rect, bool flat, HWND window) {
    LoadColours();
    const BorderColours& c = SystemBorderColours();
    const LONG exStyle = window ? GetWindowLongW(window, GWL_EXSTYLE) : 0;
    const bool modal = (exStyle & WS_EX_DLGMODALFRAME) != 0;
    const bool edge = (exStyle & WS_EX_STATICEDGE) != 0;
    RECT r = rect;
    if (modal || edge) {
        // Left and top move in by one pixel for each outline still to come outside the first, and
        // then step back out. With both styles and a left of 0 they go 3, 2, 1, 0.
        const int by = 1 + (edge ? 1 : 0) + (modal ? 1 : 0);
        r.left += by;
        r.top += by;
    } else {
        Grow(r, -1);
    }
    if (!flat) {
        Draw3dRect(dc, r, c.darkShadow, c.light);
        Grow(r, 1);
        Draw3dRect(dc, r, c.shadow, c.highlight);
        if (modal) {
            // Redraws the rectangle just outlined, so that the face colour replaces the highlight
            // on the right and bottom sides.
            Draw3dRect(dc, r, c.shadow, c.face);
            r.left -= 1;
            r.top -= 1;
            // With a static edge to follow, right and bottom come in one pixel more, because
            // FrameStaticEdge then grows all sides by one. A right of 100 runs 101, 99, 100 with
            // both styles, and 101, 100 with the modal frame alone.
            r.right -= edge ? 2 : 1;
            r.bottom -= edge ? 2 : 1;
            Draw3dRect(dc, r, c.darkShadow, c.darkShadow);
        }
        if (edge) {
            FrameStaticEdge(dc, r, modal, c.shadow, c.highlight);
        }
        return;
    }
    // The flat border repeats the outlines in the plain face colour, so it paints over a raised
    // border at the same place.
    Draw3dRect(dc, r, c.face, c.face);
    Grow(r, 1);
    Draw3dRect(dc, r, c.face, c.face);
    if (modal) {
        r.left -= 1;
        r.top -= 1;
        // Having both styles adds an outline further out before right and bottom return to where
        // the raised path has them: 101, 102, then 99.
        if (edge) {
            r.right += 1;
            r.bottom += 1;
            Draw3dRect(dc, r, c.face, c.face);
            r.right -= 3;
            r.bottom -= 3;
        } else {
            r.right -= 1;
            r.bottom -= 1;
        }
        Draw3dRect(dc, r, c.face, c.face);
    }
    if (edge) {
        FrameStaticEdge(dc, r, modal, c.face, c.face);
    }
}

int UIWidgetPainter::DrawTextBuffered(HDC dc, const RECT& rect, const char16_t* text, UINT format,
                                      bool clear) {
    LoadColours();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!text || width <= 0 || height <= 0) {
        return 0;
    }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    // One test covers both failures, since the bitmap is also null when there is no memory
    // context.
    if (!bitmap) {
        if (memory) {
            DeleteDC(memory);
        }
        return 0;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, HGDIOBJ(bitmap));
    // A new memory context starts with default font and colours, so the caller's are carried over.
    // The font still belongs to the caller and is only deselected later.
    HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(dc, OBJ_FONT));
    const COLORREF background = GetBkColor(dc);
    SetBkColor(memory, background);
    SetTextColor(memory, GetTextColor(dc));
    RECT area{0, 0, width, height};
    if (clear) {
        Fill(memory, area, background);
    } else {
        // Without clearing, the present pixels are copied in first so that the text appears on top
        // of them.
        BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    }
    SetBkMode(memory, TRANSPARENT);
    const int drawn = DrawTextW(memory, text, -1, &area, format);
    BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
    // The old objects go back first, because a bitmap cannot be deleted properly while it is
    // selected into a context.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(memory);
    return drawn;
}

} // namespace Velmora
