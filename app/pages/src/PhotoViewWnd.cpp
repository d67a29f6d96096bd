// The photo view's picture window.
#include "ReelcraftPages/PhotoViewWnd.h"

#include "ReelcraftPages/AssetItemObserver.h"

#include "TBaseU/TImage.h"
#include "Utility/LVideoTime.h"
#include "TBaseU/TRect.h"
#include "UiRuntime/Painting.h"

#include <algorithm>

namespace Velmora {

// Shows one picture in a child window, scaled, centred or scrolled. RequestPicture puts an
// observer in m_pending and starts its extraction; WM_THUMBNAIL_READY brings the observer back,
// and OnPictureReady makes it m_observer, whose reference the window then owns. UpdateLayout
// derives the scale and the scroll bars from the picture and the client size, and OnPaint draws
// from m_scale and the bars' positions.
PhotoViewWnd::PhotoViewWnd() = default;

PhotoViewWnd::~PhotoViewWnd() {
    m_pending.ReleaseAll();
    if (m_observer != nullptr) {
        m_observer->Release();
    }
}

BOOL PhotoViewWnd::Create(CWnd* parent, const CRect& rect) {
    return CWnd::Create(nullptr, u"PhotoViewWnd", WS_CHILD | WS_VISIBLE, rect, parent, kControlId);
}

const TImage* PhotoViewWnd::GetPicture() const {
    return m_observer != nullptr ? m_observer->GetImage() : nullptr;
}

// Cuts both sides to whole pixels just as UpdateLayout does, so the painted size and the scroll
// range agree: 1001 pixels at 0.5 give 500 in both.
CSize PhotoViewWnd::GetScaledSize() const {
    const TImage* picture = GetPicture();
    if (picture == nullptr || !picture->IsValid()) {
        return CSize(0, 0);
    }
    return CSize(static_cast<int>(static_cast<float>(picture->GetWidth()) * m_scale),
                 static_cast<int>(static_cast<float>(picture->GetHeight()) * m_scale));
}

// The scale given here lasts only while m_fit is off: with it on, UpdateLayout works out m_scale
// anew from a valid picture.
void PhotoViewWnd::SetScale(float scale) {
    m_scale = scale;
    UpdateLayout();
}

void PhotoViewWnd::SetFit(bool fit) {
    m_fit = fit;
    UpdateLayout();
}

// Drops the requests still waiting, even when no new one can start. The picture already shown
// stays until the new one arrives.
void PhotoViewWnd::RequestPicture(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& format) {
    m_pending.ReleaseAll();
    if (!m_hWnd || !item) {
        return;
    }
    auto* observer = new AssetItemObserver(m_hWnd, 0);
    observer->SetAssetItem(item);
    // Added before the extraction starts, because OnPictureReady releases an observer it does not
    // find in m_pending.
    m_pending.Add(observer);
    observer->RequestExtract(format, LVideoTime(0));
}

void PhotoViewWnd::ClearPicture() {
    m_pending.ReleaseAll();
    if (m_observer != nullptr) {
        m_observer->Release();
        m_observer = nullptr;
    }
    if (m_hWnd) {
        ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        Invalidate(FALSE);
    }
}

LRESULT PhotoViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        m_scrollPainter.HookWindow(this);
        return result;
    }
    case WM_DESTROY: {
        m_scrollPainter.UnhookWindow();
        // Pictures already posted go with the window: their references are let go here.
        m_pending.ReleaseAll(m_hWnd);
        break;
    }
    case WM_ERASEBKGND:
        // Nothing is erased: OnPaint covers the whole client itself, so the picture does not
        // flicker through a background.
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    case Reelcraft::WM_THUMBNAIL_READY:
        OnPictureReady(reinterpret_cast<AssetItemObserver*>(wParam));
        return 0;
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        UpdateLayout();
        return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                 message == WM_HSCROLL ? SB_HORZ : SB_VERT);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void PhotoViewWnd::OnPictureReady(AssetItemObserver* observer) {
    if (observer == nullptr) {
        return;
    }
    if (!m_pending.Contains(observer)) {
        // The picture of a request since replaced.
        observer->Release();
        return;
    }
    m_pending.Remove(observer);
    // The message's reference becomes the window's.
    if (m_observer != nullptr) {
        m_observer->Release();
    }
    m_observer = observer;
    // UpdateLayout returns early for an invalid picture and then redraws nothing; this call still
    // gets the old picture painted over.
    Invalidate(FALSE);
    UpdateLayout();
}

void PhotoViewWnd::UpdateLayout() {
    const TImage* picture = GetPicture();
    if (!m_hWnd || picture == nullptr || !picture->IsValid()) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The size without bars: a bar shown now is added back.
    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof(SCROLLINFO);
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(SCROLLINFO);
    const DWORD style = GetStyle();
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // With bars 17 wide and a client of 383 beside a visible vertical bar, W is 400. Showing or
    // hiding a bar sends WM_SIZE and so enters this method again; as W and H do not depend on the
    // bars, the inner call comes to the same result.
    const int W = client.Width() + ((style & WS_VSCROLL) ? barWidth : 0);
    const int H = client.Height() + ((style & WS_HSCROLL) ? barHeight : 0);
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    if (m_fit && w > 0) {
        int fittedWidth = 0;
        int fittedHeight = 0;
        TRect::GetFitRect(w, h, W, H, &fittedWidth, &fittedHeight);
        // The scale comes from the widths alone: 1600 fitted to 400 gives 0.25, which is then used
        // for the height too.
        m_scale = static_cast<float>(fittedWidth) / static_cast<float>(w);
    }
    const int scaledWidth = static_cast<int>(static_cast<float>(w) * m_scale);
    const int scaledHeight = static_cast<int>(static_cast<float>(h) * m_scale);
    bool needH = false;
    bool needV = false;
    // A bar in one direction takes room from the other, so a second pass is needed. With W and H
    // 400, bars of 17 and a scaled picture of 390 by 500, the first pass finds only needV; the
    // second sees 383 < 390 and sets needH as well.
    for (int pass = 0; pass < 2; ++pass) {
        needH = (W - (needV ? barWidth : 0)) < scaledWidth;
        needV = (H - (needH ? barHeight : 0)) < scaledHeight;
    }
    // The position is left out of the mask, so a new layout keeps it as far as the new range
    // allows.
    horizontal.fMask = SIF_RANGE | SIF_PAGE;
    horizontal.nMin = 0;
    horizontal.nMax = scaledWidth;
    horizontal.nPage = static_cast<UINT>(std::max(0, W - (needV ? barWidth : 0)));
    vertical.fMask = SIF_RANGE | SIF_PAGE;
    vertical.nMin = 0;
    vertical.nMax = scaledHeight;
    vertical.nPage = static_cast<UINT>(std::max(0, H - (needH ? barHeight : 0)));
    SetScrollInfo(m_hWnd, SB_HORZ, &horizontal, TRUE);
    SetScrollInfo(m_hWnd, SB_VERT, &vertical, TRUE);
    // Has the last word on the bars: a picture exactly as wide as the page, 400 of 400, still
    // leaves SetScrollInfo one step of range and thus a bar, while needH is false.
    ShowScrollBar(m_hWnd, SB_HORZ, needH ? TRUE : FALSE);
    ShowScrollBar(m_hWnd, SB_VERT, needV ? TRUE : FALSE);
    RedrawWindow(m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void PhotoViewWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const TImage* picture = GetPicture();
    if (picture == nullptr || !picture->IsValid()) {
        dc.FillSolidRect(&client, RGB(0, 0, 0));
        return;
    }
    const DWORD style = GetStyle();
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_POS;
    const int horizontal = (style & WS_HSCROLL) && GetScrollInfo(m_hWnd, SB_HORZ, &info) ? info.nPos : 0;
    info.nPos = 0;
    const int vertical = (style & WS_VSCROLL) && GetScrollInfo(m_hWnd, SB_VERT, &info) ? info.nPos : 0;
    const CSize scaled = GetScaledSize();
    // A picture of 300 in a client of 400 starts at 50; one of 1000 scrolled to 120 starts at
    // -120.
    const int x = client.Width() < scaled.cx ? -horizontal : (client.Width() - scaled.cx) / 2;
    const int y = client.Height() < scaled.cy ? -vertical : (client.Height() - scaled.cy) / 2;
    picture->Stretch(dc.GetSafeHdc(), x, y, scaled.cx, scaled.cy, SRCCOPY);
    // Black around the picture.
    dc.FillSolidRect(client.left, client.top, client.Width(), std::max(0, y - client.top), RGB(0, 0, 0));
    dc.FillSolidRect(client.left, y + scaled.cy, client.Width(), std::max(0, client.bottom - y - scaled.cy),
                     RGB(0, 0, 0));
    dc.FillSolidRect(client.left, y, std::max(0, x - client.left), scaled.cy, RGB(0, 0, 0));
    dc.FillSolidRect(x + scaled.cx, y, std::max(0, client.right - x - scaled.cx), scaled.cy, RGB(0, 0, 0));
}

void PhotoViewWnd::OnScroll(int code, int position, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(m_hWnd, bar, &info)) {
        return;
    }
    // A range of 1000 scrolls by 20 a line and 100 a page; the lower limit of 1 keeps a very small
    // range moving.
    const int line = std::max(1, info.nMax / 50);
    const int page = std::max(1, info.nMax / 10);
    int next = info.nPos;
    switch (code) {
    case SB_LINEUP:
        next -= line;
        break;
    case SB_LINEDOWN:
        next += line;
        break;
    case SB_PAGEUP:
        next -= page;
        break;
    case SB_PAGEDOWN:
        next += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = position;
        break;
    default:
        break;
    }
    // With nMax 1000 and a page of 383 the last position is 617. A page larger than the range
    // makes the inner value negative, and the outer limit brings it back to nMin.
    next = std::max(info.nMin, std::min(next, info.nMax - static_cast<int>(info.nPage)));
    if (next != info.nPos) {
        const int moved = info.nPos - next;
        info.fMask = SIF_POS;
        info.nPos = next;
        // Must come before the window scrolls: OnPaint reads the position from the bar when it
        // draws the uncovered strip.
        SetScrollInfo(m_hWnd, bar, &info, TRUE);
        // Shifts the pixels already drawn against the scroll direction, from 100 to 120 by -20,
        // and UpdateWindow paints the strip laid bare at once.
        ScrollWindow(m_hWnd, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, nullptr, nullptr);
        UpdateWindow();
    }
}

} // namespace Velmora
