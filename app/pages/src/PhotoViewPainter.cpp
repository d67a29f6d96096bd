// The photo view's background.
#include "ReelcraftPages/PhotoViewPainter.h"

namespace Velmora {

// Fills the whole client black, then lays a band of m_top's height over the top and one of
// m_bottom's height over the bottom: a height of 20 gives one kBottomLine row above 19 white rows.
void PhotoViewPainter::PaintBackground(CDC* dc, const CRect& client) {
    const int top = m_top.Height();
    const int bottom = m_bottom.Height();
    dc->FillSolidRect(&client, RGB(0, 0, 0));
    dc->FillSolidRect(client.left, client.top, client.Width(), top, kTopBand);
    if (bottom > 1) {
        dc->FillSolidRect(client.left, client.bottom - (bottom - 1), client.Width(), bottom - 1,
                          RGB(255, 255, 255));
    }
    if (bottom > 0) {
        dc->FillSolidRect(client.left, client.bottom - bottom, client.Width(), 1, kBottomLine);
    }
}

} // namespace Velmora
