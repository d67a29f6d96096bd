// The navigation buttons' nine-part faces and captions.
#include "ReelcraftShell/NaviButtonPainter.h"

#include "ShellDrawing.h"

#include "TBaseU/TImageBMP.h"

namespace Velmora {

// Paints a button face by stretching nine pieces of a bitmap over the client area, then writes the
// caption on top. The constructor loads eight pictures once, and the four state methods differ
// only in the state number, text colour and shift they hand to Draw. States 0 to 3 pick from the
// first four pictures, or from the last four while m_active is non-zero. A picture that did not
// load leaves the face unpainted, but the caption is still drawn.
NaviButtonPainter::NaviButtonPainter() {
    for (int index = 0; index < 8; ++index) {
        m_pictures[index] = LoadShellPicture<TImageBMP>(kPictureIds[index]);
    }
}

NaviButtonPainter::~NaviButtonPainter() = default;

bool NaviButtonPainter::HasPicture(int index) const {
    return index >= 0 && index < 8 && m_pictures[index] && m_pictures[index]->IsValid();
}

void NaviButtonPainter::DrawNormal(CDC* dc, const CRect& client, const CString& caption) {
    Draw(dc, client, caption, 0, RGB(0, 0, 0), 0);
}

void NaviButtonPainter::DrawHot(CDC* dc, const CRect& client, const CString& caption) {
    Draw(dc, client, caption, 1, RGB(0, 0, 0), 0);
}

void NaviButtonPainter::DrawDown(CDC* dc, const CRect& client, const CString& caption) {
    Draw(dc, client, caption, 2, RGB(0, 0, 0), 2);
}

void NaviButtonPainter::DrawDisable(CDC* dc, const CRect& client, const CString& caption) {
    Draw(dc, client, caption, 3, Tolvane::kDisabledText, 0);
}

void NaviButtonPainter::Draw(CDC* dc, const CRect& client, const CString& caption, int state, COLORREF colour,
                             int shift) {
    // The hot state is 1, so it takes picture 1 normally and picture 5 while m_active is non-zero.
    const int index = state + (m_active != 0 ? 4 : 0);
    if (HasPicture(index)) {
        const HDC source = m_pictures[index]->GetDC();
        const int l = client.left, t = client.top, r = client.right, b = client.bottom;
        const int width = (r - l) - kLeft - kRight;
        const int height = (b - t) - kTop - kBottom;
        struct Part {
            int sx, sy, sw, sh, dx, dy, dw, dh;
        };
        // Corners keep their size, edges stretch along one axis and the centre along both. The
        // right column and bottom row are measured back from r and b, so they end at the client
        // edge.
        const Part parts[] = {
            {0, 0, kLeft, kTop, l, t, kLeft, kTop},
            {0, kTop, kLeft, kMiddleHeight, l, t + kTop, kLeft, height},
            {0, kTop + kMiddleHeight, kLeft, kBottom, l, b - kBottom, kLeft, kBottom},
            {kLeft, 0, kMiddleWidth, kTop, l + kLeft, t, width, kTop},
            {kLeft, kTop, kMiddleWidth, kMiddleHeight, l + kLeft, t + kTop, width, height},
            {kLeft, kTop + kMiddleHeight, kMiddleWidth, kBottom, l + kLeft, b - kBottom, width, kBottom},
            {kLeft + kMiddleWidth, 0, kRight, kTop, r - kRight, t, kRight, kTop},
            {kLeft + kMiddleWidth, kTop, kRight, kMiddleHeight, r - kRight, t + kTop, kRight, height},
            {kLeft + kMiddleWidth, kTop + kMiddleHeight, kRight, kBottom, r - kRight, b - kBottom, kRight,
             kBottom},
        };
        for (const Part& part : parts) {
            if (part.dw <= 0 || part.dh <= 0) {
                continue; // a button too small for its middle: a negative stretch would mirror
            }
            ::Velmora::StretchBlt(dc->m_hDC, part.dx, part.dy, part.dw, part.dh, source, part.sx, part.sy,
                                  part.sw, part.sh, SRCCOPY);
        }
    }
    // The shift moves the whole copied rectangle: with a client left of 0, the pressed caption
    // starts at 17 instead of 15 and its vertical centre drops by 2.
    CRect place = client;
    place.left += 15;
    place.OffsetRect(shift, shift);
    DrawShellText(dc, caption, place, DT_SINGLELINE | DT_VCENTER, colour);
}

} // namespace Velmora
