// The program's Tolvane painters and the auto-repeat button.
#include "ReelcraftShell/TolvanePainters.h"

#include "ShellDrawing.h"

#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"

namespace Velmora {
namespace {

constexpr int kBitmapFrames = 8;

} // namespace

// ---- bitmap strip ----

TolvaneBitmapButtonPainter::TolvaneBitmapButtonPainter() = default;
TolvaneBitmapButtonPainter::~TolvaneBitmapButtonPainter() = default;

bool TolvaneBitmapButtonPainter::LoadBitmapImage(UINT resourceId) {
    m_image = LoadShellPicture<TImageBMP>(resourceId);
    return m_image != nullptr;
}

int TolvaneBitmapButtonPainter::GetImageWidth() const {
    return m_image ? m_image->GetWidth() : 0;
}

int TolvaneBitmapButtonPainter::GetFrameHeight() const {
    return m_image ? m_image->GetHeight() / kBitmapFrames : 0;
}

void TolvaneBitmapButtonPainter::DrawFrame(CDC* dc, const CRect& client, int frame) {
    if (!m_image || !m_image->IsValid()) {
        return;
    }
    const HDC source = m_image->GetDC();
    if (source == HDC{}) {
        return;
    }
    const int height = GetFrameHeight();
    const int index = frame + (m_mode != 0 ? 4 : 0);
    ::Velmora::BitBlt(dc->m_hDC, client.left, client.top, GetImageWidth(), height, source, 0, index * height,
                      SRCCOPY);
}

void TolvaneBitmapButtonPainter::DrawNormal(CDC* dc, const CRect& client, const CString&) {
    DrawFrame(dc, client, 0);
}

void TolvaneBitmapButtonPainter::DrawDown(CDC* dc, const CRect& client, const CString&) {
    DrawFrame(dc, client, 2);
}

void TolvaneBitmapButtonPainter::DrawHot(CDC* dc, const CRect& client, const CString&) {
    DrawFrame(dc, client, 1);
}

void TolvaneBitmapButtonPainter::DrawDisable(CDC* dc, const CRect& client, const CString&) {
    DrawFrame(dc, client, 3);
}

// ---- icon and caption ----

TolvaneButtonPainterEx::TolvaneButtonPainterEx() = default;
TolvaneButtonPainterEx::~TolvaneButtonPainterEx() = default;

bool TolvaneButtonPainterEx::LoadPngImage(UINT resourceId, int placement) {
    m_placement = placement;
    m_image = LoadShellPicture<TImagePNG>(resourceId);
    return m_image != nullptr;
}

void TolvaneButtonPainterEx::DrawNormal(CDC* dc, const CRect& client, const CString& caption) {
    TolvaneButtonPainter::DrawNormal(dc, client, CString());
    DrawContent(dc, client, caption, 0, false);
}

void TolvaneButtonPainterEx::DrawDown(CDC* dc, const CRect& client, const CString& caption) {
    TolvaneButtonPainter::DrawDown(dc, client, CString());
    DrawContent(dc, client, caption, 1, false);
}

void TolvaneButtonPainterEx::DrawHot(CDC* dc, const CRect& client, const CString& caption) {
    TolvaneButtonPainter::DrawHot(dc, client, CString());
    DrawContent(dc, client, caption, 0, false);
}

void TolvaneButtonPainterEx::DrawDisable(CDC* dc, const CRect& client, const CString& caption) {
    TolvaneButtonPainter::DrawDisable(dc, client, CString());
    DrawContent(dc, client, caption, 0, true);
}

void TolvaneButtonPainterEx::DrawContent(CDC* dc, const CRect& client, const CString& caption, int offset,
                                         bool disabled) {
    const COLORREF textColour = disabled ? Tolvane::kDisabledText : RGB(0, 0, 0);
    const int opacity = disabled ? 76 : 255;
    const bool hasIcon = m_image && m_image->IsValid();
    const CSize text = caption.IsEmpty() ? CSize(0, 0) : dc->GetTextExtent(caption);
    const int iconWidth = hasIcon ? m_image->GetWidth() : 0;
    const int content = iconWidth + static_cast<int>(text.cx) + (hasIcon && !caption.IsEmpty() ? 2 : 0);
    if (hasIcon) {
        const int x = (client.Width() - content) / 2 + (m_placement == 1 ? static_cast<int>(text.cx) + 2 : 0);
        const int y = offset + (client.Height() - m_image->GetHeight()) / 2;
        TImage under;
        if (under.Create(m_image->GetWidth(), m_image->GetHeight(), 24) && under.GetDC() != HDC{}) {
            ::Velmora::BitBlt(under.GetDC(), 0, 0, under.GetWidth(), under.GetHeight(), dc->m_hDC, x, y,
                              SRCCOPY);
            TAlphaBlend::BltAlpha(&under, 0, 0, under.GetWidth(), under.GetHeight(), m_image.get(), 0, 0,
                                  opacity);
            under.Blt(dc->m_hDC, x, y, SRCCOPY);
        }
    }
    if (!caption.IsEmpty()) {
        const int x = (client.Width() - content) / 2 + (m_placement == 0 && hasIcon ? iconWidth + 2 : 0);
        const int y = (client.Height() - static_cast<int>(text.cy)) / 2;
        CRect place(x, y, x + static_cast<int>(text.cx), y + static_cast<int>(text.cy));
        DrawShellText(dc, caption, place, DT_SINGLELINE | DT_NOCLIP, textColour);
    }
}

// ---- auto-repeat button ----

BEGIN_MESSAGE_MAP(TolvaneButtonEx, TolvaneButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

void TolvaneButtonEx::OnLButtonDown(UINT flags, CPoint point) {
    SetCapture();
    m_pressX = point.x;
    m_pressY = point.y;
    if (m_timer != 0) {
        KillTimer(m_timer);
    }
    m_longPress = false;
    m_interval = 100;
    m_timer = SetTimer(kTimerId, static_cast<UINT>(m_interval));
    m_pressTime = GetTickCount();
    m_pressed = true;
    AbstractButton::OnLButtonDown(flags, point);
}

void TolvaneButtonEx::OnMouseMove(UINT flags, CPoint point) {
    if (GetCapture() == m_hWnd) {
        if (m_pressY > point.y + 150) {
            m_interval = 10;
        } else if (m_pressY < point.y - 150) {
            m_interval = 200;
        } else {
            m_interval = 100;
        }
    }
    AbstractButton::OnMouseMove(flags, point);
}

void TolvaneButtonEx::OnTimer(UINT_PTR id) {
    if (id == kTimerId) {
        if (GetTickCount() - m_pressTime > 2000) {
            m_longPress = true;
        }
        KillTimer(kTimerId);
        m_timer = 0;
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(Reelcraft::WM_BUTTON_REPEAT, static_cast<WPARAM>(GetDlgCtrlID()),
                                m_longPress ? 1 : 0);
        }
        if (m_pressed && IsWindow(m_hWnd)) {
            m_timer = SetTimer(kTimerId, static_cast<UINT>(m_interval));
        }
    }
    Default();
}

void TolvaneButtonEx::OnLButtonUp(UINT flags, CPoint point) {
    KillTimer(kTimerId);
    m_timer = 0;
    m_pressed = false;
    m_longPress = false;
    AbstractButton::OnLButtonUp(flags, point);
}

// ---- dialog bands and group box ----

void TolvaneDialogPainter3::DrawClient(CDC* dc, const CRect& client) {
    TolvaneDialogPainter::DrawClient(dc, client);
    const int top = client.top + m_headerHeight;
    dc->FillSolidRect(client.left, client.top, client.Width(), m_headerHeight, Tolvane::kWhite);
    dc->FillSolidRect(client.left, top, client.Width(), 1, Tolvane::kBandLine);
    dc->FillSolidRect(client.left, client.bottom - 55, client.Width(), 55, Tolvane::kWhite);
    dc->FillSolidRect(client.left, client.bottom - 56, client.Width(), 1, Tolvane::kBandLine);
}

void TolvaneGroupBoxPainterNoVLine::DrawBackground(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, Tolvane::kDisabledBack);
}

void TolvaneGroupBoxPainterNoVLine::DrawFrame(CDC* dc, const CRect& frame) {
    dc->FillSolidRect(frame.left, frame.top, frame.Width(), 1, Tolvane::kLine);
}

} // namespace Velmora
