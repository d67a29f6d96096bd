/*
 * Shows a picture in a window that can be moved along with a drag: a layered pop-up, or a child
 * window cut to the picture's outline. The constructor's flag picks the kind, and a null
 * m_setLayered stands for the child window. Create stores the picture, hot spot and colour key
 * before making the window, since the WM_CREATE and WM_PAINT handlers read them.
 */
#include "controls/UIDragImageWnd.h"

#include "controls/PKRMemDC.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

namespace Velmora {

namespace {

// The picture's pixel at (x, row) of a 24- or 32-bit line (bytes blue, green, red).
COLORREF DragPixel(const uint8_t* line, int x, int bytesPerPixel) {
    const uint8_t* pixel = line + static_cast<ptrdiff_t>(x) * bytesPerPixel;
    // RGB gives the COLORREF layout, so the result compares directly with a colour key.
    return RGB(pixel[2], pixel[1], pixel[0]);
}

} // namespace

// The runtime always offers layered windows; the system library lookup of the original becomes the
// runtime's own function.
UIDragImageWnd::UIDragImageWnd(bool layered)
    : m_setLayered(layered ? &SetLayeredWindowAttributes : nullptr) {}

UIDragImageWnd::~UIDragImageWnd() {
    // Destroyed here, while this class's WindowProc still receives the closing messages.
    if (GetSafeHwnd() && IsWindow(GetSafeHwnd())) {
        DestroyWindow();
    }
}

// Joins one span per row, from the first to the last pixel that differs from the key; key pixels
// between them stay inside. An unsupported picture gives an empty region. The caller owns the
// result.
HRGN UIDragImageWnd::RegionOfPicture(const TImage& picture, COLORREF colourKey) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int bytesPerPixel = picture.GetBitCount() / 8;
    if (!picture.IsValid() || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        return region;
    }
    for (int row = 0; row < picture.GetHeight(); ++row) {
        int first = 0;
        int last = picture.GetWidth() - 1;
        if (colourKey != kNoColourKey) {
            const uint8_t* line = picture.GetLine(row);
            while (first <= last && DragPixel(line, first, bytesPerPixel) == colourKey) {
                ++first;
            }
            while (last >= first && DragPixel(line, last, bytesPerPixel) == colourKey) {
                --last;
            }
        }
        // A row wholly in the key colour leaves first above last (10 and 9 for width 10) and adds
        // nothing.
        if (first <= last) {
            // Right and bottom edges are exclusive, hence the + 1: pixels 3 to 7 need the edges 3
            // and 8.
            HRGN span = CreateRectRgn(first, row, last + 1, row + 1);
            CombineRgn(region, region, span, RGN_OR);
            DeleteObject(HGDIOBJ(span));
        }
    }
    return region;
}

BOOL UIDragImageWnd::Create(TImage* picture, CWnd* parent, int hotX, int hotY, COLORREF colourKey) {
    if (!picture || !picture->IsValid()) {
        return FALSE;
    }
    m_picture = picture;
    m_hotX = hotX;
    m_hotY = hotY;
    m_colourKey = colourKey;
    const RECT rect{0, 0, picture->GetWidth(), picture->GetHeight()};
    const char16_t* windowClass = AfxRegisterWndClass(0, nullptr);
    if (m_setLayered) {
        // A pop-up owned by the parent's window, above it and everything the drag passes over; the
        // runtime would make a window with WS_CHILD as well a child clipped to its parent.
        return CWnd::CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, windowClass, nullptr,
                              WS_POPUP, rect, parent, 0);
    }
    if (!CWnd::Create(windowClass, nullptr, WS_CHILD, rect, parent, 0)) {
        return FALSE;
    }
    // On success the system owns the region, so it must not be deleted here.
    SetWindowRgn(GetSafeHwnd(), RegionOfPicture(*picture, colourKey), FALSE);
    return TRUE;
}

void UIDragImageWnd::MoveTo(CWnd* window, POINT point) {
    if (!GetSafeHwnd()) {
        return;
    }
    // A pop-up is placed in screen coordinates, a child in its parent's client coordinates, so
    // only the pop-up's point is converted.
    if ((GetWindowLongW(GetSafeHwnd(), GWL_STYLE) & WS_POPUP) != 0 && window && window->GetSafeHwnd()) {
        ::Velmora::ClientToScreen(window->GetSafeHwnd(), &point);
    }
    // With hot spot (16, 8), point (200, 150) puts the corner at (184, 142).
    SetWindowPos(nullptr, point.x - m_hotX, point.y - m_hotY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT UIDragImageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result != -1 && m_setLayered) {
            // Without a colour key the 0 is ignored, because LWA_COLORKEY is left out.
            m_setLayered(GetSafeHwnd(), m_colourKey == kNoColourKey ? 0 : m_colourKey, kAlpha,
                         LWA_ALPHA | (m_colourKey == kNoColourKey ? DWORD{0} : DWORD{LWA_COLORKEY}));
        }
        return result;
    }
    case WM_ERASEBKGND:
        // Claims the erase as done, which avoids flicker before the picture is drawn.
        return TRUE;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { m_picture->Blt(dc, 0, 0, SRCCOPY); });
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace Velmora
