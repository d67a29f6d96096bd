/*
 * Paints a system check box or radio button from a strip of frames while the system button keeps
 * the check state and the clicks. WindowProc lets the base class handle a state message, updates
 * the pressed and hover flags and invalidates; the next WM_PAINT reaches Paint, which asks
 * CurrentFrame for one frame number and passes it to the painter for background, box and text.
 * Messages on which the base class might draw by itself go through DefaultHidden. The box and the
 * text are placed separately from the same style bits, so BoxRect and CalcTextRect must agree on
 * the box width and gaps.
 */
#include "controls/PKRCheckButton.h"

#include "controls/PKRBitmaps.h"
#include "controls/PKRMemDC.h"

#include "CommonControls/Controls.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>

namespace Velmora {

namespace {

constexpr COLORREF kCheckBackground0 = RGB(215, 221, 224);
// Win32's BS_RIGHTBUTTON (BS_LEFTTEXT): the box right of the text.
constexpr DWORD kCheckRightButton = 0x20;
constexpr COLORREF kCheckCaptionLit = RGB(197, 203, 209);
constexpr COLORREF kCheckCaptionDim = RGB(172, 177, 179);

void CheckFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

} // namespace

// A missing bitmap leaves the painter without a strip: DrawBox then draws nothing, while
// background, text and focus band still appear. SetStrip is virtual, but called from here it is
// this class's own version that runs, not an override.
PKRCheckPainter::PKRCheckPainter(int kind) : m_kind(kind) {
    std::unique_ptr<TImage> strip = PKRLoadBitmap(kind == 1 ? 251 : 250);
    if (strip) {
        SetStrip(strip.get());
    }
}

PKRCheckPainter::~PKRCheckPainter() = default;

COLORREF PKRCheckPainter::BackgroundColour() const {
    return m_kind == 1 ? RGB(255, 255, 255) : kCheckBackground0;
}

// Keeps its own copy, so the caller's image may go away afterwards. The frame height is rounded
// down: a strip 200 high gives 200 / 12 = 16, and its last 8 rows are never drawn. Null, an
// invalid image or one under 12 rows drops the strip held before.
void PKRCheckPainter::SetStrip(const TImage* image) {
    if (!image || !image->IsValid() || image->GetHeight() < kFrames) {
        m_strip.reset();
        m_frameHeight = 0;
        return;
    }
    m_strip = std::make_unique<TImage>(*image);
    m_strip->SetNoHandleMode(0);
    m_frameHeight = image->GetHeight() / kFrames;
}

void PKRCheckPainter::FillBackground(HDC dc, const RECT& rect, int) {
    CheckFill(dc, rect, BackgroundColour());
}

void PKRCheckPainter::DrawBox(HDC dc, const RECT& rect, int frame) {
    if (!m_strip || frame < 0 || frame >= kFrames) {
        return;
    }
    const int width = rect.right > rect.left ? rect.right - rect.left : m_strip->GetWidth();
    const int height = rect.bottom > rect.top ? rect.bottom - rect.top : m_frameHeight;
    HDC source = m_strip->GetDC();
    if (!source) {
        return;
    }
    // Frames are stacked from top to bottom: with a frame height of 16, frame 5 (checked, pressed)
    // is read from row 80.
    StretchBlt(dc, rect.left, rect.top, width, height, source, 0, frame * m_frameHeight, m_strip->GetWidth(),
               m_frameHeight, SRCCOPY);
}

void PKRCheckPainter::DrawText(HDC dc, RECT* rect, const char16_t* text, UINT format, int frame) {
    // The remainder by 4 removes the check state and leaves the look: frame 9 (indeterminate,
    // pressed) gives 1, frame 6 (checked, disabled) gives 2.
    const bool lit = frame % 4 == 1 || frame % 4 == 3;
    const bool disabled = frame % 4 == 2;
    const COLORREF background = SetBkColor(dc, lit ? kCheckCaptionLit : kCheckBackground0);
    const COLORREF colour = SetTextColor(dc, disabled ? kCheckCaptionDim : RGB(0, 0, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, rect, format);
    // The device context gets its old mode and colours back, so what is drawn next does not
    // inherit them.
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
    SetBkColor(dc, background);
}

void PKRCheckPainter::FillFocus(HDC dc, const RECT& rect) {
    CheckFill(dc, rect, kFocusColour);
}

PKRCheckButton::PKRCheckButton() : m_painter(0) {}

BOOL PKRCheckButton::Create(const char16_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CButton::Create(caption, style, rect, parent, id)) {
        return FALSE;
    }
    if (parent) {
        // The button takes over the parent's font handle and creates no font of its own; FALSE
        // asks for no redraw at once.
        SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), FALSE);
    }
    return TRUE;
}

// The base picks the group of four for the check state, and the first look that applies wins:
// pressed, then hover, then disabled. A checked button under the pointer is 4 + 3 = 7. Because
// hover comes before disabled, the WM_ENABLE case has to clear both flags for the disabled frame
// to show.
int PKRCheckButton::CurrentFrame() const {
    const UINT state = static_cast<UINT>(SendMessage(BM_GETCHECK));
    const int base = state == BST_CHECKED ? 4 : (state == BST_INDETERMINATE ? 8 : 0);
    // The runtime's button keeps its pushed look without sending itself BM_SETSTATE: its state says.
    const bool pushed = m_pressed || (static_cast<UINT>(SendMessage(BM_GETSTATE)) & BST_PUSHED) != 0;
    if (pushed) {
        return base + 1;
    }
    if (m_hover) {
        return base + 3;
    }
    if (!IsWindowEnabled()) {
        return base + 2;
    }
    return base;
}

// In a client area of 100 x 24 the box starts at x = 2, or at 100 - 2 - 20 = 78 with the box on
// the right, and at y = (24 - 16) / 2 = 4. Both vertical bits together mean centred, the same as
// neither.
RECT PKRCheckButton::BoxRect(const RECT& client) const {
    const DWORD style = GetStyle();
    const bool rightButton = (style & kCheckRightButton) != 0;
    const int left = rightButton ? client.right - kGap - kBoxWidth : client.left + kGap;
    int top = client.top + (client.bottom - client.top - kBoxHeight) / 2;
    const DWORD vertical = style & (BS_TOP | BS_BOTTOM);
    if (vertical == BS_TOP) {
        top = client.top;
    } else if (vertical == BS_BOTTOM) {
        top = client.bottom - kBoxHeight;
    }
    return RECT{left, top, left + kBoxWidth, top + kBoxHeight};
}

UINT PKRCheckButton::TextFormat() const {
    const DWORD style = GetStyle();
    UINT format = DT_NOPREFIX;
    // BS_LEFT and BS_RIGHT together are the system's centred style, so that pair is tested before
    // BS_RIGHT alone.
    const DWORD horizontal = style & (BS_LEFT | BS_RIGHT);
    if (horizontal == (BS_LEFT | BS_RIGHT)) {
        format |= DT_CENTER;
    } else if (horizontal == BS_RIGHT || (GetExStyle() & WS_EX_RTLREADING)) {
        format |= DT_RIGHT;
    }
    const DWORD vertical = style & (BS_TOP | BS_BOTTOM);
    if (vertical == BS_TOP) {
        format |= DT_TOP;
    } else if (vertical == BS_BOTTOM) {
        format |= DT_BOTTOM;
    } else {
        format |= DT_VCENTER;
    }
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

// Gives the rectangle of the caption, one pixel larger on each side and cut to the client area.
// With a client of 100 x 24, the box on the left and a text of 40 x 13, the room starts at 20 + 2
// * 2 = 24, centring moves the text down by (24 - 13) / 2 = 5, and the result is x 23 to 65, y 4
// to 19.
void PKRCheckButton::CalcTextRect(HDC dc, const RECT& client, RECT* rect) {
    const bool rightButton = (GetStyle() & kCheckRightButton) != 0;
    RECT room = client;
    if (rightButton) {
        room.right -= kBoxWidth + 2 * kGap;
    } else {
        room.left += kBoxWidth + 2 * kGap;
    }
    CString text;
    GetWindowText(text);
    const UINT format = TextFormat();
    RECT measured = room;
    // The vertical flags are left out of the measuring because the code below does the vertical
    // placing itself from the measured height.
    DrawTextW(dc, text.GetString(), -1, &measured,
              (format & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    const int width = measured.right - measured.left;
    RECT result{room.left, room.top,
                std::min(static_cast<int>(room.left) + width, static_cast<int>(room.right)),
                room.top + height};
    if (format & DT_VCENTER) {
        OffsetRect(&result, 0, (client.bottom - client.top - height) / 2 - (result.top - client.top));
    } else if (format & DT_BOTTOM) {
        OffsetRect(&result, 0, client.bottom - result.bottom);
    }
    // A text taller than the client area, such as a wrapped one, takes the full height instead of
    // starting above the top.
    if (result.bottom - result.top > client.bottom - client.top) {
        result.top = client.top;
        result.bottom = client.bottom;
    }
    if (format & DT_CENTER) {
        OffsetRect(&result, (room.right - room.left - width) / 2, 0);
    } else if (format & DT_RIGHT) {
        OffsetRect(&result, room.right - result.right, 0);
    }
    InflateRect(&result, 1, 1);
    IntersectRect(rect, &result, &client);
}

// The rectangle passes in both directions: it arrives as the text's and leaves as a band two
// pixels high across its lower edge. A bottom of 19 gives 18 to 20; left and right stay.
void PKRCheckButton::GetFocusRect(HDC, const RECT&, RECT* out) {
    RECT band = *out;
    band.top = out->bottom - 1;
    band.bottom = out->bottom + 1;
    *out = band;
}

void PKRCheckButton::Paint(HDC target) {
    PKRMemDC memory(target);
    HDC dc = memory.GetSafeHdc();
    RECT client{};
    GetClientRect(&client);
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(HFONT(static_cast<uint32_t>(SendMessage(WM_GETFONT)))));
    const int frame = CurrentFrame();
    m_painter.FillBackground(dc, client, frame);
    m_painter.DrawBox(dc, BoxRect(client), frame);
    RECT text{};
    CalcTextRect(dc, client, &text);
    CString caption;
    GetWindowText(caption);
    // The painter gets a copy because it may change the rectangle, and the focus band below still
    // needs the measured one.
    RECT drawn = text;
    m_painter.DrawText(dc, &drawn, caption.GetString(), TextFormat(), frame);
    if (::Velmora::GetFocus() == GetSafeHwnd()) {
        RECT band = text;
        GetFocusRect(dc, client, &band);
        m_painter.FillFocus(dc, band);
    }
    // The old font goes back while the memory context still exists.
    SelectObject(dc, font);
}

LRESULT PKRCheckButton::DefaultHidden(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND handle = GetSafeHwnd();
    const LONG style = GetWindowLongW(handle, GWL_STYLE);
    const bool visible = (style & WS_VISIBLE) != 0;
    if (visible) {
        SetWindowLongW(handle, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
    }
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    // Handling the message may destroy the window, hence the test. The style is read again so that
    // other bits changed meanwhile survive; a button that was hidden at the start is not made
    // visible.
    if (visible && IsWindow(handle)) {
        SetWindowLongW(handle, GWL_STYLE, GetWindowLongW(handle, GWL_STYLE) | static_cast<LONG>(WS_VISIBLE));
    }
    return result;
}

LRESULT PKRCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    case WM_ERASEBKGND:
        // Answering 1 skips the system's erase; Paint fills the whole client area itself.
        return 1;
    case WM_MOUSEMOVE: {
        // A leave request is used up once WM_MOUSELEAVE arrives, so each move asks again; the flag
        // test below limits the repainting to the first move.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&track);
        if (!m_hover) {
            m_hover = true;
            CWnd::Invalidate(FALSE);
        }
        break;
    }
    case WM_MOUSELEAVE:
        m_hover = false;
        CWnd::Invalidate(FALSE);
        break;
    case BM_SETSTATE: {
        // Only the press runs with the window hidden. The release goes to the base class as it is
        // and also drops the hover look, which returns with the next mouse move.
        const LRESULT result =
            wParam ? DefaultHidden(message, wParam, lParam) : CButton::WindowProc(message, wParam, lParam);
        m_pressed = wParam != 0;
        if (!wParam) {
            m_hover = false;
        }
        CWnd::Invalidate(FALSE);
        return result;
    }
    case BM_SETCHECK: {
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        m_pressed = false;
        m_hover = false;
        CWnd::Invalidate(FALSE);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = DefaultHidden(message, wParam, lParam);
        m_pressed = false;
        m_hover = false;
        CWnd::Invalidate(FALSE);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = CButton::WindowProc(message, wParam, lParam);
        m_pressed = false;
        m_hover = false;
        CWnd::Invalidate(FALSE);
        return result;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
