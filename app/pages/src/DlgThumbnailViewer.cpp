// The framed host of a dialog's thumbnail stage.
#include "ReelcraftPages/DlgThumbnailViewer.h"

#include "Mfc/AfxGdi.h"

namespace Velmora {

IMPLEMENT_DYNAMIC(DlgThumbnailViewer, CStatic)

BEGIN_MESSAGE_MAP(DlgThumbnailViewer, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int DlgThumbnailViewer::OnCreate(CREATESTRUCTW* create) {
    return CStatic::OnCreate(create) == -1 ? -1 : 0;
}

void DlgThumbnailViewer::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFrameColour);
    CRect inside = client;
    inside.DeflateRect(1, 1);
    if (inside.Width() > 0 && inside.Height() > 0) {
        dc.FillSolidRect(&inside, RGB(255, 255, 255));
    }
}

BOOL DlgThumbnailViewer::OnEraseBkgnd(CDC*) {
    return TRUE;
}

} // namespace Velmora
