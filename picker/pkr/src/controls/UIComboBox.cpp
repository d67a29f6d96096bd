/*
 * Message handlers set a few look flags (pressed, highlighted, button hot) and invalidate; on the
 * next WM_PAINT the system draws first and DrawFrame then turns the flags into the look of the
 * frame. Two 100 ms timers poll for the pointer leaving the control and its button, and a third
 * follows the pointer while the list is down. The list window belongs to the system and is only
 * borrowed while the list is open, so it has to be detached before the combo or the list goes
 * away.
 */
#include "controls/UIComboBox.h"

#include "CommonControls/Controls.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

namespace Velmora {

UIComboBox::UIComboBox() = default;

UIComboBox::~UIComboBox() {
    // The CWnd destructor destroys a window it still holds, and this list is the system's. The bar
    // painter lets go first, while m_list still has its handle.
    if (m_list.GetSafeHwnd()) {
        m_barPainter.Attach(nullptr);
        m_list.Detach();
    }
}

// The area left to the system's text, in client coordinates. With a 200 by 24 client, an edge of 2
// and a thumb of 17 it is {2, 2, 181, 22}; ButtonRect then starts at 181 + 2 + 1 = 184.
RECT UIComboBox::EditRect() const {
    RECT client{};
    GetClientRect(&client);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    const int thumb = GetSystemMetrics(SM_CXHTHUMB);
    return RECT{client.left + edge, client.top + edge, client.right - edge - thumb, client.bottom - edge};
}

RECT UIComboBox::ButtonRect() const {
    RECT client{};
    GetClientRect(&client);
    const RECT edit = EditRect();
    return RECT{edit.right + GetSystemMetrics(SM_CXEDGE) + 1, client.top, client.right, client.bottom};
}

void UIComboBox::FillFrameBackground(CDC* dc, const RECT& rect, bool disabled) {
    m_painter.DrawBackground(dc->GetSafeHdc(), rect, disabled);
}

int UIComboBox::DrawDropButton(CDC* dc, const RECT& rect, bool disabled, bool pressed) {
    const bool hot = m_buttonHot != 0 && !disabled;
    m_painter.DrawFace(dc->GetSafeHdc(), rect, disabled, pressed, hot);
    m_painter.DrawArrowButton(dc->GetSafeHdc(), rect, UIWidgetPainter::Down, disabled, pressed, hot);
    return hot ? 1 : 0;
}

void UIComboBox::DrawEditEdge(CDC* dc, const RECT& rect, int state) {
    // The face's outer rings make the edge; its inside is the system's text, left out of the clip.
    m_painter.DrawFace(dc->GetSafeHdc(), rect, false, false, state == 1);
}

void UIComboBox::DrawFrame() {
    if (!GetSafeHwnd()) {
        return;
    }
    HDC handle = ::Velmora::GetDC(GetSafeHwnd());
    if (!handle) {
        return;
    }
    CDC* dc = CDC::FromHandle(handle);
    RECT client{};
    GetClientRect(&client);
    const RECT edit = EditRect();
    // Keeps the painting below off the text the system has just drawn; without it the background
    // fill would cover the text.
    ExcludeClipRect(handle, edit.left, edit.top, edit.right, edit.bottom);
    const bool disabled = !IsWindowEnabled();
    FillFrameBackground(dc, client, disabled);
    DrawDropButton(dc, ButtonRect(), disabled, m_pressed != 0);
    // The edge stops one pixel short of the drop button, so a column of background stays between
    // them.
    const RECT left{client.left, client.top, edit.right + GetSystemMetrics(SM_CXEDGE), client.bottom};
    DrawEditEdge(dc, left, !disabled && m_highlighted ? 1 : 0);
    ::Velmora::ReleaseDC(GetSafeHwnd(), handle);
}

// Only a change of look starts a timer and a repaint, so a stream of mouse moves costs little. A
// combo already lit by the focus gets no leave timer here and stays lit when the pointer goes.
void UIComboBox::Hover(POINT client) {
    if (!m_highlighted) {
        m_highlighted = 1;
        if (!m_controlLeaveTimer) {
            SetTimer(kControlLeaveTimer, kTimerMs);
            m_controlLeaveTimer = 1;
        }
        Invalidate(FALSE);
    }
    const RECT button = ButtonRect();
    if (!m_buttonHot && PtInRect(&button, client)) {
        m_buttonHot = 1;
        if (!m_buttonLeaveTimer) {
            SetTimer(kButtonLeaveTimer, kTimerMs);
            m_buttonLeaveTimer = 1;
        }
        Invalidate(FALSE);
    }
}

void UIComboBox::GainFocus() {
    // The focus holds the highlight, so the timer that would clear it once the pointer leaves is
    // stopped.
    if (m_controlLeaveTimer) {
        KillTimer(kControlLeaveTimer);
        m_controlLeaveTimer = 0;
    }
    m_highlighted = 1;
    Invalidate(FALSE);
}

void UIComboBox::LoseFocus() {
    m_highlighted = 0;
    Invalidate(FALSE);
}

void UIComboBox::OnDropDown() {
    // The flag also marks the list as open: WM_CTLCOLORLISTBOX borrows the list only while it is
    // set.
    if (!m_dropDownTimer) {
        SetTimer(kDropDownTimer, kTimerMs);
        m_dropDownTimer = 1;
    }
}

void UIComboBox::OnCloseUp() {
    if (m_dropDownTimer) {
        KillTimer(kDropDownTimer);
        m_dropDownTimer = 0;
    }
    m_barPainter.Attach(nullptr);
    if (m_list.GetSafeHwnd()) {
        m_list.Detach();
    }
    m_pressed = 0;
    Invalidate(FALSE);
}

void UIComboBox::OnTimerTick(UINT_PTR id) {
    POINT cursor{};
    GetCursorPos(&cursor);
    switch (id) {
    case kControlLeaveTimer: {
        RECT window{};
        GetWindowRect(&window);
        if (!PtInRect(&window, cursor)) {
            KillTimer(kControlLeaveTimer);
            m_controlLeaveTimer = 0;
            m_highlighted = 0;
            Invalidate(FALSE);
        }
        break;
    }
    case kButtonLeaveTimer: {
        POINT client = cursor;
        ScreenToClient(&client);
        const RECT button = ButtonRect();
        if (!PtInRect(&button, client)) {
            KillTimer(kButtonLeaveTimer);
            m_buttonLeaveTimer = 0;
            m_buttonHot = 0;
            Invalidate(FALSE);
        }
        break;
    }
    case kDropDownTimer: {
        POINT client = cursor;
        ScreenToClient(&client);
        RECT rect{};
        GetClientRect(&rect);
        // While the list is open the pointer is looked up here instead of waiting for mouse moves;
        // Hover does nothing if the look is already right.
        if (PtInRect(&rect, client)) {
            Hover(client);
        }
        break;
    }
    default:
        break;
    }
}

// The combo's own notifications, handed back by its parent. With an edit child the focus goes to
// that child, so the CBN focus codes are needed beside WM_SETFOCUS and WM_KILLFOCUS; hearing both
// does no harm, as the handlers just set the same values again.
BOOL UIComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        switch (HIWORD(wParam)) {
        case CBN_DROPDOWN:
            OnDropDown();
            break;
        case CBN_CLOSEUP:
            OnCloseUp();
            break;
        case CBN_SETFOCUS:
            GainFocus();
            break;
        case CBN_KILLFOCUS:
            LoseFocus();
            break;
        default:
            break;
        }
    }
    // The parent hears the notifications too.
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

BOOL UIComboBox::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN &&
        (message->hwnd == GetSafeHwnd() || ::Velmora::IsChild(GetSafeHwnd(), message->hwnd))) {
        if (message->wParam == VK_RETURN || message->wParam == VK_DELETE) {
            // Straight to the combo: the dialog's default button does not hear Enter here.
            TranslateMessage(message);
            DispatchMessageW(message);
            return TRUE;
        }
        // Tab is only reported to an enabled parent; the message still goes on to the base class.
        if (message->wParam == VK_TAB) {
            HWND parent = ::Velmora::GetParent(GetSafeHwnd());
            if (parent && ::Velmora::IsWindowEnabled(parent)) {
                PostMessageW(parent, kTabPressedMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
            }
        }
    }
    return CComboBox::PreTranslateMessage(message);
}

LRESULT UIComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        DrawFrame();
        return result;
    }
    case WM_MOUSEMOVE:
        Hover(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_LBUTTONDOWN:
        m_pressed = 1;
        Invalidate(FALSE);
        break;
    case WM_LBUTTONUP:
        m_pressed = 0;
        break;
    case WM_CAPTURECHANGED:
        m_pressed = 0;
        Invalidate(FALSE);
        break;
    case WM_TIMER:
        if (wParam == kControlLeaveTimer || wParam == kButtonLeaveTimer || wParam == kDropDownTimer) {
            OnTimerTick(static_cast<UINT_PTR>(wParam));
            return 0;
        }
        break;
    case WM_SETFOCUS:
        GainFocus();
        break;
    case WM_KILLFOCUS:
        LoseFocus();
        break;
    case WM_CTLCOLORLISTBOX:
        // lParam is the list's handle. A list that already belongs to a CWnd object is left alone,
        // as one handle cannot serve two. The frame redraw makes the scroll bar, a non-client
        // part, appear in its new look at once.
        if (m_dropDownTimer && !m_list.GetSafeHwnd()) {
            HWND list(static_cast<uint32_t>(lParam));
            if (list && !CWnd::FromHandlePermanent(list) && m_list.Attach(list)) {
                m_barPainter.Attach(&m_list);
                RedrawWindow(list, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE);
            }
        }
        break;
    case WM_DESTROY:
        if (m_list.GetSafeHwnd()) {
            m_barPainter.Attach(nullptr);
            m_list.Detach();
        }
        for (UINT_PTR timer : {kControlLeaveTimer, kButtonLeaveTimer, kDropDownTimer}) {
            KillTimer(timer);
        }
        // Hover and OnDropDown start a timer only when its flag is 0, so the flags are cleared
        // together with the timers.
        m_controlLeaveTimer = m_buttonLeaveTimer = m_dropDownTimer = 0;
        break;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
