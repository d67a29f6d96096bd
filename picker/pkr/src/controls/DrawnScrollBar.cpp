/*
 * Keeps a scroll bar's range, page and position, draws the bar from them and turns mouse input
 * into scroll messages for the parent. A press is hit-tested and given to a tracker object, which
 * then receives the moves, timer ticks and release until an idle tracker takes its place. Arrow
 * and page steps only post a message: whoever receives it has to store the new position in the
 * bar. A thumb drag keeps a separate track position, which becomes the position on release. The
 * drawn bar's maximum is the largest reachable position, not Win32's `nMax`, so the page is
 * subtracted when the range comes in through `SetScrollInfo`.
 */
#include "controls/DrawnScrollBar.h"

#include "controls/PKRMemDC.h"

#include "CommonControls/Controls.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstdint>

namespace Velmora {

namespace {

// In pixels, as is the snap distance below, which serves both the drag and the thumb's pressed
// look.
constexpr int kMinimumProportionalThumb = 11;
constexpr int kThumbSnapDistance = 40;
// 28 bits: 13 in the low word beside the marker and 15 in the high word.
constexpr int kLargestEncodedPosition = (1 << 28) - 1;

// Takes 64 bits so that callers can add and multiply before the value is limited. A `high` below
// `low` counts as `low`, because `std::clamp` requires ordered bounds.
int DrawnBarClamp(int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(value, low, std::max(low, high)));
}

// An arrow or a page area held down: the first step at the press, again on timer 93 while the
// pointer stays on the part.
class DrawnBarRepeatTracker : public ScrollBarTracker {
public:
    DrawnBarRepeatTracker(DrawnScrollBarWnd* bar, int kind) : ScrollBarTracker(bar), m_kind(kind) {}
    int GetKind() const override { return m_kind; }
    bool LooksPressed() const override { return m_pressedLook; }

    void Press(UINT, int x, int y) override {
        m_pressedLook = true;
        Step();
        // The first interval is the long one. `Timer` sets the same timer id again with the short
        // interval, which replaces this one.
        m_bar->SetTimer(DrawnScrollBarWnd::kRepeatTimer, DrawnScrollBarWnd::kFirstRepeatMs);
        (void)x;
        (void)y;
    }
    void Release(UINT, int, int) override {
        m_bar->KillTimer(DrawnScrollBarWnd::kRepeatTimer);
        m_bar->PostScroll(SB_ENDSCROLL);
    }
    // Only the look changes here. The timer keeps running while the pointer is off the part, so
    // stepping resumes when it returns without a new press.
    void Move(UINT, int x, int y) override {
        const bool over = IsOver(x, y);
        if (over != m_pressedLook) {
            m_pressedLook = over;
            m_bar->Invalidate(FALSE);
        }
    }
    void Timer(UINT_PTR id, int x, int y) override {
        // The part is measured anew at each tick. A page area shrinks as the thumb approaches, so
        // paging stops once the thumb has reached the pointer.
        if (id != DrawnScrollBarWnd::kRepeatTimer || !IsOver(x, y)) {
            return;
        }
        m_bar->SetTimer(DrawnScrollBarWnd::kRepeatTimer, DrawnScrollBarWnd::kRepeatMs);
        Step();
    }

private:
    // True for the parts that lower the position.
    bool Towards() const { return m_kind == FirstArrow || m_kind == FirstPage; }
    RECT Part() const {
        switch (m_kind) {
        case FirstArrow:
            return m_bar->FirstArrowRect();
        case SecondArrow:
            return m_bar->SecondArrowRect();
        case FirstPage:
            return m_bar->FirstPageRect();
        default:
            return m_bar->SecondPageRect();
        }
    }
    bool IsOver(int x, int y) const {
        const RECT part = Part();
        const POINT point{x, y};
        return PtInRect(&part, point) != FALSE;
    }
    void Step() {
        const bool first = Towards();
        // At the end of the range nothing is posted, though the timer goes on.
        if (first ? m_bar->Position() <= m_bar->Minimum() : m_bar->Position() >= m_bar->MaximumPosition()) {
            return;
        }
        const bool arrow = m_kind == FirstArrow || m_kind == SecondArrow;
        m_bar->PostScroll(arrow ? (first ? SB_LINEUP : SB_LINEDOWN) : (first ? SB_PAGEUP : SB_PAGEDOWN));
    }

    int m_kind;
    bool m_pressedLook = false;
};

// The thumb dragged: the position follows the pointer along the track while it stays within 40
// pixels of it, and snaps back to where the drag began outside.
class DrawnBarThumbTracker : public ScrollBarTracker {
public:
    explicit DrawnBarThumbTracker(DrawnScrollBarWnd* bar) : ScrollBarTracker(bar) {}
    int GetKind() const override { return Thumb; }
    bool LooksPressed() const override { return true; }

    void Press(UINT, int x, int y) override {
        // `ThumbRect` draws from the track position as long as this tracker is installed, so it
        // has to start equal to the position or the thumb would jump at the press.
        m_bar->StoreTrackPosition(m_bar->Position());
        m_lastReported = m_bar->Position();
        m_startPosition = m_bar->Position();
        m_start = POINT{x, y};
    }
    void Move(UINT, int x, int y) override {
        RECT area = m_bar->TrackRect();
        InflateRect(&area, kThumbSnapDistance, kThumbSnapDistance);
        const POINT point{x, y};
        // Stays in force when the pointer is outside the grown track, which is what snaps the
        // thumb back.
        int64_t position = m_startPosition;
        if (PtInRect(&area, point)) {
            const int64_t room = m_bar->TrackLength() - m_bar->ThumbLength();
            const int64_t offset = m_bar->IsVertical() ? y - m_start.y : x - m_start.x;
            const int64_t span = static_cast<int64_t>(m_bar->MaximumPosition()) - m_bar->Minimum();
            // Measured from the press point each time, so rounding does not add up over many
            // moves. With a track of 200, a thumb of 50 and a range of 0 to 300, the room is 150:
            // moving 10 pixels from position 100 gives 100 + 300 * 10 / 150 = 120. Without room
            // the position stays put.
            position = m_startPosition + (room > 0 ? span * offset / room : 0);
        }
        const int clamped = DrawnBarClamp(position, m_bar->Minimum(), m_bar->MaximumPosition());
        m_bar->StoreTrackPosition(clamped);
        // Several pixels may map to one position, and the parent hears only of a changed one.
        if (clamped != m_lastReported) {
            m_lastReported = clamped;
            m_bar->PostScroll(SB_THUMBTRACK, clamped);
            m_bar->Invalidate(TRUE);
        }
    }
    void Release(UINT, int, int) override {
        m_bar->PostScroll(SB_THUMBPOSITION, m_bar->TrackPosition());
        m_bar->PostScroll(SB_ENDSCROLL);
        m_bar->Invalidate(TRUE);
        // By now `OnButtonUp` has installed an idle tracker, so the next paint uses the stored
        // position. Without this line the thumb would be drawn where the drag began until someone
        // set the position. The invalidation above only marks the window, so painting comes after
        // the store.
        m_bar->StorePosition(m_bar->TrackPosition());
    }

private:
    int m_lastReported = 0;
    int m_startPosition = 0;
    POINT m_start{};
};

} // namespace

// Tracking to 100000 gives 100000 >> 15 = 3 and a remainder of 1696, hence a low word of 0x4003
// and a high word of 1696. Other codes and smaller positions use the plain Win32 layout.
WPARAM EncodeScrollWParam(WORD code, int position) {
    if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && position >= 32768) {
        const uint32_t value = static_cast<uint32_t>(std::min(position, kLargestEncodedPosition));
        const WORD low =
            static_cast<WORD>((code == SB_THUMBTRACK ? 0x4000u : 0x6000u) | ((value >> 15) & 0x1FFFu));
        return MAKEWPARAM(low, static_cast<WORD>(value & 0x7FFFu));
    }
    return MAKEWPARAM(code, static_cast<WORD>(position));
}

void DecodeScrollWParam(WPARAM wParam, UINT* code, int* position) {
    const WORD low = LOWORD(wParam);
    const WORD high = HIWORD(wParam);
    // The top three bits of the low word are the marker: 2 for 0x4000, 3 for 0x6000. Ordinary
    // scroll codes are small and leave them clear. A low word of 0x4003 with a high word of 1696
    // reads as 3 * 32768 + 1696 = 100000.
    const int kind = (low >> 13) & 0x7;
    if (kind == 2 || kind == 3) {
        *code = kind == 2 ? SB_THUMBTRACK : SB_THUMBPOSITION;
        *position = static_cast<int>(low & 0x1FFFu) * 32768 + high;
        return;
    }
    *code = low;
    *position = high;
}

// ---- SystemScrollBar ----

SystemScrollBar::~SystemScrollBar() {
    // A parent that is destroyed first takes its child windows with it, so the handle is checked
    // before the control is destroyed.
    if (m_window.GetSafeHwnd() && IsWindow(m_window.GetSafeHwnd())) {
        m_window.DestroyWindow();
    }
}

BOOL SystemScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    InitCommonControls();
    return m_window.Create(u"ScrollBar", nullptr, style | WS_CHILD, rect, parent, id);
}

int SystemScrollBar::GetScrollPos() {
    // The namespace is spelled out here and below because the member of the same name would
    // otherwise hide the system function.
    return ::Velmora::GetScrollPos(m_window.GetSafeHwnd(), SB_CTL);
}

int SystemScrollBar::SetScrollPos(int position, BOOL redraw) {
    return ::Velmora::SetScrollPos(m_window.GetSafeHwnd(), SB_CTL, position, redraw);
}

void SystemScrollBar::GetScrollRange(int* minimum, int* maximum) {
    ::Velmora::GetScrollRange(m_window.GetSafeHwnd(), SB_CTL, minimum, maximum);
}

void SystemScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw) {
    ::Velmora::SetScrollRange(m_window.GetSafeHwnd(), SB_CTL, minimum, maximum, redraw);
}

void SystemScrollBar::ShowScrollBar(BOOL show) {
    ::Velmora::ShowScrollBar(m_window.GetSafeHwnd(), SB_CTL, show);
}

BOOL SystemScrollBar::EnableScrollBar(UINT arrows) {
    return ::Velmora::EnableScrollBar(m_window.GetSafeHwnd(), SB_CTL, arrows);
}

// The caller need not fill in `cbSize`; the system call depends on it. The answer is TRUE whatever
// the call returns, since the system function returns a position and not a success flag.
BOOL SystemScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
    info->cbSize = sizeof(SCROLLINFO);
    ::Velmora::SetScrollInfo(m_window.GetSafeHwnd(), SB_CTL, info, redraw);
    return TRUE;
}

BOOL SystemScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::Velmora::GetScrollInfo(m_window.GetSafeHwnd(), SB_CTL, info);
}

int SystemScrollBar::GetScrollLimit() {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::Velmora::GetScrollInfo(m_window.GetSafeHwnd(), SB_CTL, &info)) {
        return 0;
    }
    // The last page starts at `nMax` - (`nPage` - 1): a range of 0 to 99 with a page of 10 stops
    // at 90. A page of 0 takes nothing off; the signed 64-bit arithmetic keeps 0 - 1 from
    // wrapping. A page larger than the range is caught by the clamp, which answers `nMin`.
    const int64_t limit = static_cast<int64_t>(info.nMax) - std::max<int64_t>(int64_t(info.nPage) - 1, 0);
    return DrawnBarClamp(limit, info.nMin, info.nMax);
}

// ---- DrawnScrollBarWnd ----

DrawnScrollBarWnd::DrawnScrollBarWnd() : m_tracker(std::make_unique<ScrollBarTracker>(this)) {}

DrawnScrollBarWnd::~DrawnScrollBarWnd() {
    if (GetSafeHwnd() && IsWindow(GetSafeHwnd())) {
        DestroyWindow();
    }
}

BOOL DrawnScrollBarWnd::Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, SIZE arrow, SIZE thumb) {
    m_orientation = (flags & kVertical) ? 1 : 0;
    // A fixed thumb wins if both thumb flags are given, and proportional is the default if neither
    // is.
    m_thumbMode = (flags & kFixedThumb) ? kFixedThumb : kProportionalThumb;
    m_arrow = arrow;
    m_thumb = thumb;
    // The bar's own flags are taken out so that they do not reach the window as style bits.
    const DWORD style = (flags & ~(kVertical | kProportionalThumb | kFixedThumb)) | WS_CHILD;
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, u"ScrollBar", style, rect, parent, id);
}

// A maximum below the minimum collapses the range to one position, for which no thumb is drawn.
// The current position is not touched.
void DrawnScrollBarWnd::StoreRange(int minimum, int maximumPosition) {
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximumPosition);
}

// Limited to the range in force at this moment, so a new range has to be stored before a position
// that relies on it.
int DrawnScrollBarWnd::StorePosition(int position) {
    const int previous = m_position;
    m_position = DrawnBarClamp(position, m_minimum, m_maximum);
    return previous;
}

void DrawnScrollBarWnd::EnableArrows(UINT arrows) {
    // Only ESB_ENABLE_BOTH enables; the other values disable what they name.
    if (arrows == ESB_ENABLE_BOTH) {
        m_firstEnabled = 1;
        m_secondEnabled = 1;
        return;
    }
    // Disabling adds up over calls: switching off one arrow leaves the other as it was.
    if (arrows & ESB_DISABLE_LTUP) {
        m_firstEnabled = 0;
    }
    if (arrows & ESB_DISABLE_RTDN) {
        m_secondEnabled = 0;
    }
}

RECT DrawnScrollBarWnd::FirstArrowRect() const {
    return RECT{0, 0, m_arrow.cx, m_arrow.cy};
}

// Anchored to the bottom-right corner, which is the far end in either orientation.
RECT DrawnScrollBarWnd::SecondArrowRect() const {
    RECT client{};
    GetClientRect(&client);
    return RECT{client.right - m_arrow.cx, client.bottom - m_arrow.cy, client.right, client.bottom};
}

RECT DrawnScrollBarWnd::TrackRect() const {
    RECT client{};
    GetClientRect(&client);
    RECT track = IsVertical() ? RECT{0, m_arrow.cy, client.right, client.bottom - m_arrow.cy}
                              : RECT{m_arrow.cx, 0, client.right - m_arrow.cx, client.bottom};
    // When the arrows leave no space between them the track is empty and its length 0, which also
    // removes the thumb and both page areas.
    if (track.right <= track.left || track.bottom <= track.top) {
        return RECT{};
    }
    return track;
}

int DrawnScrollBarWnd::TrackLength() const {
    const RECT track = TrackRect();
    return IsVertical() ? track.bottom - track.top : track.right - track.left;
}

// A proportional thumb takes the page's share of the whole content. With positions 0 to 90, a page
// of 10 and a track of 200, that is 10 * 200 / 100 = 20 pixels. A page of 1 would give 2 and is
// raised to 11. The result may exceed the track; `ThumbRect` then shows no thumb.
int DrawnScrollBarWnd::ThumbLength() const {
    if (m_thumbMode == kFixedThumb) {
        return IsVertical() ? m_thumb.cy : m_thumb.cx;
    }
    int64_t divisor = static_cast<int64_t>(m_maximum) + m_page - m_minimum;
    if (divisor <= 0) {
        divisor = 1;
    }
    const int64_t length = static_cast<int64_t>(m_page) * TrackLength() / divisor;
    return static_cast<int>(std::clamp<int64_t>(length, kMinimumProportionalThumb, INT32_MAX));
}

RECT DrawnScrollBarWnd::ThumbRect() const {
    const RECT track = TrackRect();
    const int trackLength = TrackLength();
    const int thumbLength = ThumbLength();
    const int64_t range = static_cast<int64_t>(m_maximum) - m_minimum;
    // Besides hiding a thumb that does not fit or has nowhere to go, this keeps the division below
    // from meeting a zero range.
    if (trackLength <= 0 || thumbLength > trackLength || range <= 0) {
        return RECT{};
    }
    // During a drag the thumb follows the pointer even if the stored position has not changed yet.
    const int64_t p = (m_tracker->GetKind() == ScrollBarTracker::Thumb ? m_trackPosition : m_position) -
                      static_cast<int64_t>(m_minimum);
    // The thumb's offset is to its free room as the position is to the range. With a track of 200,
    // a thumb of 20 and positions 0 to 90, position 45 gives 180 * 45 / 90 = 90 pixels.
    const int offset = static_cast<int>(static_cast<int64_t>(trackLength - thumbLength) * p / range);
    if (IsVertical()) {
        return RECT{track.left, track.top + offset, track.right, track.top + offset + thumbLength};
    }
    return RECT{track.left + offset, track.top, track.left + offset + thumbLength, track.bottom};
}

// The space between the first arrow and the thumb. With no thumb there is no page area either, so
// a press on the bare track does nothing.
RECT DrawnScrollBarWnd::FirstPageRect() const {
    const RECT track = TrackRect();
    const RECT thumb = ThumbRect();
    if (IsRectEmpty(&thumb)) {
        return RECT{};
    }
    return IsVertical() ? RECT{track.left, track.top, track.right, thumb.top}
                        : RECT{track.left, track.top, thumb.left, track.bottom};
}

RECT DrawnScrollBarWnd::SecondPageRect() const {
    const RECT track = TrackRect();
    const RECT thumb = ThumbRect();
    if (IsRectEmpty(&thumb)) {
        return RECT{};
    }
    return IsVertical() ? RECT{track.left, thumb.bottom, track.right, track.bottom}
                        : RECT{thumb.right, track.top, track.right, track.bottom};
}

int DrawnScrollBarWnd::HitTest(POINT point) const {
    // The order has to match `ScrollBarTracker::Kind`, because the index plus one is used as the
    // kind. Where parts overlap on a very short bar, the earlier one wins.
    const RECT parts[] = {ThumbRect(), FirstArrowRect(), SecondArrowRect(), FirstPageRect(),
                          SecondPageRect()};
    for (int i = 0; i < 5; ++i) {
        if (PtInRect(&parts[i], point)) {
            return i + 1;
        }
    }
    return 0;
}

// Posted rather than sent, so the bar finishes its own mouse or timer handling before the parent
// reacts. The window handle in lParam tells the parent which bar it was. Without a parent the
// message is dropped.
void DrawnScrollBarWnd::PostScroll(WORD code, int position) {
    HWND parent = ::Velmora::GetParent(GetSafeHwnd());
    if (!parent) {
        return;
    }
    PostMessageW(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, EncodeScrollWParam(code, position),
                 static_cast<LPARAM>(GetSafeHwnd().Value()));
}

// For the timer, cancel and paint paths, whose messages carry no pointer position.
POINT DrawnScrollBarWnd::CursorInClient() const {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(&point);
    return point;
}

void DrawnScrollBarWnd::OnButtonDown(UINT flags, POINT point) {
    // Capture makes the moves and the release arrive even when the pointer leaves the bar, which
    // the drag and the pressed look depend on.
    SetCapture();
    const int part = HitTest(point);
    std::unique_ptr<ScrollBarTracker> fresh;
    switch (part) {
    case ScrollBarTracker::Thumb:
        fresh = std::make_unique<DrawnBarThumbTracker>(this);
        break;
    case ScrollBarTracker::FirstArrow:
        if (m_firstEnabled) {
            fresh = std::make_unique<DrawnBarRepeatTracker>(this, part);
        }
        break;
    case ScrollBarTracker::SecondArrow:
        if (m_secondEnabled) {
            fresh = std::make_unique<DrawnBarRepeatTracker>(this, part);
        }
        break;
    case ScrollBarTracker::FirstPage:
    case ScrollBarTracker::SecondPage:
        fresh = std::make_unique<DrawnBarRepeatTracker>(this, part);
        break;
    default:
        fresh = std::make_unique<ScrollBarTracker>(this);
        break;
    }
    // Only a disabled arrow gets here without a tracker. The current one stays, and the capture is
    // given back at the button's release.
    if (!fresh) {
        return;
    }
    m_tracker = std::move(fresh);
    m_tracker->Press(flags, point.x, point.y);
}

void DrawnScrollBarWnd::OnButtonUp(UINT flags, POINT point) {
    if (::Velmora::GetCapture() == GetSafeHwnd()) {
        ReleaseCapture();
    }
    // The idle tracker is in place before `Release` runs, so the bar already counts as not
    // pressed, while the local pointer keeps the ended tracker alive until it returns. If nothing
    // was pressed, the ended tracker is an idle one whose `Release` does nothing.
    std::unique_ptr<ScrollBarTracker> ended = std::move(m_tracker);
    m_tracker = std::make_unique<ScrollBarTracker>(this);
    ended->Release(flags, point.x, point.y);
}

void DrawnScrollBarWnd::Paint() {
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(GetSafeHwnd(), &paint);
    {
        // The inner block ends this object's life before `EndPaint` gives up the device context it
        // was built on.
        PKRMemDC dc(target);
        RECT client{};
        GetClientRect(&client);
        const bool disabled = !IsWindowEnabled();
        const POINT cursor = CursorInClient();
        POINT screen = cursor;
        ClientToScreen(&screen);
        // Being inside the client area is not enough: another window may cover the bar at that
        // point.
        const bool hot = PtInRect(&client, cursor) && WindowFromPoint(screen) == GetSafeHwnd();
        const int kind = m_tracker->GetKind();
        m_painter.DrawBackground(dc, TrackRect(), disabled);
        const RECT thumb = ThumbRect();
        if (!IsRectEmpty(&thumb)) {
            // The same margin as in the drag, so the thumb stops looking pressed just where it
            // snaps back.
            RECT grown = TrackRect();
            InflateRect(&grown, kThumbSnapDistance, kThumbSnapDistance);
            const bool pressed = kind == ScrollBarTracker::Thumb && PtInRect(&grown, cursor);
            m_painter.DrawFace(dc, thumb, disabled, pressed, hot);
        }
        const RECT arrows[] = {FirstArrowRect(), SecondArrowRect()};
        for (int i = 0; i < 2; ++i) {
            // An arrow looks disabled when the whole bar is, or when it alone was switched off.
            const bool off = disabled || (i == 0 ? !m_firstEnabled : !m_secondEnabled);
            const bool pressed =
                kind == (i == 0 ? ScrollBarTracker::FirstArrow : ScrollBarTracker::SecondArrow) &&
                m_tracker->LooksPressed() && PtInRect(&arrows[i], cursor);
            const int direction = IsVertical() ? (i == 0 ? UIWidgetPainter::Up : UIWidgetPainter::Down)
                                               : (i == 0 ? UIWidgetPainter::Left : UIWidgetPainter::Right);
            m_painter.DrawBackground(dc, arrows[i], off);
            m_painter.DrawFace(dc, arrows[i], off, pressed, hot);
            m_painter.DrawArrowButton(dc, arrows[i], direction, off, pressed, hot);
        }
    }
    EndPaint(GetSafeHwnd(), &paint);
}

LRESULT DrawnScrollBarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful for mouse messages only. The macros read signed values, which matters under
    // capture, where coordinates can be negative.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    // The window class asks for double clicks, so the second press of a quick pair arrives under
    // this message. Treated as a plain press, it makes fast clicking on an arrow step each time.
    case WM_LBUTTONDBLCLK:
        return SendMessage(WM_LBUTTONDOWN, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnButtonDown(static_cast<UINT>(wParam), point);
        Invalidate(FALSE);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(static_cast<UINT>(wParam), point);
        Invalidate(FALSE);
        return 0;
    // An interrupted press ends as a release does, so the timer stops and a dragged thumb keeps
    // the position it had reached.
    case WM_CANCELMODE:
        OnButtonUp(0, CursorInClient());
        Invalidate(FALSE);
        return 0;
    case WM_MOUSEMOVE:
        // A leave request is used up when WM_MOUSELEAVE arrives, so one is made per visit of the
        // pointer. If it fails, the flag stays false and the next move tries again.
        if (!m_leaveTracked) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
            m_leaveTracked = TrackMouseEvent(&track) != FALSE;
        }
        m_tracker->Move(static_cast<UINT>(wParam), point.x, point.y);
        // Repainted on each move because the hot look depends on where the pointer is.
        Invalidate(FALSE);
        return 0;
    case WM_MOUSELEAVE:
        m_leaveTracked = false;
        Invalidate(FALSE);
        return 0;
    case WM_TIMER: {
        const POINT cursor = CursorInClient();
        m_tracker->Timer(static_cast<UINT_PTR>(wParam), cursor.x, cursor.y);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done, so the background is not cleared separately before `Paint`
        // draws it.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DESTROY:
        // A press still in progress is dropped without its `Release`, so no closing scroll message
        // is posted from a dying window.
        KillTimer(kRepeatTimer);
        m_tracker = std::make_unique<ScrollBarTracker>(this);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- DrawnScrollBar ----

DrawnScrollBar::~DrawnScrollBar() = default;

BOOL DrawnScrollBar::Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, SIZE arrow, SIZE thumb) {
    return m_window.Create(flags, rect, parent, id, arrow, thumb);
}

int DrawnScrollBar::GetScrollPos() {
    return m_window.Position();
}

int DrawnScrollBar::SetScrollPos(int position, BOOL redraw) {
    const int previous = m_window.StorePosition(position);
    if (redraw && m_window.GetSafeHwnd()) {
        // Paints at once instead of waiting for the next WM_PAINT, unlike the range and arrow
        // setters, which only invalidate. The value is stored even when no window exists yet.
        RedrawWindow(m_window.GetSafeHwnd(), nullptr, HRGN(), RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    return previous;
}

void DrawnScrollBar::GetScrollRange(int* minimum, int* maximum) {
    *minimum = m_window.Minimum();
    *maximum = m_window.MaximumPosition();
}

// `maximum` is taken as the largest position itself. `SetScrollInfo` instead takes Win32's `nMax`
// and works the page out of it.
void DrawnScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw) {
    m_window.StoreRange(minimum, maximum);
    if (redraw && m_window.GetSafeHwnd()) {
        m_window.Invalidate(TRUE);
    }
}

void DrawnScrollBar::ShowScrollBar(BOOL show) {
    if (m_window.GetSafeHwnd()) {
        m_window.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

BOOL DrawnScrollBar::EnableScrollBar(UINT arrows) {
    m_window.EnableArrows(arrows);
    if (m_window.GetSafeHwnd()) {
        m_window.Invalidate(FALSE);
    }
    return TRUE;
}

BOOL DrawnScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
    // Page, range and position are stored in this order because each relies on the one before.
    // With `nMax` 99 and a page of 10 the largest position is 99 - 10 + 1 = 90, and an `nPos` of
    // 95 is then stored as 90. If the mask leaves out the page, the range is worked out with the
    // page already held.
    if (info->fMask & SIF_PAGE) {
        m_window.StorePage(static_cast<int>(info->nPage));
    }
    if (info->fMask & SIF_RANGE) {
        const int64_t last = static_cast<int64_t>(info->nMax) - m_window.Page() + 1;
        m_window.StoreRange(info->nMin, DrawnBarClamp(last, info->nMin, INT32_MAX));
    }
    if (info->fMask & SIF_POS) {
        m_window.StorePosition(info->nPos);
    }
    if (info->fMask & SIF_TRACKPOS) {
        m_window.StoreTrackPosition(info->nTrackPos);
    }
    if (redraw && m_window.GetSafeHwnd()) {
        m_window.Invalidate(TRUE);
    }
    return TRUE;
}

// Only the fields named by the mask are written, along with `fMask` itself.
BOOL DrawnScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) {
    info->fMask = mask;
    if (mask & SIF_PAGE) {
        info->nPage = static_cast<UINT>(m_window.Page());
    }
    if (mask & SIF_POS) {
        info->nPos = m_window.Position();
    }
    if (mask & SIF_RANGE) {
        info->nMin = m_window.Minimum();
        info->nMax = DrawnBarClamp(static_cast<int64_t>(m_window.MaximumPosition()) + m_window.Page(),
                                   INT32_MIN, INT32_MAX);
    }
    if (mask & SIF_TRACKPOS) {
        info->nTrackPos = m_window.TrackPosition();
    }
    return TRUE;
}

int DrawnScrollBar::GetScrollLimit() {
    // The stored maximum already has the page taken off, so nothing is subtracted here as it is
    // for the system bar.
    return m_window.MaximumPosition();
}

} // namespace Velmora
