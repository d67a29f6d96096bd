// The photo view's background: a light band above the picture, a white band below it with a line on
// its top edge, black everywhere else.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class RLQPAGES_API PhotoViewPainter : public TolvaneDialogPainter {
public:
    static constexpr COLORREF kTopBand = RGB(215, 220, 224);
    static constexpr COLORREF kBottomLine = RGB(129, 157, 160);

    // Only the heights of the bands are used.
    void SetTopBand(const CRect& band) { m_top = band; }
    void SetBottomBand(const CRect& band) { m_bottom = band; }
    void PaintBackground(CDC* dc, const CRect& client);
    void DrawClient(CDC* dc, const CRect& client) override { PaintBackground(dc, client); }

private:
    CRect m_top;
    CRect m_bottom;
};

} // namespace Velmora
