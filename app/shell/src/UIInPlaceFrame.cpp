#include "ReelcraftShell/UIInPlaceFrame.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(UIInPlaceFrame, CWnd)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

BOOL UIInPlaceFrame::Create(CWnd* parent) {
    return CreateEx(0, AfxRegisterWndClass(0), kTitle, WS_CHILD | WS_CLIPCHILDREN | WS_DLGFRAME,
                    CRect(0, 0, 0, 0), parent, 0);
}

void UIInPlaceFrame::OnNcPaint() {
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    const int borderX = GetSystemMetrics(SM_CXDLGFRAME);
    const int borderY = GetSystemMetrics(SM_CYDLGFRAME);
    const HDC dc = GetWindowDC(m_hWnd);
    if (!dc) {
        return;
    }
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, window.left + borderX, window.top + borderY, window.right - borderX,
                    window.bottom - borderY);
    Rectangle(dc, window.left, window.top, window.right, window.bottom);
    DrawFocusRect(dc, &window);
    CRect inner = window;
    inner.DeflateRect(1, 1);
    DrawFocusRect(dc, &inner);
    RestoreDC(dc, saved);
    ::Velmora::ReleaseDC(m_hWnd, dc);
}

} // namespace Velmora
