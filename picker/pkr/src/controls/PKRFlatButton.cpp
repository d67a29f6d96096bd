/*
 * Draws and runs push buttons without a system button behind them: a plain one, one with
 * navigation arrows and a history menu, and one that steps through values. Mouse messages enter
 * WindowProc, which moves m_state between the looks and invalidates; Paint then draws a strip
 * frame or a coloured frame for that state, and the caption on top. A click is a WM_COMMAND posted
 * to the parent by PostClick. m_returnState holds the look to restore after hovering or release,
 * m_savedState the one shown while a pressed pointer is outside, so code that sets m_state must
 * keep both in step.
 */
#include "controls/PKRFlatButton.h"

#include "controls/PKRBitmaps.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIPopupMenuFactory.h"
#include "sources/PKRNavHistory.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <list>

namespace Velmora {

namespace {

void ButtonFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

COLORREF ButtonColour(const std::u16string& name) {
    return PKRColorScheme::GetInstance()->GetColor(name.c_str());
}

// Disabled wins over pushed, and pushed over hover, so a pressed button under the pointer uses the
// pushed colours.
const char16_t* ButtonSuffix(bool disabled, bool pushed, bool hover) {
    return disabled ? u"_DISABLE" : pushed ? u"_PUSHED" : hover ? u"_OVER" : u"_NORMAL";
}

// Fills the face, the inner ring and the edge of `rect` in the colours of `base` names and the state.
void ButtonFrameFill(HDC dc, const RECT& rect, const char16_t* face, const char16_t* inner,
                     const char16_t* edge, const char16_t* suffix) {
    // Each fill covers the middle of the one before, so the order from outside to inside matters.
    // A rectangle of 100 x 20 keeps a one-pixel edge and a one-pixel ring around a face of 96 x
    // 16.
    ButtonFill(dc, rect, ButtonColour(std::u16string(edge) + suffix));
    RECT ring = rect;
    InflateRect(&ring, -1, -1);
    ButtonFill(dc, ring, ButtonColour(std::u16string(inner) + suffix));
    RECT inside = rect;
    InflateRect(&inside, -2, -2);
    ButtonFill(dc, inside, ButtonColour(std::u16string(face) + suffix));
}

} // namespace

// ---- PKRFlatButton ----

PKRFlatButton::PKRFlatButton()
    : m_captionFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE),
      m_background(PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_WHITE")) {}

// The tip goes before the window that owns it. The button's window is destroyed here, while the
// members that the WM_DESTROY case reads still exist.
PKRFlatButton::~PKRFlatButton() {
    if (m_tip.GetSafeHwnd()) {
        m_tip.DestroyWindow();
    }
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL PKRFlatButton::Create(const RECT& rect, CWnd* parent, UINT id) {
    m_createRect = rect;
    // With CS_DBLCLKS the second of two quick clicks comes as WM_LBUTTONDBLCLK, which WindowProc
    // treats as another press.
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    if (!CWnd::Create(windowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id)) {
        return FALSE;
    }
    // The tip is optional: if it cannot be made, the button is still created and SetToolTip does
    // nothing. A maximum width also lets long texts break into lines.
    if (!m_tip.GetSafeHwnd() && m_tip.Create(this, TTS_ALWAYSTIP)) {
        m_tip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
        m_tip.SetDelayTime(TTDT_INITIAL, 200);
        m_tip.SendMessage(WM_SETFONT,
                          static_cast<WPARAM>(HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()).Value()));
    }
    return TRUE;
}

// Copies the image, so the caller keeps its own. The strip is six frames high: 120 rows give
// frames of 20. An image that is refused leaves the earlier strip in place.
bool PKRFlatButton::SetStripImage(const TImage* image) {
    if (!image || !image->IsValid() || image->GetHeight() < 6) {
        return false;
    }
    m_strip = std::make_unique<TImage>(*image);
    m_strip->SetNoHandleMode(0);
    m_frameHeight = image->GetHeight() / 6;
    return true;
}

// The first strip stays: once there is one, this answers 0 and loads nothing, the same answer as
// for a failed load. SetStripImage is the way to replace a strip.
int PKRFlatButton::LoadStripFromResource(UINT id) {
    if (m_strip) {
        return 0;
    }
    std::unique_ptr<TImage> picture = PKRLoadBitmap(id);
    return picture && SetStripImage(picture.get()) ? 1 : 0;
}

int PKRFlatButton::LoadStripFromFile(const char16_t* path) {
    if (m_strip) {
        return 0;
    }
    std::unique_ptr<TImage> picture = PKRLoadBitmapFile(path);
    return picture && SetStripImage(picture.get()) ? 1 : 0;
}

int PKRFlatButton::FrameOfState(int state) {
    // The strip: normal, hover, pushed, checked, pushed while checked, disabled.
    static constexpr int kFrames[7] = {0, 3, 5, 2, 4, 1, 3};
    // The array is indexed by state and gives the row of the strip. States 1 and 6 share frame 3,
    // and a number outside 0 to 6 falls back to the normal frame.
    return state >= 0 && state < 7 ? kFrames[state] : 0;
}

void PKRFlatButton::SetCaption(HFONT font, UINT stringId, const RECT& rect) {
    // The handle is only kept, so the font must live as long as the button draws with it. With a
    // null font DrawCaption uses the normal font, but CaptionTextWidth answers -1.
    m_font = font;
    m_captionRect = rect;
    CString text;
    text.LoadString(stringId);
    m_caption = text.GetString();
    m_hasCaption = true;
    Repaint();
}

// Needs the tip window, so it has an effect only after Create. Null or empty text leaves an
// earlier tip as it is.
void PKRFlatButton::SetToolTip(const char16_t* text) {
    if (!text || !*text || !m_tip.GetSafeHwnd()) {
        return;
    }
    m_tipText = text;
    m_tipEnabled = true;
    RECT client{};
    GetClientRect(&client);
    // Removing tool 1 first makes a second call replace the text. The tool covers the client area
    // as it is now, so a later resize needs another call.
    m_tip.DelTool(this, 1);
    m_tip.AddTool(this, m_tipText.c_str(), &client, 1);
}

void PKRFlatButton::SetToolTipFromResource(UINT id) {
    CString text;
    text.LoadString(id);
    SetToolTip(text.GetString());
}

void PKRFlatButton::SetAllTextColors(COLORREF colour) {
    // Colour 0 means no change here; black can be set for one state at a time with SetTextColor.
    if (colour == 0) {
        return;
    }
    std::fill(std::begin(m_colours), std::end(m_colours), colour);
    m_customColours = true;
    if (GetSafeHwnd()) {
        InvalidateRect(&m_createRect, FALSE);
    }
}

void PKRFlatButton::SetTextColor(COLORREF colour, int state) {
    if (state >= 0 && state < 7) {
        m_colours[state] = colour;
        m_customColours = true;
    }
}

void PKRFlatButton::Repaint() {
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
}

// Enabling a button that is already enabled keeps its current look, so a hover or a press in
// progress is not lost. The window itself is not disabled: mouse messages still arrive and are
// ignored through m_enabled.
void PKRFlatButton::EnableButton(bool enable) {
    const bool was = m_enabled;
    if (!enable) {
        if (was && m_autoRepeat && m_timerRunning) {
            KillTimer(kRepeatTimer);
            m_timerRunning = false;
        }
        m_state = kDisabled;
        // OnRelease copies m_returnState into m_state even if the button was disabled during the
        // press, so it has to say disabled as well.
        m_returnState = kDisabled;
    } else if (m_state == kDisabled) {
        m_state = kNormal;
        m_savedState = kNormal;
        m_returnState = kNormal;
    }
    m_enabled = enable;
    if (was != enable) {
        Repaint();
    }
}

void PKRFlatButton::SetChecked(bool checked) {
    m_checked = checked;
    if (m_enabled) {
        m_state = checked ? kChecked : kNormal;
        // Without this the next mouse leave or release would bring back the look from before the
        // change.
        m_returnState = m_state;
    }
    Repaint();
}

// Answers -1 when there is no caption or no font, which callers can tell from the 0 of an empty
// text. The font is selected first because the measuring uses the one in the device context.
int PKRFlatButton::CaptionTextWidth() {
    if (!m_hasCaption || !m_font) {
        return -1;
    }
    HDC dc = ::Velmora::GetDC(GetSafeHwnd());
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_font));
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, m_caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
    return measured.right - measured.left;
}

bool PKRFlatButton::FitToCaption(SIZE* size, int margin) {
    RECT client{};
    GetClientRect(&client);
    *size = SIZE{client.right, client.bottom};
    const int text = CaptionTextWidth();
    if (text < 0) {
        return false;
    }
    // The caption rectangle grows but never shrinks. A text of 50 with a margin of 6 needs 62: a
    // rectangle from 0 to 40 becomes 0 to 62 and the size reports 62, while one already 80 wide
    // stays. The window is not resized here; the caller gets the size.
    const int needed = text + 2 * margin;
    if (m_captionRect.right - m_captionRect.left < needed) {
        m_captionRect.right = m_captionRect.left + needed;
        size->cx = needed;
    }
    return true;
}

void PKRFlatButton::DrawFrame(HDC dc, const RECT& rect, bool disabled, bool pushed, bool hover) {
    ButtonFrameFill(dc, rect, u"CR_UITolvaneBtnFaceColor", u"CR_UITolvaneBtnInEdgeColor",
                    u"CR_UITolvaneBtnEdgeColor", ButtonSuffix(disabled, pushed, hover));
}

COLORREF PKRFlatButton::CaptionColour(int state) const {
    if (!m_customColours) {
        return PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_BLACK");
    }
    return m_colours[m_enabled ? state : kDisabled];
}

void PKRFlatButton::DrawCaption(HDC dc) {
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_font ? m_font : PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(dc, TRANSPARENT);
    ::Velmora::SetTextColor(dc, CaptionColour(m_state));
    // The pressed shift of one pixel works on a copy; moving m_captionRect itself would let the
    // text wander with each paint.
    RECT rect = m_captionRect;
    if (!m_noShift && (m_state == kPushed || m_state == kPushedChecked)) {
        OffsetRect(&rect, 1, 1);
    }
    DrawTextW(dc, m_caption.c_str(), -1, &rect, m_captionFormat);
    SelectObject(dc, old);
}

void PKRFlatButton::PaintStrip(HDC dc, int state) {
    HDC source = m_strip->GetDC();
    if (source) {
        // The frame is copied at its own size, not stretched to the client area, so strip and
        // window should match in size.
        BitBlt(dc, 0, 0, m_strip->GetWidth(), m_frameHeight, source, 0, FrameOfState(state) * m_frameHeight,
               SRCCOPY);
    }
}

void PKRFlatButton::Paint(HDC target) {
    PKRMemDC memory(target);
    HDC dc = memory.GetSafeHdc();
    RECT client{};
    GetClientRect(&client);
    if (m_fillBackground) {
        ButtonFill(dc, client, m_background);
    }
    // Without a strip there are fewer looks: checked is drawn like pushed, and hovering over a
    // checked button like plain hover.
    const int index = m_enabled ? m_state : kDisabled;
    if (m_strip) {
        PaintStrip(dc, index);
    } else {
        DrawFrame(dc, client, index == kDisabled,
                  index == kChecked || index == kPushed || index == kPushedChecked,
                  index == kHover || index == kHoverChecked);
    }
    if (m_hasCaption) {
        DrawCaption(dc);
    }
}

// Asks for the pointer's current position instead of taking a message's point, so the repeat
// timer, which has no point, can use it too.
bool PKRFlatButton::CursorOver() const {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    RECT client{};
    GetClientRect(&client);
    return PtInRect(&client, cursor);
}

void PKRFlatButton::PostClick() {
    if (CWnd* parent = GetParent()) {
        // The wParam is 0 and carries no control id, so the parent tells its buttons apart by the
        // window handle in lParam. Posting lets the button finish its own handling before the
        // parent reacts.
        parent->PostMessage(WM_COMMAND, 0, static_cast<LPARAM>(GetSafeHwnd().Value()));
    }
}

void PKRFlatButton::OnPress(POINT) {
    // Capture brings the moves and the release here even when the pointer has left the button;
    // WM_LBUTTONUP relies on it.
    SetCapture();
    // Taken before the pushed look replaces it, this is what the move handler shows while the
    // pointer is dragged outside.
    m_savedState = m_state;
    m_state = m_checked ? kPushedChecked : kPushed;
    if (m_pressNotify && GetParent()) {
        GetParent()->PostMessage(kPressMessage, 0, 0);
    }
    if (m_autoRepeat) {
        // The first wait is m_firstDelay; the timer case then starts again with m_repeatInterval.
        m_timerRunning = SetTimer(kRepeatTimer, m_firstDelay) != 0;
    }
    Repaint();
}

void PKRFlatButton::OnRelease(POINT) {
    m_state = m_returnState;
    ReleaseCapture();
    if (m_enabled) {
        // Letting go outside cancels the click, but the release message below is posted either
        // way, so the parent can pair it with the press.
        if (CursorOver()) {
            PostClick();
        }
        if (m_pressNotify && GetParent()) {
            GetParent()->PostMessage(kReleaseMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
        }
    }
    if (m_autoRepeat && m_timerRunning) {
        KillTimer(kRepeatTimer);
        m_timerRunning = false;
    }
    Repaint();
}

BOOL PKRFlatButton::PreTranslateMessage(MSG* message) {
    if (m_tipEnabled && m_tip.GetSafeHwnd() && message->hwnd == GetSafeHwnd() &&
        message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSEWHEEL) {
        if (!m_tip.IsWindowVisible()) {
            // Switching a hidden tip off and on restarts it, so that it can come up again while
            // the pointer stays over the button.
            m_tip.Activate(FALSE);
            m_tip.Activate(TRUE);
        }
        m_tip.RelayEvent(message);
    }
    return CWnd::PreTranslateMessage(message);
}

LRESULT PKRFlatButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (m_enabled) {
            OnPress(point);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_enabled && m_hoverTracking) {
            RECT client{};
            GetClientRect(&client);
            if (GetCapture() == GetSafeHwnd()) {
                const int pushed = m_checked ? kPushedChecked : kPushed;
                // During a press the look follows the pointer: pushed inside, the saved look
                // outside, and pushed again on return. The comparison below avoids a repaint on
                // each move.
                const int wanted = PtInRect(&client, point) ? pushed : m_savedState;
                if (wanted != m_state) {
                    m_state = wanted;
                    Repaint();
                }
            } else if (m_state != kHover && m_state != kHoverChecked) {
                // The current look is stored before hover replaces it. The surrounding test keeps
                // a second move from storing the hover look itself, which would then never go
                // away.
                m_returnState = m_state;
                m_state = m_checked ? kHoverChecked : kHover;
                // WM_MOUSELEAVE is sent only after it has been asked for, once for each request.
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
                TrackMouseEvent(&track);
                Repaint();
            }
        }
        return 0;
    case WM_MOUSELEAVE:
        // While the button has the capture, the look belongs to the press, and OnRelease restores
        // it.
        if (m_enabled && GetCapture() != GetSafeHwnd()) {
            m_state = m_returnState;
            Repaint();
        }
        return 0;
    case WM_LBUTTONUP:
        // A release whose press began elsewhere, or while the button was disabled, finds no
        // capture and is ignored.
        if (GetCapture() == GetSafeHwnd()) {
            OnRelease(point);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            KillTimer(kRepeatTimer);
            m_timerRunning = false;
            if (m_enabled) {
                // The timer keeps running while the pointer is outside but posts no clicks, so
                // repeating resumes when it comes back.
                m_timerRunning = SetTimer(kRepeatTimer, m_repeatInterval) != 0;
                if (CursorOver()) {
                    PostClick();
                    if (m_pressNotify && GetParent()) {
                        GetParent()->PostMessage(kPressMessage, 0, 0);
                    }
                }
            }
            return 0;
        }
        break;
    case kEnableMessage:
        m_hoverTracking = wParam != 0;
        // Passes the setting on to the direct children, so switching hover on or off at one button
        // also reaches those inside it.
        for (HWND child = ::Velmora::GetWindow(GetSafeHwnd(), GW_CHILD); child;
             child = ::Velmora::GetWindow(child, GW_HWNDNEXT)) {
            SendMessageW(child, kEnableMessage, wParam, 0);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    case WM_DESTROY:
        // Capture and timer are given up while the window handle can still be used.
        if (GetCapture() == GetSafeHwnd()) {
            ReleaseCapture();
        }
        if (m_autoRepeat && m_timerRunning) {
            KillTimer(kRepeatTimer);
            m_timerRunning = false;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- PKRNavButton ----

PKRNavButton::PKRNavButton(int kind) : m_kind(kind), m_dropWidth(kind == kUp ? 0 : kDropWidth) {}

bool PKRNavButton::FitToCaption(SIZE* size, int) {
    // The arrow takes the first pixels and back and forward keep their drop-down's at the right,
    // behind its edge: the caption is centred between them, clear of both.
    constexpr int kArrowWidth = 18;
    constexpr int kDropArea = 14;
    constexpr int kGap = 6;
    RECT client{};
    GetClientRect(&client);
    *size = SIZE{client.right, client.bottom};
    const int text = CaptionTextWidth();
    if (text < 0) {
        return false;
    }
    const int drop = m_dropWidth > 0 ? kDropArea : 0;
    // The margin argument is not used. For a back button 80 wide with a text of 50, 18 + 6 + 50 +
    // 6 + 14 = 94 is needed, so the size becomes 94 and the caption runs from 18 to 80.
    size->cx = std::max<int>(client.right, kArrowWidth + kGap + text + kGap + drop);
    m_captionRect.left = kArrowWidth;
    m_captionRect.right = size->cx - drop;
    return true;
}

void PKRNavButton::DrawFrame(HDC dc, const RECT& rect, bool disabled, bool pushed, bool hover) {
    const char16_t* suffix = ButtonSuffix(disabled, pushed, hover);
    ButtonFrameFill(dc, rect, u"CR_UITolvaneBtn2FaceColor", u"CR_UITolvaneBtn2InEdgeColor",
                    u"CR_UITolvaneBtn2EdgeColor", suffix);
    const int glyphState = disabled ? kDisabled : pushed ? kPushed : hover ? kHover : kNormal;
    const COLORREF glyph =
        m_customColours ? m_colours[glyphState] : PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_WHITE");
    const int left = rect.left;
    const int top = rect.top;
    if (m_kind == kBack || m_kind == kForward) {
        // A triangle of columns 1, 3, 5, 7, 9 high with a 5 x 3 stem.
        for (int column = 0; column < 5; ++column) {
            // Back starts with its one-pixel tip at left + 4 and widens to the right; forward
            // mirrors this with the tip at left + 17. Column 4 covers rows top + 6 to top + 14,
            // nine pixels.
            const int x = m_kind == kBack ? left + 4 + column : left + 13 + (4 - column);
            ButtonFill(dc, RECT{x, top + 10 - column, x + 1, top + 11 + column}, glyph);
        }
        const int stem = m_kind == kBack ? left + 9 : left + 8;
        ButtonFill(dc, RECT{stem, top + 9, stem + 5, top + 12}, glyph);
        const COLORREF edge = ButtonColour(std::u16string(u"CR_UITolvaneBtn2EdgeColor") + suffix);
        // This line sets the drop-down area apart, and the rows of 7, 5, 3 and 1 pixels after it
        // form its small downward arrow.
        ButtonFill(dc, RECT{rect.right - 14, top + 3, rect.right - 13, top + 17}, edge);
        for (int row = 0; row < 4; ++row) {
            const int width = 7 - 2 * row;
            const int x = rect.right - 11 + row;
            ButtonFill(dc, RECT{x, top + 8 + row, x + width, top + 9 + row}, glyph);
        }
    } else {
        // The up arrow has rows of 1, 3, 5, 7 and 9 pixels, then a stem whose foot bends to the
        // right.
        for (int row = 0; row < 5; ++row) {
            const int x = left + 10 + (4 - row);
            ButtonFill(dc, RECT{x, top + 4 + row, x + 1 + 2 * row, top + 5 + row}, glyph);
        }
        ButtonFill(dc, RECT{left + 13, top + 9, left + 16, top + 14}, glyph);
        ButtonFill(dc, RECT{left + 13, top + 14, left + 18, top + 16}, glyph);
    }
}

void PKRNavButton::DrawCaption(HDC dc) {
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_font ? m_font : PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(dc, TRANSPARENT);
    ::Velmora::SetTextColor(dc, m_customColours ? m_colours[m_state]
                                                : PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_BLACK"));
    RECT rect = m_captionRect;
    if (!m_noShift && (m_state == kPushed || m_state == kPushedChecked)) {
        OffsetRect(&rect, 1, 1);
    }
    DrawTextW(dc, m_caption.c_str(), -1, &rect, m_captionFormat);
    SelectObject(dc, old);
}

std::vector<std::u16string> PKRNavButton::DropDownEntries() const {
    std::vector<std::u16string> names;
    if (!m_history || m_kind == kUp) {
        return names;
    }
    std::list<PKRNavHistoryEntry> entries;
    if (m_kind == kBack) {
        m_history->ListBack(entries);
        // Turning the list round before the cut at kMenuEntries matters: the entries dropped are
        // then the farthest ones.
        entries.reverse(); // nearest first
    } else {
        m_history->ListForward(entries);
    }
    for (const PKRNavHistoryEntry& entry : entries) {
        if (names.size() == kMenuEntries) {
            break;
        }
        names.push_back(entry.name);
    }
    return names;
}

void PKRNavButton::OnPress(POINT point) {
    // Set to -1 for an ordinary press, so a choice from an earlier menu does not count for this
    // click.
    m_selected = -1;
    RECT client{};
    GetClientRect(&client);
    if ((m_kind == kBack || m_kind == kForward) && m_enabled && m_history &&
        point.x >= client.right - m_dropWidth) {
        const std::vector<std::u16string> names = DropDownEntries();
        if (!names.empty()) {
            std::unique_ptr<UIPopupMenu> menu = UIPopupMenuFactory::GetInstance()->CreateEmpty();
            for (size_t i = 0; i < names.size(); ++i) {
                // Item ids start at 1 because TrackPopupMenu answers 0 when nothing was chosen;
                // m_selected is therefore 1 for the nearest entry.
                menu->AppendItem(0, names[i].c_str(), static_cast<UINT>(i + 1));
            }
            menu->SetMinimumWindowWidth(std::max(kMenuWidth, static_cast<int>(client.right)));
            POINT corner{0, client.bottom};
            ClientToScreen(&corner);
            CWnd* main = AfxGetMainWnd();
            const HWND owner = main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetSafeHwnd();
            const UINT chosen = menu->TrackPopupMenu(corner.x, corner.y, owner, true, false, false, false);
            if (chosen != 0) {
                // Stored before the click is posted, so the parent finds the choice when it
                // handles the command.
                m_selected = static_cast<int>(chosen);
                PostClick();
            }
            // The menu replaces the press: no capture is taken and the look does not change. With
            // no entries to list, the press goes on as an ordinary one.
            return;
        }
    }
    PKRFlatButton::OnPress(point);
}

// ---- PKRCycleButton ----

PKRCycleButton::PKRCycleButton(int count)
    : m_count(std::max(1, count)), m_next(static_cast<size_t>(m_count)) {
    for (int i = 0; i < m_count; ++i) {
        // Each value leads to the next and the last back to 0: a count of 3 gives 1, 2, 0. The
        // constructor raises a count below 1 to 1, which keeps the remainder defined.
        m_next[static_cast<size_t>(i)] = (i + 1) % m_count;
    }
}

bool PKRCycleButton::SetStripImage(const TImage* image) {
    if (!image || !image->IsValid() || image->GetHeight() < 4 * m_count) {
        return false;
    }
    m_strip = std::make_unique<TImage>(*image);
    m_strip->SetNoHandleMode(0);
    // Each value has four frames, so three values in a strip 240 high give 240 / 12 = 20 rows per
    // frame.
    m_frameHeight = image->GetHeight() / (4 * m_count);
    return true;
}

void PKRCycleButton::SetValue(int value) {
    if (value >= 0 && value < m_count) {
        m_value = value;
        if (GetSafeHwnd()) {
            CWnd::Invalidate(TRUE);
        }
    }
}

int PKRCycleButton::FrameOf(int state) const {
    int part = 0;
    if (state == kHover || state == kHoverChecked) {
        part = 1;
    } else if (state == kPushed || state == kPushedChecked || state == kDisabled) {
        part = 2;
    }
    // Value 2 under the pointer is frame 4 * 2 + 1 = 9. Disabled shares the pushed frame, and the
    // fourth frame of each group is not used.
    return 4 * m_value + part;
}

void PKRCycleButton::PaintStrip(HDC dc, int state) {
    HDC source = m_strip->GetDC();
    if (source) {
        BitBlt(dc, 0, 0, m_strip->GetWidth(), m_frameHeight, source, 0, FrameOf(state) * m_frameHeight,
               SRCCOPY);
    }
}

void PKRCycleButton::OnRelease(POINT point) {
    // The test has to come before the base call, which resets m_state. The value also changes
    // before the click is posted, so the parent reads the new one. If dragging outside has already
    // taken away the pushed look, the value stays.
    if (m_state == kPushed || m_state == kPushedChecked) {
        m_value = m_next[static_cast<size_t>(m_value)];
    }
    PKRFlatButton::OnRelease(point);
}

} // namespace Velmora
