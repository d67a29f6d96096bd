// The picture window of the frame lists.
#include "ReelcraftPages/AssetItemListViewer.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "UiRuntime/Gdi.h"

#include <cmath>

namespace Velmora {

// Shows one picture centred on black in a child window. SetImage stores the bare pointer and asks
// for a repaint; OnPaint later reads the picture through it, so the owner must keep the picture
// alive until another pointer or null is set.
IMPLEMENT_DYNAMIC(AssetItemListViewer, CWnd)

BEGIN_MESSAGE_MAP(AssetItemListViewer, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL AssetItemListViewer::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void AssetItemListViewer::SetImage(TImage* image) {
    m_image = image;
    // The same pointer is repainted too, as its picture may have changed in place.
    if (m_hWnd) {
        Invalidate(TRUE);
    }
}

CRect AssetItemListViewer::ImageRect(int width, int height, const CRect& client) {
    // Also keeps the division by `width` below from meeting zero.
    if (width <= 0 || height <= 0) {
        return CRect();
    }
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(width, height, client.Width(), client.Height(), &fittedWidth, &fittedHeight);
    const double factor = static_cast<double>(fittedWidth) / width;
    const int scaledWidth = static_cast<int>(std::lround(width * factor));
    const int scaledHeight = static_cast<int>(std::lround(height * factor));
    // Half of the spare room goes to the left, rounded down: 75 spare pixels give an offset of 37.
    // A picture rounded up past the window starts at 0, not at a negative offset.
    const int x = scaledWidth > client.Width() ? 0 : (client.Width() - scaledWidth) / 2;
    const int y = scaledHeight > client.Height() ? 0 : (client.Height() - scaledHeight) / 2;
    return CRect(client.left + x, client.top + y, client.left + x + scaledWidth,
                 client.top + y + scaledHeight);
}

void AssetItemListViewer::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_image != nullptr && m_image->IsValid()) {
        const CRect place = ImageRect(m_image->GetWidth(), m_image->GetHeight(), client);
        if (!place.IsRectEmpty()) {
            m_image->Stretch(dc.m_hDC, place.left, place.top, place.Width(), place.Height(), SRCCOPY);
            // Takes the picture out of the clip region, so the black fill below reaches just the
            // borders and the picture does not flicker.
            ExcludeClipRect(dc.m_hDC, place.left, place.top, place.right, place.bottom);
        }
    }
    dc.FillSolidRect(&client, RGB(0, 0, 0));
}

BOOL AssetItemListViewer::OnEraseBkgnd(CDC*) {
    return TRUE;
}

} // namespace Velmora
