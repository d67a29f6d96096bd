#include "controls/UIHeaderWnd.h"

#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <cstring>

namespace Velmora {

IMPLEMENT_DYNAMIC(UIHeaderWnd, CWnd)

namespace {

COLORREF StripSchemeColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

// The bytes of pixels a bitmap header declares (rows padded to 4 bytes), or -1 when it cannot be
// drawn from a block without a colour table.
int64_t PackedPixelBytes(const BITMAPINFOHEADER& header) {
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        (header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB) {
        return -1;
    }
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    const int64_t stride = ((static_cast<int64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    return stride * height;
}

} // namespace

BOOL UIHeaderWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        rect, parent, id);
}

void UIHeaderWnd::SetTitle(const char16_t* title) {
    m_title = title ? title : u"";
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
}

void UIHeaderWnd::Paint(HDC target) {
    PKRMemDC dc(target);
    RECT client{};
    ::Velmora::GetClientRect(GetSafeHwnd(), &client);
    const COLORREF line = StripSchemeColour(u"CR_FRAME_BK");
    RECT top{client.left, client.top, client.right, client.top + 1};
    RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
    RECT between{client.left, client.top + 1, client.right, client.bottom - 1};
    dc.FillSolidRect(&top, line);
    dc.FillSolidRect(&bottom, line);
    dc.FillSolidRect(&between, StripSchemeColour(u"CR_DIALOG_BASE"));
    if (!m_title.empty()) {
        RECT text{client.left + kTitleMargin, client.top, client.right - kTitleMargin, client.bottom};
        const HDC raw = dc.GetSafeHdc();
        HGDIOBJ old = SelectObject(raw, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        SetTextColor(raw, RGB(0, 0, 0));
        SetBkMode(raw, TRANSPARENT);
        DrawTextW(raw, m_title.c_str(), static_cast<int>(m_title.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(raw, old);
    }
}

LRESULT UIHeaderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // the paint covers every pixel
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

UIImageWnd::UIImageWnd() : m_background(StripSchemeColour(u"CR_BASIC_BLACK")) {}

UIImageWnd::~UIImageWnd() {
    if (GetSafeHwnd() && IsWindow(GetSafeHwnd())) {
        DestroyWindow();
    }
}

BOOL UIImageWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE, rect, parent, id);
}

bool UIImageWnd::AddFrame(const void* packed, int size, bool show) {
    if (!packed || size < static_cast<int>(sizeof(BITMAPINFOHEADER))) {
        return false;
    }
    BITMAPINFOHEADER header{};
    std::memcpy(&header, packed, sizeof(header));
    const int64_t pixels = PackedPixelBytes(header);
    if (pixels < 0 || static_cast<int64_t>(size) - static_cast<int64_t>(sizeof(header)) < pixels) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(packed);
    m_frames.emplace_back(bytes, bytes + size);
    if (show) {
        Show(m_frames.size() - 1);
    }
    return true;
}

void UIImageWnd::Show(size_t frame) {
    const std::vector<uint8_t>& block = m_frames[frame];
    std::memcpy(&m_header, block.data(), sizeof(m_header));
    m_pixels = block.data() + sizeof(BITMAPINFOHEADER);
    m_currentFrame = static_cast<int>(frame);
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
    }
}

RECT UIImageWnd::PictureRect() const {
    if (!m_pixels || !GetSafeHwnd()) {
        return RECT{};
    }
    RECT client{};
    ::Velmora::GetClientRect(GetSafeHwnd(), &client);
    const int64_t width = m_header.biWidth;
    const int64_t height =
        m_header.biHeight < 0 ? -static_cast<int64_t>(m_header.biHeight) : m_header.biHeight;
    const int64_t clientWidth = client.right - client.left;
    const int64_t clientHeight = client.bottom - client.top;
    if (width * clientHeight < height * clientWidth) {
        // Full height, centred across.
        const int shown = static_cast<int>(width * clientHeight / height);
        const int left = static_cast<int>((clientWidth - shown) / 2);
        return RECT{left, 0, left + shown, static_cast<int>(clientHeight)};
    }
    const int shown = static_cast<int>(height * clientWidth / width);
    const int top = static_cast<int>((clientHeight - shown) / 2);
    return RECT{0, top, static_cast<int>(clientWidth), top + shown};
}

void UIImageWnd::Paint(HDC dc) {
    RECT client{};
    ::Velmora::GetClientRect(GetSafeHwnd(), &client);
    if (m_pixels) {
        const RECT picture = PictureRect();
        const int height = m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight;
        BITMAPINFO info{};
        info.bmiHeader = m_header;
        const int oldMode = SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left,
                      picture.bottom - picture.top, 0, 0, m_header.biWidth, height, m_pixels, &info,
                      DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
        ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    }
    HBRUSH brush = CreateSolidBrush(m_background);
    FillRect(dc, &client, brush);
    DeleteObject(HGDIOBJ(brush));
}

LRESULT UIImageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

DROPEFFECT UIDropTarget::OnDragEnter(CWnd*, COleDataObject* dataObject, DWORD keyState, CPoint point) {
    return m_handler ? m_handler->OnDragEnter(dataObject, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT UIDropTarget::OnDragOver(CWnd*, COleDataObject* dataObject, DWORD keyState, CPoint point) {
    return m_handler ? m_handler->OnDragOver(dataObject, keyState, point) : DROPEFFECT_NONE;
}

BOOL UIDropTarget::OnDrop(CWnd*, COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point) {
    return m_handler ? m_handler->OnDrop(dataObject, dropEffect, point) : FALSE;
}

DROPEFFECT UIDropTarget::OnDropEx(CWnd*, COleDataObject* dataObject, DROPEFFECT dropDefault,
                                  DROPEFFECT dropList, CPoint point) {
    return m_handler ? m_handler->OnDropEx(dataObject, dropDefault, dropList, point) : DROPEFFECT_NONE;
}

void UIDropTarget::OnDragLeave(CWnd*) {
    if (m_handler) {
        m_handler->OnDragLeave();
    }
}

DROPEFFECT UIDropTarget::OnDragScroll(CWnd*, DWORD keyState, CPoint point) {
    return m_handler ? m_handler->OnDragScroll(keyState, point) : DROPEFFECT_NONE;
}

} // namespace Velmora
