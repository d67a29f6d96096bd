/*
 * Dialogs here paint their own caption, frame and grip, and the hook sees the window's messages
 * first to keep the system from drawing over them. The hook tracks the active, hover and pressed
 * state and calls back into the dialog to repaint or to find the button under a point; the dialog
 * reads that state when it draws. After painting its frame the dialog posts its active state to
 * the registered windows, which is how the status line follows its colours. Fonts, brushes and the
 * hook are set up once per window by OnCreated, reached from WM_CREATE or OnInitDialog, whichever
 * comes first, and the GDI objects are freed in WM_DESTROY.
 */
#include "controls/UIDialog.h"

#include "browser/PKRDrawingHelpers.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "Shell/Shell.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstdio>

namespace Velmora {

IMPLEMENT_DYNAMIC(UIDialogCapPaintCallBack, CSubclassWnd)
IMPLEMENT_DYNAMIC(UIStatusWnd, CWnd)

namespace {

// The first four are tested against the window style, kContextHelp against the extended style.
// kCaptionBits covers two bits, and the tests below take either one as a caption.
constexpr DWORD kCaptionBits = 0xC00000;
constexpr DWORD kThickFrame = 0x40000;
constexpr DWORD kMinimiseBox = 0x20000;
constexpr DWORD kMaximiseBox = 0x10000;
constexpr DWORD kContextHelp = 0x400;

void DialogFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// The name is looked up on each call, so a colour is not kept here between paints.
COLORREF DialogColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

bool DialogIsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Copies the `width` x `height` part at (sx, sy) of `picture` to (x, y) of `dc`.
void DialogBlit(HDC dc, int x, int y, int width, int height, const TImage* picture, int sx, int sy) {
    // A missing or invalid picture draws nothing, so callers may pass the result of a failed load.
    if (!picture || !picture->IsValid()) {
        return;
    }
    TImage copy(*picture);
    // A picture kept without a context (the grip) gets one for the copy.
    copy.SetNoHandleMode(0);
    if (HDC source = copy.GetDC()) {
        BitBlt(dc, x, y, width, height, source, sx, sy, SRCCOPY);
    }
}

} // namespace

// Draws a long single line as several short DrawTextW calls, moving rect->left past each finished
// piece, so the caller's rectangle is changed. Returns 0 when there is no text or no room left,
// otherwise the result of the last DrawTextW.
int UIDrawTextInPieces(HDC dc, const char16_t* text, int count, RECT* rect, UINT format) {
    if (!text || !rect) {
        return 0;
    }
    int left = count < 0 ? static_cast<int>(std::char_traits<char16_t>::length(text)) : count;
    // The pieces are drawn without the ellipsis, which would otherwise show up in the middle of
    // the line; only the last call may add it.
    const UINT plain = format & ~static_cast<UINT>(DT_END_ELLIPSIS);
    // With 300 units, 252 are drawn first and the last 48 go to the final call. A text of up to
    // 256 units skips the loop.
    while (left > 256) {
        if (IsRectEmpty(rect)) {
            return 0;
        }
        // A piece never ends between the halves of a surrogate pair.
        int piece = 252;
        if (DialogIsHighSurrogate(text[piece - 1])) {
            piece = 251;
        }
        RECT measured = *rect;
        DrawTextW(dc, text, piece, &measured, plain | DT_CALCRECT);
        const int width = measured.right - measured.left;
        // Too little room would remain after this piece, so the rest goes to the final call, which
        // can end it with an ellipsis. In a box 1000 wide a piece of 980 stops here, since 980 +
        // 32 is at least 1000.
        if ((format & DT_END_ELLIPSIS) && width + 32 >= rect->right - rect->left) {
            break;
        }
        RECT drawn = *rect;
        DrawTextW(dc, text, piece, &drawn, plain);
        rect->left += width;
        text += piece;
        left -= piece;
    }
    return DrawTextW(dc, text, left, rect, format);
}

// ---- The caption hook ----

BOOL UIDialogCapPaintCallBack::Hook(CWnd* window, std::function<void()> repaint,
                                    std::function<int(POINT)> buttonAt) {
    // Both callbacks are in place before the window is hooked, so the first message that arrives
    // can already use them.
    m_repaint = std::move(repaint);
    m_buttonAt = std::move(buttonAt);
    return HookWindow(window);
}

void UIDialogCapPaintCallBack::Repaint() {
    // Does nothing until Hook has supplied a callback.
    if (m_repaint) {
        m_repaint();
    }
}

// Runs the default handling with WS_VISIBLE taken out of the style, so the system believes the
// window is hidden and does not draw its standard caption over the dialog's own. Changing the bit
// directly neither hides nor shows anything on the screen. With `always` false this is done only
// once the window has been shown.
LRESULT UIDialogCapPaintCallBack::DefaultHidden(bool always) {
    CWnd* window = GetHookedWindow();
    const HWND handle = window ? window->GetSafeHwnd() : HWND();
    const LONG style = handle ? GetWindowLongW(handle, GWL_STYLE) : 0;
    const bool hide = handle && (style & WS_VISIBLE) && (always || m_shown);
    if (hide) {
        m_savedStyle = static_cast<DWORD>(style);
        SetWindowLongW(handle, GWL_STYLE, static_cast<LONG>(style & ~static_cast<LONG>(WS_VISIBLE)));
    }
    const LRESULT result = Default();
    // The default handling may have destroyed the window. The style is read afresh before the bit
    // goes back, so that other style changes made meanwhile are kept.
    if (hide && IsWindow(handle)) {
        SetWindowLongW(handle, GWL_STYLE,
                       static_cast<LONG>(GetWindowLongW(handle, GWL_STYLE) | static_cast<LONG>(WS_VISIBLE)));
    }
    return result;
}

// Answers the HT code of the caption button under the cursor, or 0. It asks for the cursor's
// present place because the messages that call it carry client coordinates or none at all.
int UIDialogCapPaintCallBack::HitAtCursor() {
    CWnd* window = GetHookedWindow();
    if (!window || !m_buttonAt) {
        return 0;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToWindowPoint(&cursor);
    return m_buttonAt(cursor);
}

// Messages reach this before the dialog's own WindowProc. Those whose default handling may draw
// the standard caption are run hidden, followed by a repaint, or answered here without the
// default.
LRESULT UIDialogCapPaintCallBack::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* window = GetHookedWindow();
    const HWND handle = window ? window->GetSafeHwnd() : HWND();
    const auto isButton = [](int hit) {
        return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP;
    };
    switch (message) {
    case WM_NCHITTEST: {
        // The caption buttons are where the frame draws them.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The message carries screen coordinates, while the button rectangles count from the
        // window's top left corner.
        ScreenToWindowPoint(&point);
        if (const int hit = m_buttonAt ? m_buttonAt(point) : 0) {
            return hit;
        }
        const LRESULT hit = Default();
        // The system places its buttons elsewhere; where it reports one that the dialog does not
        // draw, the spot counts as plain caption and can be used to drag.
        return isButton(static_cast<int>(hit)) ? HTCAPTION : hit;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefaultHidden(false);
        Repaint();
        return result;
    }
    case WM_INITMENU:
    case WM_INITMENUPOPUP: {
        const LRESULT result = DefaultHidden(false);
        Repaint();
        return result;
    }
    case WM_SETCURSOR:
        // An active dialog takes the hidden route here too, since the default handling can redraw
        // the caption.
        return m_active ? DefaultHidden(false) : Default();
    case WM_SETICON:
        // The icon is dropped: the caption drawn by the dialog has no place for one.
        return 0;
    case WM_SHOWWINDOW: {
        const LRESULT result = Default();
        // Set after the default handling, so DefaultHidden still sees the old value during it.
        m_shown = static_cast<int>(wParam);
        return result;
    }
    case WM_NCPAINT:
        m_shown = 1;
        return Default();
    case WM_NCACTIVATE: {
        // A disabled window counts as inactive whatever wParam says, for example while a modal
        // window in front of it has disabled it.
        const int state = !IsWindowEnabled(handle) ? 0 : (wParam ? 1 : 0);
        // Nothing changes, so nothing is repainted; 1 lets the change of activation go on.
        if (state == m_active) {
            return 1;
        }
        const HWND active = GetActiveWindow();
        // Another window of this thread that is the active one gets the same state and a full
        // frame repaint, so the two captions match.
        if (active && active != handle) {
            SendMessageW(active, WM_NCACTIVATE, static_cast<WPARAM>(state), 0);
            SendMessageW(active, WM_NCPAINT, 1, 0);
        }
        // The handling of the message sees the state decided here.
        m_active = state;
        CSubclassWnd::WindowProc(message, static_cast<WPARAM>(state), lParam);
        // Sent after m_active is set, because the frame painting picks its colours from it. A
        // wParam of 1 means the whole frame.
        SendMessageW(handle, WM_NCPAINT, 1, 0);
        return 1;
    }
    case WM_NCMOUSEMOVE: {
        const int hit = static_cast<int>(wParam);
        const int previous = m_hoverHit;
        // Stored before the repaint below, which reads it to choose the button's look.
        m_hoverHit = hit;
        if (isButton(hit)) {
            if (previous != hit) {
                Repaint();
                // Once the pointer slips off the frame no more non-client moves arrive, so a 100
                // ms timer checks whether it is still on a button.
                window->SetTimer(kHoverTimer, 100);
                m_hoverTimer = true;
            }
            return 0;
        }
        // The pointer has moved from a button to some other part of the frame: the polling ends
        // and the button returns to its normal look.
        if (isButton(previous)) {
            if (m_hoverTimer) {
                window->KillTimer(kHoverTimer);
                m_hoverTimer = false;
                m_spare = false;
            }
            Repaint();
            return 0;
        }
        // The hit codes from HTLEFT to HTBOTTOMRIGHT are the sizing borders and corners. The
        // default handling runs first and the frame is painted again over whatever it drew.
        if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
            const LRESULT result = Default();
            Repaint();
            return result;
        }
        if (hit == HTCAPTION) {
            return DefaultHidden(false);
        }
        return Default();
    }
    case WM_NCLBUTTONDOWN: {
        const int hit = static_cast<int>(wParam);
        if (hit == HTCAPTION && IsZoomed(handle)) {
            // A maximised dialog stays where it is.
            return 0;
        }
        if (isButton(hit)) {
            // The default handling would track the press itself and draw the standard button.
            // Capturing the mouse instead brings the moves and the release here as client
            // messages, even from outside the window.
            m_pressedHit = hit;
            m_pressedLook = true;
            Repaint();
            window->SetCapture();
            m_captured = true;
            return 0;
        }
        return Default();
    }
    case WM_MOUSEMOVE:
        if (m_captured) {
            // The button looks pressed only while the cursor is on it; sliding off and back
            // switches the look without ending the press.
            const bool over = HitAtCursor() == m_pressedHit;
            if (over != m_pressedLook) {
                m_pressedLook = over;
                Repaint();
            }
            // No button shows the hover look while one is held.
            m_hoverHit = 0;
            return 0;
        }
        return Default();
    case WM_LBUTTONUP:
        if (m_captured) {
            ReleaseCapture();
            m_captured = false;
            const int pressed = m_pressedHit;
            m_pressedHit = 0;
            // A release elsewhere cancels the press. Over the same button it gives a command only
            // if the window still has the matching style bit.
            if (HitAtCursor() == pressed) {
                const DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
                const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE));
                UINT command = 0;
                if (pressed == HTCLOSE && (style & WS_SYSMENU)) {
                    command = SC_CLOSE;
                } else if (pressed == HTHELP && (exStyle & kContextHelp)) {
                    command = SC_CONTEXTHELP;
                } else if (pressed == HTMINBUTTON && (style & kMinimiseBox)) {
                    command = SC_MINIMIZE;
                } else if (pressed == HTMAXBUTTON && (style & kMaximiseBox)) {
                    command = IsZoomed(handle) ? SC_RESTORE : SC_MAXIMIZE;
                }
                if (command != 0) {
                    // Posted rather than sent, so this handler can finish and repaint before the
                    // dialog closes or changes its size.
                    PostMessageW(handle, WM_SYSCOMMAND, command, 0);
                }
            }
            m_pressedLook = false;
            Repaint();
            return 0;
        }
        return Default();
    case WM_NCLBUTTONDBLCLK:
        // With a maximise box the double click switches between maximised and restored through the
        // same system command as the button.
        if (GetWindowLongW(handle, GWL_STYLE) & static_cast<LONG>(kMaximiseBox)) {
            PostMessageW(handle, WM_SYSCOMMAND, IsZoomed(handle) ? SC_RESTORE : SC_MAXIMIZE, 0);
            return 0;
        }
        return Default();
    case WM_SYSCOMMAND:
        Repaint();
        return Default();
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            // This ends the hover when the pointer has left without a non-client move. The timer
            // belongs to the hook, so its ticks are not passed on.
            const int hit = HitAtCursor();
            if (!isButton(hit)) {
                window->KillTimer(kHoverTimer);
                m_hoverTimer = false;
                m_spare = false;
                m_hoverHit = hit;
                Repaint();
            }
            return 0;
        }
        return Default();
    case WM_DESTROY:
        if (window) {
            window->KillTimer(kHoverTimer);
        }
        m_hoverTimer = false;
        // Passed on to the base class so that it sees the window go.
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    default:
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
}

// ---- UIDialog ----

UIDialog::UIDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_close(PKRLoadBitmap(140)), m_maximise(PKRLoadBitmap(139)),
      m_minimise(PKRLoadBitmap(138)), m_restore(PKRLoadBitmap(136)), m_grip(PKRLoadBitmap(137)) {
    // The grip is held without a device context; DialogBlit makes one on its copy when it draws.
    if (m_grip) {
        m_grip->SetNoHandleMode(1);
    }
}

UIDialog::~UIDialog() {
    // The hook's callbacks capture this dialog, so the window is unhooked before the members they
    // use are destroyed.
    if (m_hook.IsHooked()) {
        m_hook.HookWindow(nullptr);
    }
}

void UIDialog::DrawBackground(CDC* dc) {
    RECT client{};
    GetClientRect(&client);
    DialogFill(dc->GetSafeHdc(), client, DialogColour(u"CR_DIALOG_BASE"));
}

void UIDialog::OnCreated(DWORD style, DWORD exStyle) {
    // WM_CREATE and OnInitDialog both lead here; the flag keeps the second call from making the
    // font and brushes again and losing the first ones.
    if (m_created) {
        return;
    }
    m_created = true;
    NONCLIENTMETRICSW metrics{};
    // The call fails unless the structure's size is filled in beforehand.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfCaptionFont;
    font.lfWeight = 700;
    m_captionFont = CreateFontIndirectW(&font);
    m_captionButtonWidth = metrics.iCaptionWidth;
    // Counts the buttons the title must leave room for, starting with the close button. With
    // minimise and maximise boxes it comes to 3, and OnNcPaint ends the title three button widths
    // before the caption's right end.
    m_captionButtons = 1;
    if (style & kMinimiseBox) {
        m_captionButtons = 2;
    }
    if (style & kMaximiseBox) {
        ++m_captionButtons;
    }
    if (exStyle & kContextHelp) {
        ++m_captionButtons;
    }
    m_hook.Hook(
        this, [this] { OnNcPaint(); }, [this](POINT point) { return CaptionButtonAt(point); });
    // Kept as members because WM_CTLCOLOR answers hand them to the system, which uses them after
    // the handler has returned. WM_DESTROY deletes them.
    m_whiteBrush = CreateSolidBrush(DialogColour(u"CR_BASIC_WHITE"));
    m_baseBrush = CreateSolidBrush(DialogColour(u"CR_DIALOG_BASE"));
}

BOOL UIDialog::OnInitDialog() {
    // A dialog made from a template is attached after its WM_CREATE: what that would do happens here.
    OnCreated(GetStyle(), GetExStyle());
    CDialog::OnInitDialog();
    // Keeps the background fill in WM_PAINT from painting over the child controls.
    ModifyStyle(0, WS_CLIPCHILDREN);
    RECT window{};
    GetWindowRect(&window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The dialog is cut to the monitor's work area if larger, then centred in it. In a 1920 by
        // 1040 area starting at 0, 0 a 600 by 400 dialog lands at 660, 320. The work area's own
        // origin is added because it need not be 0 on a second monitor or beside a taskbar.
        const int width = std::min(window.right - window.left, work.right - work.left);
        const int height = std::min(window.bottom - window.top, work.bottom - work.top);
        const int left = work.left + ((work.right - work.left) - width) / 2;
        const int top = work.top + ((work.bottom - work.top) - height) / 2;
        SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

LRESULT UIDialog::RegisterStateWindow(WPARAM wParam, LPARAM) {
    const HWND window(static_cast<uint32_t>(wParam));
    // A null handle or one already listed is ignored, so a window that registers twice still gets
    // one message per change.
    if (window && std::find(m_stateWindows.begin(), m_stateWindows.end(), window) == m_stateWindows.end()) {
        m_stateWindows.push_back(window);
    }
    return 0;
}

// The messages are posted, so the receivers repaint after the frame painting that calls this is
// done.
void UIDialog::NotifyStateWindows() {
    const WPARAM active = m_hook.IsActive() ? 1 : 0;
    for (HWND window : m_stateWindows) {
        PostMessageW(window, kStateMessage, active, 0);
    }
}

// The one source of button places for both drawing and hit testing, in window coordinates. Slot 0
// is close, slot 1 maximise or help, slot 2 minimise; an absent button keeps a hit code of 0,
// which callers must skip.
std::array<UIDialog::CaptionButton, 3> UIDialog::CaptionButtons() const {
    std::array<CaptionButton, 3> buttons{};
    const HWND handle = GetSafeHwnd();
    if (!handle) {
        return buttons;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE));
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    const int buttonWidth = GetSystemMetrics(SM_CXSIZE);
    const int buttonHeight = GetSystemMetrics(SM_CYSIZE);
    const RECT caption{1, 1, width - 1, GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    // With a window 400 wide and system buttons of 36 by 22 this starts as {363, 2, 399, 24}, and
    // the trimming below leaves {363, 4, 397, 22} for the close button.
    RECT rect{caption.right - buttonWidth, caption.top + 1, caption.right, caption.top + 1 + buttonHeight};
    rect.top += 2;
    rect.bottom -= 2;
    rect.right -= 2;
    if (style & WS_SYSMENU) {
        buttons[0] = CaptionButton{HTCLOSE, rect, m_close.get()};
    }
    // Maximise and help share one place, and maximise wins when both bits are set. In the same
    // example the button moves left by 36 to 327..361, which leaves a gap of 2 before close.
    if ((style & kMaximiseBox) || (exStyle & kContextHelp)) {
        OffsetRect(&rect, -buttonWidth, 0);
        if (style & kMaximiseBox) {
            buttons[1] =
                CaptionButton{HTMAXBUTTON, rect, IsZoomed(handle) ? m_restore.get() : m_maximise.get()};
        } else {
            // The help button has no bitmap of its own: it shows the restore button's.
            buttons[1] = CaptionButton{HTHELP, rect, m_restore.get()};
        }
    }
    if (style & kMinimiseBox) {
        // Moves by 2 less than a full button, so minimise touches the button on its right:
        // 293..327 in the example. Without a middle button it sits directly beside close.
        OffsetRect(&rect, -(buttonWidth - 2), 0);
        buttons[2] = CaptionButton{HTMINBUTTON, rect, m_minimise.get()};
    }
    return buttons;
}

// Answers the HT code of the button at a point in window coordinates, or 0 when there is none or
// the window has no caption. The hook uses it for its hit tests.
int UIDialog::CaptionButtonAt(POINT point) const {
    if (!GetSafeHwnd() || (GetStyle() & kCaptionBits) == 0) {
        return 0;
    }
    for (const CaptionButton& button : CaptionButtons()) {
        if (button.hit != 0 && PtInRect(&button.rect, point)) {
            return button.hit;
        }
    }
    return 0;
}

void UIDialog::DrawCaptionButton(HDC dc, const CaptionButton& button) {
    if (button.hit == 0 || !button.picture) {
        return;
    }
    // The picture holds four looks side by side: 0 normal, 1 hover, 2 pressed, 3 inactive.
    // Inactive comes first in the choice, so a button of an inactive dialog shows neither hover
    // nor press.
    int frame = 0;
    if (!m_hook.IsActive()) {
        frame = 3;
    } else if (m_hook.IsPressedLook() && m_hook.GetPressedHit() == button.hit) {
        frame = 2;
    } else if (m_hook.GetHoverHit() == button.hit) {
        frame = 1;
    }
    const int width = button.rect.right - button.rect.left;
    const int height = button.rect.bottom - button.rect.top;
    const int x = button.rect.left + (width - kButtonFrameWidth) / 2;
    // The vertical offset is rounded down to an even number and then raised by 1. With 7 pixels to
    // spare, 7 / 2 = 3 becomes 2 and the frame starts 3 below the top.
    const int y = button.rect.top + (((height - kButtonFrameHeight) / 2) & ~1) + 1;
    DialogBlit(dc, x, y, kButtonFrameWidth, kButtonFrameHeight, button.picture, frame * kButtonFrameWidth, 0);
}

void UIDialog::DrawCaptionButtons(HDC dc) {
    for (const CaptionButton& button : CaptionButtons()) {
        DrawCaptionButton(dc, button);
    }
}

void UIDialog::DrawCaptionBand(HDC dc, bool active) {
    // The caption images of pkrRes (143 active, 142 inactive) across the window inside its outer line.
    PKRPaintCaptionBar(GetSafeHwnd(), dc, 1, 1, active);
}

// Paints the frame in order from the outer line to the caption, the title and the grip, taking
// finished parts out of the clip region. The last fill can then cover the whole window and reach
// just what is left of the borders, without flicker.
void UIDialog::OnNcPaint() {
    const HWND handle = GetSafeHwnd();
    if (!handle || (GetStyle() & kCaptionBits) == 0) {
        return;
    }
    HDC dc = GetWindowDC(handle);
    RECT window{};
    GetWindowRect(&window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    RECT client{};
    GetClientRect(&client);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    // Moves the client area into window coordinates, which GetWindowDC draws in, so that it can be
    // left out of the painting.
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const COLORREF line = DialogColour(u"CR_FRAME_BK");
    for (const RECT& edge :
         {RECT{0, 0, w, 1}, RECT{0, h - 1, w, h}, RECT{0, 0, 1, h}, RECT{w - 1, 0, w, h}}) {
        DialogFill(dc, edge, line);
        // The outer line is finished and must not be covered by the caption or the last fill.
        ExcludeClipRect(dc, edge.left, edge.top, edge.right, edge.bottom);
    }
    const bool active = m_hook.IsActive();
    const RECT caption{1, 1, w - 1, GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    DrawCaptionBand(dc, active);
    DrawCaptionButtons(dc);
    // The font is missing before OnCreated has run and after WM_DESTROY; the frame is then drawn
    // without a title.
    if (m_captionFont) {
        CString title;
        GetWindowText(title);
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(m_captionFont));
        SetBkMode(dc, TRANSPARENT);
        const COLORREF text = SetTextColor(dc, DialogColour(u"CR_DIALOG_CAP_TEXT"));
        // Ends before the buttons, so a long title gets its ellipsis there and does not run under
        // them.
        RECT box{caption.left + 3, caption.top, caption.right - m_captionButtons * m_captionButtonWidth,
                 caption.bottom};
        UIDrawTextInPieces(dc, title.GetString(), -1, &box,
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, text);
        SetBkMode(dc, OPAQUE);
        SelectObject(dc, font);
    }
    // Only now, after the band, buttons and title are drawn, is the caption closed to further
    // painting.
    ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
    // Only a dialog that can be sized shows the grip. The picture has two halves, the upper for
    // the active look and the lower for the inactive one, and sits inside the outer line.
    if (m_grip && m_grip->IsValid() && (GetStyle() & kThickFrame)) {
        const int gripWidth = m_grip->GetWidth();
        const int half = m_grip->GetHeight() / 2;
        const int x = w - gripWidth - 1;
        const int y = h - half - 1;
        DialogBlit(dc, x, y, gripWidth, half, m_grip.get(), 0, active ? 0 : half);
        ExcludeClipRect(dc, x, y, x + gripWidth, y + half);
    }
    DialogFill(dc, RECT{0, 0, w, h}, DialogColour(active ? u"CR_BASIC_BLACK" : u"CR_BASIC_DISABLE"));
    ReleaseDC(dc);
    // Activation changes end in a frame repaint, so telling the registered windows from here keeps
    // them in step.
    NotifyStateWindows();
}

LRESULT UIDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        // A failed creation is passed on before anything is set up.
        if (result == -1) {
            return -1;
        }
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        OnCreated(static_cast<DWORD>(create->style), static_cast<DWORD>(create->dwExStyle));
        return result;
    }
    // The base class is left out, as its handling would draw the standard frame.
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_NCACTIVATE: {
        // The base handling may draw the standard caption, so the dialog's own frame is painted
        // after it.
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        CWnd::Invalidate(FALSE);
        OnNcPaint();
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        CDC wrapper;
        wrapper.Attach(dc);
        DrawBackground(&wrapper);
        // The DC belongs to BeginPaint. A CDC that still held it would delete it in its
        // destructor, so it is detached before EndPaint.
        wrapper.Detach();
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    // Reports the background as erased; DrawBackground fills the whole client area in WM_PAINT,
    // and erasing it as well would flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        HDC dc(static_cast<uint32_t>(wParam));
        SetBkColor(dc, DialogColour(u"CR_BASIC_WHITE"));
        SetTextColor(dc, DialogColour(u"CR_BASIC_BLACK"));
        // The returned brush fills the control's background, while SetBkColor colours the space
        // behind its text; the two use the same colour so that no boxes show around the text.
        return static_cast<LRESULT>(HGDIOBJ(m_whiteBrush).Value());
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc(static_cast<uint32_t>(wParam));
        SetBkColor(dc, DialogColour(u"CR_DIALOG_BASE"));
        SetTextColor(dc, DialogColour(u"CR_BASIC_BLACK"));
        return static_cast<LRESULT>(HGDIOBJ(m_baseBrush).Value());
    }
    case WM_DESTROY:
        m_stateWindows.clear();
        if (m_whiteBrush) {
            DeleteObject(HGDIOBJ(m_whiteBrush));
            m_whiteBrush = HBRUSH();
        }
        if (m_baseBrush) {
            DeleteObject(HGDIOBJ(m_baseBrush));
            m_baseBrush = HBRUSH();
        }
        if (m_captionFont) {
            DeleteObject(HGDIOBJ(m_captionFont));
            m_captionFont = HFONT();
        }
        // Clearing the flag and the handles lets the same object be created again and set up
        // afresh.
        m_created = false;
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// ---- UICaptionDialog ----

UICaptionDialog::UICaptionDialog(UINT templateId, CWnd* parent)
    : UIDialog(templateId, parent), m_templateId(templateId) {}

BOOL UICaptionDialog::OnInitDialog() {
    // Taken before the base class runs, because that may shrink the window to the work area and
    // the minimum should be the designed size.
    if (m_minWidth == 0) {
        // Attached after WM_CREATE: the size it was made with.
        RECT window{};
        GetWindowRect(&window);
        m_minWidth = window.right - window.left;
        m_minHeight = window.bottom - window.top;
    }
    UIDialog::OnInitDialog();
    // FALSE tells the dialog manager not to set the focus to the first control itself.
    return FALSE;
}

void UICaptionDialog::FormatPlacementKey(std::u16string& key) {
    char text[16];
    // Four hex digits at least, then an underscore: template 140 gives "008c_". The longest result
    // is eight digits, the underscore and the end mark, which fits the 16 bytes.
    std::snprintf(text, sizeof text, "%04x_", m_templateId);
    key.assign(text, text + std::char_traits<char>::length(text));
}

LRESULT UICaptionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = UIDialog::WindowProc(message, wParam, lParam);
        if (result != -1) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // The size asked for at creation becomes the smallest the user can drag to.
            m_minWidth = create->cx;
            m_minHeight = create->cy;
        }
        return result;
    }
    case WM_GETMINMAXINFO:
        // Before the size is known, as in the messages that come ahead of WM_CREATE, the system's
        // own limits stand.
        if (m_minWidth != 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = POINT{m_minWidth, m_minHeight};
            return 0;
        }
        break;
    case WM_SIZE: {
        const LRESULT result = UIDialog::WindowProc(message, wParam, lParam);
        if (wParam != SIZE_MINIMIZED) {
            // The first size report comes from creation and is only recorded; a later one marks
            // the dialog as resized. Minimising is left out, so its empty size does not replace
            // the last real one.
            if (m_lastWidth != 0 || m_lastHeight != 0) {
                m_resized = 1;
            }
            m_lastWidth = LOWORD(lParam);
            m_lastHeight = HIWORD(lParam);
        }
        return result;
    }
    case WM_NCHITTEST: {
        const LRESULT hit = UIDialog::WindowProc(message, wParam, lParam);
        // Only a point in the client area is changed into a corner hit, so borders and caption
        // keep their meaning. The system then starts sizing from there with no further code.
        if (hit == HTCLIENT && m_sizeGrip) {
            RECT window{};
            GetWindowRect(&window);
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const RECT corner{window.right - GetSystemMetrics(SM_CXHSCROLL),
                              window.bottom - GetSystemMetrics(SM_CYVSCROLL), window.right, window.bottom};
            if (PtInRect(&corner, point)) {
                return HTBOTTOMRIGHT;
            }
        }
        return hit;
    }
    case WM_DESTROY:
        // A minimum width of 0 means not yet measured, so a dialog created again takes its new
        // size.
        m_minWidth = m_minHeight = m_lastWidth = m_lastHeight = 0;
        m_resized = 0;
        m_anchors.clear();
        break;
    default:
        break;
    }
    return UIDialog::WindowProc(message, wParam, lParam);
}

// ---- UIDialogButton ----

void UIDialogButton::StateColours(bool pushed, bool disabled, bool hot, COLORREF* face, COLORREF* inner,
                                  COLORREF* edge) {
    // The order sets which state wins: disabled, then pushed, then hot. A pushed button under the
    // pointer asks for the face colour ending in "_PUSHED".
    const char16_t* suffix = disabled ? u"_DISABLE" : pushed ? u"_PUSHED" : hot ? u"_OVER" : u"_NORMAL";
    const auto named = [suffix](const char16_t* base) {
        return DialogColour((std::u16string(base) + suffix).c_str());
    };
    *face = named(u"CR_UITolvaneBtnFaceColor");
    *inner = named(u"CR_UITolvaneBtnInEdgeColor");
    *edge = named(u"CR_UITolvaneBtnEdgeColor");
}

// Draws from the inside out: the face, a one pixel inner ring and a one pixel edge, each finished
// part being taken out of the clip so the next fill leaves it alone. A 100 by 24 button gets a
// face of 96 by 20.
void UIDialogButton::DrawItem(const DRAWITEMSTRUCT* item) {
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool hot = m_hover != 0;
    COLORREF face = 0;
    COLORREF inner = 0;
    COLORREF edge = 0;
    StateColours(pushed, disabled, hot, &face, &inner, &edge);
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    RECT faceRect = rect;
    InflateRect(&faceRect, -2, -2);
    DialogFill(dc, faceRect, face);
    ExcludeClipRect(dc, faceRect.left, faceRect.top, faceRect.right, faceRect.bottom);
    RECT innerRect = rect;
    InflateRect(&innerRect, -1, -1);
    DialogFill(dc, innerRect, inner);
    ExcludeClipRect(dc, innerRect.left, innerRect.top, innerRect.right, innerRect.bottom);
    DialogFill(dc, rect, edge);
    // The rings have left the whole button out of the clip, so it is reset or the caption would
    // not show.
    SelectClipRgn(dc, HRGN());
    CString caption;
    GetWindowText(caption);
    RECT text = rect;
    InflateRect(&text, -3, -3);
    // An enabled button's caption sits one pixel up and left, a pushed one's one pixel down and
    // right, so a press moves it by two. A disabled caption stays in the middle.
    if (pushed) {
        OffsetRect(&text, 1, 1);
    } else if (!disabled) {
        OffsetRect(&text, -1, -1);
    }
    if (caption.IsEmpty()) {
        DialogFill(dc, text, face);
        return;
    }
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, DialogColour(disabled ? u"CR_BTN_TEXTCOLOR1_DISABLE"
                                  : hot    ? u"CR_BTN_TEXTCOLOR1_OVER"
                                           : u"CR_BTN_TEXTCOLOR1_NORMAL"));
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, caption.GetString(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int spare = (text.bottom - text.top) - (measured.bottom - measured.top);
    RECT box = text;
    // Centres the line by its measured height, with an odd pixel going above it: 5 to spare puts
    // the text 3 down.
    box.top += (spare + 1) / 2;
    // A caption too wide for the button is left-aligned, so its beginning stays readable and the
    // clip cuts off the end.
    const bool fits = measured.right - measured.left <= text.right - text.left;
    IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
    DrawTextW(dc, caption.GetString(), -1, &box, (fits ? DT_CENTER : DT_LEFT) | DT_SINGLELINE);
    SelectClipRgn(dc, HRGN());
    SelectObject(dc, font);
}

// The parent hands the draw request back to the button, which draws itself and answers that it is
// handled.
BOOL UIDialogButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        if (result) {
            *result = TRUE;
        }
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

LRESULT UIDialogButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* parent = GetParent();
    // The DM_ messages below have their meaning only for a dialog, so the parent must be a window
    // object that really is a CDialog.
    const bool inDialog =
        parent && dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(parent->GetSafeHwnd())) != nullptr;
    switch (message) {
    case WM_SETFOCUS:
        if (inDialog) {
            // The focused button becomes the dialog's default, so Enter presses it; the earlier
            // default is kept for when the focus leaves.
            m_savedDefault = static_cast<DWORD>(parent->SendMessage(DM_GETDEFID));
            parent->SendMessage(DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID()));
        }
        break;
    case WM_KILLFOCUS:
        if (inDialog && m_savedDefault != 0) {
            // The answer to DM_GETDEFID has a flag in its high word and the id in the low one, so
            // only the low word goes back. A saved 0 means there was no default to restore.
            parent->SendMessage(DM_SETDEFID, LOWORD(m_savedDefault));
            m_savedDefault = 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (!m_hover) {
            m_hover = 1;
            CWnd::Invalidate(FALSE);
            // The system reports a leave once per request, so it is asked for again whenever the
            // pointer enters.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
            TrackMouseEvent(&track);
        }
        break;
    case WM_MOUSELEAVE:
        m_hover = 0;
        CWnd::Invalidate(FALSE);
        break;
    case WM_ERASEBKGND:
        // DrawItem covers the whole button, so erasing first would only flicker.
        return TRUE;
    case WM_LBUTTONDBLCLK:
        // A double click is a press.
        return CButton::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// ---- UIStatusWnd ----

UIStatusWnd::UIStatusWnd() = default;

UIStatusWnd::~UIStatusWnd() = default;

BOOL UIStatusWnd::Create(const RECT& rect, CWnd* owner, UINT id) {
    // Kept apart from the window parent because OnTimer asks this object whether the key is still
    // loading.
    m_owner = owner;
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        rect, owner, id);
}

void UIStatusWnd::SetBusyLabel(const char16_t* text) {
    // Null gives an empty label. No repaint is asked for; the text shows the next time the line is
    // drawn.
    m_label = text ? text : u"";
}

void UIStatusWnd::SetSelectionSummary(const PKRSelectionSummary& summary) {
    // Starting from empty means that a count and size of 0 remove the old summary.
    m_summary.clear();
    char16_t buffer[256];
    if (summary.count != 0) {
        CString format;
        format.LoadString(10023);
        std::u16string pattern = format.GetString();
        // The count through the string's single %d.
        const size_t at = pattern.find(u"%d");
        std::u16string count;
        for (char c : std::to_string(summary.count)) {
            count.push_back(static_cast<char16_t>(c));
        }
        // The two characters of the mark are replaced by the number; a string without the mark is
        // shown as it is.
        m_summary =
            at == std::u16string::npos ? pattern : pattern.substr(0, at) + count + pattern.substr(at + 2);
    }
    // The size follows the count after two blanks. A size of 0, or one that cannot be formatted,
    // adds nothing.
    if (summary.bytes != 0 && StrFormatByteSizeW(summary.bytes, buffer, 256)) {
        CString format;
        format.LoadString(10031);
        std::u16string pattern = format.GetString();
        const size_t at = pattern.find(u"%s");
        m_summary += u"  ";
        m_summary +=
            at == std::u16string::npos ? pattern : pattern.substr(0, at) + buffer + pattern.substr(at + 2);
    }
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
}

void UIStatusWnd::LoadStrip() {
    // Loaded on first need and then kept; a failed load is tried again on the next call.
    if (!m_strip) {
        m_strip = PKRLoadBitmap(144);
    }
}

// Starts the animation for a key, trimmed of blanks and tabs, and answers whether it runs. A new
// key first stops the old one. The same key while running leaves the current frame alone, and
// after a stop it starts again.
bool UIStatusWnd::SetStatusText(const char16_t* key) {
    LoadStrip();
    std::u16string trimmed = key ? key : u"";
    const size_t first = trimmed.find_first_not_of(u" \t");
    const size_t last = trimmed.find_last_not_of(u" \t");
    trimmed = first == std::u16string::npos ? std::u16string() : trimmed.substr(first, last - first + 1);
    if (trimmed != m_key) {
        if (!m_key.empty()) {
            // Called while m_key is still the old key, since RemoveStatusText compares its
            // argument with it.
            RemoveStatusText(m_key.c_str());
        }
        m_key = trimmed;
    } else if (m_animating) {
        return true;
    }
    // An empty key only stops what was running, and without a window there is nothing to hold a
    // timer.
    if (m_key.empty() || !GetSafeHwnd()) {
        return false;
    }
    m_timerRunning = SetTimer(kTimer, kPeriod) != 0;
    m_animating = m_timerRunning ? 1 : 0;
    return m_timerRunning;
}

bool UIStatusWnd::RemoveStatusText(const char16_t* text) {
    const std::u16string given = text ? text : u"";
    bool stopped = false;
    // The given text need only begin with the current key: with key "abc", "abcdef" stops it but
    // "ab" does not. The key itself is kept.
    if (!m_key.empty() && given.compare(0, m_key.size(), m_key) == 0) {
        const bool running = m_timerRunning;
        if (GetSafeHwnd()) {
            KillTimer(kTimer);
        }
        m_timerRunning = false;
        // The answer is true only if a timer was really running.
        if (running) {
            m_animating = 0;
            m_frame = 0;
            stopped = true;
        }
    }
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
    return stopped;
}

void UIStatusWnd::InvalidateDrawn() {
    RECT client{};
    GetClientRect(&client);
    // Limits the repaint to the width used by the last paint plus one pixel. A width of 0 means it
    // is not known, and the whole line is redrawn.
    if (m_drawnWidth > 0) {
        client.right = client.left + m_drawnWidth + 1;
    }
    InvalidateRect(&client, FALSE);
}

// One step of the animation. The timer is stopped and started anew on each step, so it ends by
// itself as soon as the owner no longer reports the key as loading.
void UIStatusWnd::OnTimer() {
    KillTimer(kTimer);
    m_timerRunning = false;
    m_frame = m_frame >= kFrames - 1 ? 0 : m_frame + 1;
    InvalidateDrawn();
    UIStatusOwner* owner = m_owner ? dynamic_cast<UIStatusOwner*>(m_owner) : nullptr;
    // An owner that is missing or does not offer UIStatusOwner also ends the animation, so it
    // cannot run on with nobody to stop it.
    if (!owner || !owner->IsLoadingUrl(m_key.c_str())) {
        m_frame = 0;
        InvalidateDrawn();
        m_animating = 0;
        return;
    }
    m_animating = 1;
    m_timerRunning = SetTimer(kTimer, kPeriod) != 0;
}

void UIStatusWnd::Paint(HDC target) {
    PKRMemDC memory(target);
    HDC dc = memory.GetSafeHdc();
    RECT client{};
    GetClientRect(&client);
    const COLORREF background = DialogColour(m_active ? u"CR_BASIC_BLACK" : u"CR_BASIC_DISABLE");
    CWnd* parent = GetParent();
    CWnd* grandparent = parent ? parent->GetParent() : nullptr;
    if (m_grip && m_grip->IsValid() && grandparent) {
        RECT outer{};
        grandparent->GetWindowRect(&outer);
        // The grip belongs to the outer window's corner, so that corner is converted to this
        // line's coordinates. Whatever falls outside the line is clipped.
        ScreenToClient(&outer);
        const int width = m_grip->GetWidth();
        const int half = m_grip->GetHeight() / 2;
        const int x = outer.right - 1 - width;
        const int y = outer.bottom - 1 - half;
        DialogBlit(dc, x, y, width, half, m_grip.get(), 0, m_active ? 0 : half);
        // The background is filled later and must not cover the grip.
        ExcludeClipRect(dc, x, y, x + width, y + half);
    }
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, DialogColour(u"CR_BASIC_WHITE"));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    RECT text{4, 0, 333, 22};
    m_drawnWidth = 0;
    const auto measure = [dc](const std::u16string& value) {
        RECT measured{0, 0, 0, 0};
        DrawTextW(dc, value.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return static_cast<int>(measured.right - measured.left);
    };
    if (m_animating) {
        LoadStrip();
        // Frame 0 has no picture, which gives a blank step in the cycle, and an inactive window
        // shows none at all. The frames lie one below another, so frame 2 starts two frame heights
        // down.
        if (m_active && m_strip && m_frame >= 1 && m_frame <= kFrames - 1) {
            const int height = m_strip->GetHeight() / kFrames;
            DialogBlit(dc, client.left, 4, m_strip->GetWidth(), height, m_strip.get(), 0, m_frame * height);
            ExcludeClipRect(dc, client.left, 4, client.left + m_strip->GetWidth(), 4 + height);
            m_drawnWidth = m_strip->GetWidth() + client.left;
        }
        DialogFill(dc, client, background);
        RECT label = text;
        OffsetRect(&label, 17, 0);
        DrawTextW(dc, m_label.c_str(), -1, &label, format);
        // The label starts at 4 + 17 = 21. With a strip 16 wide and a label of 60 the drawn width
        // becomes 16 + 21 + 60 = 97, and the summary then starts at 21 + 97 + 2 = 120.
        m_drawnWidth += 21 + measure(m_label);
        if (!m_summary.empty()) {
            RECT summary = label;
            OffsetRect(&summary, m_drawnWidth + 2, 0);
            DrawTextW(dc, m_summary.c_str(), -1, &summary, format);
            m_drawnWidth += measure(m_summary) + summary.left;
        }
    } else {
        // At rest the summary takes the label's place from the left, and the drawn width stays 0,
        // so the next partial repaint takes in the whole line.
        DialogFill(dc, client, background);
        if (!m_summary.empty()) {
            DrawTextW(dc, m_summary.c_str(), -1, &text, format);
        }
    }
    SelectObject(dc, font);
}

HWND UIStatusWnd::SizedWindow() const {
    const HWND root = GetSafeHwnd() ? GetAncestor(GetSafeHwnd(), GA_ROOT) : HWND();
    // The top window is used only if it has a sizing border; otherwise the application's main
    // window is taken, or null if there is none.
    if (root && root != GetSafeHwnd() && (GetWindowLongPtrW(root, GWL_STYLE) & WS_THICKFRAME) != 0) {
        return root;
    }
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    return main && main->GetSafeHwnd() ? main->GetSafeHwnd() : HWND();
}

LRESULT UIStatusWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        m_grip = PKRLoadBitmap(137);
        if (m_grip) {
            m_grip->SetNoHandleMode(1);
        }
        CString label;
        label.LoadString(10030);
        m_label = label.GetString();
        CWnd* parent = GetParent();
        CWnd* grandparent = parent ? parent->GetParent() : nullptr;
        if (grandparent) {
            // Asks the window two levels up to send its active state here. Posting lets the
            // creation finish before the request is handled.
            grandparent->PostMessage(UIDialog::kRegisterStateMessage,
                                     static_cast<WPARAM>(GetSafeHwnd().Value()));
        }
        return result;
    }
    case UIDialog::kStateMessage:
        // The flag chooses the background and the grip's half, so the whole line is redrawn.
        m_active = wParam != 0;
        CWnd::Invalidate(FALSE);
        return 0;
    case WM_TIMER:
        if (wParam == kTimer) {
            OnTimer();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    case WM_NCHITTEST: {
        const HWND sized = SizedWindow();
        if (sized && m_grip && m_grip->IsValid()) {
            RECT outer{};
            ::Velmora::GetWindowRect(sized, &outer);
            // The hit test comes in screen coordinates, and so does this corner, which is one
            // scroll bar arrow wide and high.
            const RECT corner{outer.right - GetSystemMetrics(SM_CXVSCROLL),
                              outer.bottom - GetSystemMetrics(SM_CYHSCROLL), outer.right, outer.bottom};
            if (PtInRect(&corner, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                return HTBOTTOMRIGHT;
            }
        }
        break;
    }
    case WM_NCLBUTTONDOWN:
        // The line has no frame of its own: the press in its corner sizes the window it is the
        // corner of.
        if (wParam == HTBOTTOMRIGHT) {
            // The sizing command goes to the window that owns the corner, with the direction added
            // to the command code. Without such a window the press takes the default way.
            if (const HWND sized = SizedWindow()) {
                ::Velmora::SendMessageW(sized, WM_SYSCOMMAND, static_cast<WPARAM>(SC_SIZE) + WMSZ_BOTTOMRIGHT,
                                        lParam);
                return 0;
            }
        }
        break;
    case WM_DESTROY:
        // Stopped while the window handle is still there to name it.
        KillTimer(kTimer);
        m_timerRunning = false;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
