/*
 * Gives a child window scroll bars that sit beside it in its parent, and moves its content by
 * them. The default bars are siblings of the view, so their messages reach the parent first; a
 * router hooked onto the parent sends them to the view, where bar, key and wheel input all end in
 * OnScrollBy. The scroll position is kept in the bar objects and read back from them for painting.
 * On a size change UpdateBars picks the needed bars from m_fullSize, the area that view and bars
 * share, shrinks the view to make room and sets the ranges; PlaceBars then lines the bars up with
 * the new client edges.
 */
#include "controls/CScrollWnd.h"

#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Velmora {

IMPLEMENT_DYNAMIC(ScrollMsgRouter, CSubclassWnd)
IMPLEMENT_DYNCREATE(CScrollWnd, CWnd)

namespace {

// Window handles are built from a 32-bit value here, so the upper half of a wider lParam is
// dropped before the comparison.
HWND ScrollViewHandleOf(LPARAM lParam) {
    return HWND(static_cast<uint32_t>(lParam));
}

CWnd* BarWindowOf(ScrollBarObject* bar) {
    return bar ? bar->GetWindow() : nullptr;
}

// A bar object can outlive its window: the default bars are children of the parent, which may
// destroy them before the view is deleted. Callers test this before they touch the window.
bool ScrollViewBarExists(ScrollBarObject* bar) {
    CWnd* window = BarWindowOf(bar);
    return window && window->GetSafeHwnd() && IsWindow(window->GetSafeHwnd());
}

// One axis of a scroll code: the new position from `current`.
int64_t ScrollViewStep(UINT code, int current, int line, int page, UINT position) {
    // The sums are done in 64 bits so that a position near the int limits can't wrap. Results may
    // lie outside the range, as INT_MAX for SB_BOTTOM shows; OnScrollBy clamps them later. Any
    // code not listed, such as the filler 0xFF or SB_ENDSCROLL, leaves the axis where it is.
    switch (code) {
    case SB_LINEUP:
        return static_cast<int64_t>(current) - line;
    case SB_LINEDOWN:
        return static_cast<int64_t>(current) + line;
    case SB_PAGEUP:
        return static_cast<int64_t>(current) - page;
    case SB_PAGEDOWN:
        return static_cast<int64_t>(current) + page;
    case SB_THUMBTRACK:
        return static_cast<int64_t>(position);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    default:
        return current;
    }
}

// A negative limit is raised to 0 first, because std::clamp needs its lower bound to be no greater
// than its upper one. An axis without a range therefore stays at 0.
int ScrollViewClamp(int64_t value, int limit) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, std::max(0, limit)));
}

// Brings the 64-bit distance back into int for a SIZE. From 100 to the bottom it gives INT_MAX -
// 100, which OnScrollBy adds to 100 again and cuts to the bar's limit.
int ScrollViewDelta(int64_t target, int current) {
    return static_cast<int>(std::clamp<int64_t>(target - current, INT_MIN, INT_MAX));
}

} // namespace

// Runs in the parent's message path and diverts the scroll messages of the two registered bars to
// the view, returning the view's result. The null tests matter because lParam is 0 for a window's
// built-in scroll bars, which would otherwise match a bar that isn't set.
LRESULT ScrollMsgRouter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND from = ScrollViewHandleOf(lParam);
    if ((message == WM_HSCROLL && m_horizontal && from == m_horizontal) ||
        (message == WM_VSCROLL && m_vertical && from == m_vertical)) {
        return SendMessageW(m_view->GetSafeHwnd(), message, wParam, lParam);
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

CScrollWnd::CScrollWnd() : m_router(new ScrollMsgRouter(this)) {}

// The router has to leave the parent's message path before it is deleted, or the parent's next
// message would run through a freed object.
CScrollWnd::~CScrollWnd() {
    DestroyBars();
    if (m_router->IsHooked()) {
        m_router->HookWindow(nullptr);
    }
    delete m_router;
    DestroyStandardBars();
}

BOOL CScrollWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, nullptr, style | WS_CHILD, rect, parent, id);
}

// Destroys the windows that still exist, then frees the objects and nulls the pointers, so a
// second call does nothing.
void CScrollWnd::DestroyBars() {
    for (ScrollBarObject** bar : {&m_horizontal, &m_vertical}) {
        if (ScrollViewBarExists(*bar)) {
            (*bar)->GetWindow()->DestroyWindow();
        }
        delete *bar;
        *bar = nullptr;
    }
}

// Runs at WM_DESTROY and again from the destructor; the nulled pointers make the second run a
// no-op.
void CScrollWnd::DestroyStandardBars() {
    for (CWnd** bar : {&m_standardHorizontal, &m_standardVertical}) {
        if (*bar && (*bar)->GetSafeHwnd() && IsWindow((*bar)->GetSafeHwnd())) {
            (*bar)->DestroyWindow();
        }
        delete *bar;
        *bar = nullptr;
    }
}

// Makes the default pair as children of the parent, not of the view, so that they can lie outside
// the view's client area. Without a parent no bars are made, and both axes then stay at position
// 0.
void CScrollWnd::CreateScrollBars() {
    CWnd* parent = GetParent();
    if (!parent) {
        return;
    }
    const SIZE arrow{kDefaultBarThickness, kDefaultBarThickness};
    auto* horizontal = new DrawnScrollBar;
    horizontal->Create(DrawnScrollBarWnd::kProportionalThumb, RECT{0, 0, 0, kDefaultBarThickness}, parent, 0,
                       arrow, arrow);
    auto* vertical = new DrawnScrollBar;
    vertical->Create(DrawnScrollBarWnd::kVertical | DrawnScrollBarWnd::kProportionalThumb,
                     RECT{0, 0, kDefaultBarThickness, 0}, parent, 0, arrow, arrow);
    // The bars start out disabled, so AxisUsable refuses them until UpdateBars finds that they are
    // needed. The disabled state is also what makes UpdateBars enable and show them.
    horizontal->GetWindow()->EnableWindow(FALSE);
    vertical->GetWindow()->EnableWindow(FALSE);
    CreateScrollBars(horizontal, vertical, kDefaultBarThickness, kDefaultBarThickness);
}

// Takes ownership of both objects, which DestroyBars later deletes. Passing the pair already held
// keeps the objects and just applies the new thicknesses.
void CScrollWnd::CreateScrollBars(ScrollBarObject* horizontal, ScrollBarObject* vertical, int verticalWidth,
                                  int horizontalHeight) {
    if (horizontal != m_horizontal || vertical != m_vertical) {
        DestroyBars();
    }
    m_horizontal = horizontal;
    m_vertical = vertical;
    if (ScrollViewBarExists(m_vertical)) {
        RECT rect{};
        m_vertical->GetWindow()->GetWindowRect(&rect);
        m_vertical->GetWindow()->SetWindowPos(nullptr, 0, 0, verticalWidth, rect.bottom - rect.top,
                                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (ScrollViewBarExists(m_horizontal)) {
        RECT rect{};
        m_horizontal->GetWindow()->GetWindowRect(&rect);
        m_horizontal->GetWindow()->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, horizontalHeight,
                                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The router compares raw handles, so it must be told again whenever the bars change; a bar
    // without a window is passed as a null handle and matches nothing.
    m_router->SetBars(ScrollViewBarExists(m_vertical) ? m_vertical->GetWindow()->GetSafeHwnd() : HWND(),
                      ScrollViewBarExists(m_horizontal) ? m_horizontal->GetWindow()->GetSafeHwnd() : HWND());
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    // The hook is set once and kept when the bars are replaced, since the router stays the same
    // and just its handles change.
    if (parent && !m_router->IsHooked()) {
        m_router->HookWindow(parent);
    }
}

// Hook for derived classes, called while m_notify is set. It gets the old position and the shift
// of the content, old minus new: going from y 100 to 130 passes 100 and -30. Both callers ignore
// the result.
BOOL CScrollWnd::OnScrollNotify(int, int, int, int) {
    return FALSE;
}

// Can be called before the window exists: the sizes are stored and the bars are left for a later
// update. With an enabled window and a non-empty client area, UpdateBars replaces the page and
// line sizes set here by ones taken from the client area.
void CScrollWnd::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
    const int previousMode = m_mapMode;
    m_mapMode = mapMode;
    m_totalLog = total;
    // Logical units are device pixels here (MM_TEXT); a negative height counts as its size.
    m_totalDev = SIZE{total.cx, std::abs(total.cy)};
    m_pageDev = SIZE{page.cx, std::abs(page.cy)};
    m_lineDev = SIZE{line.cx, std::abs(line.cy)};
    if (m_pageDev.cx == 0) {
        m_pageDev.cx = m_totalDev.cx / 10;
    }
    if (m_pageDev.cy == 0) {
        m_pageDev.cy = m_totalDev.cy / 10;
    }
    if (m_lineDev.cx == 0) {
        m_lineDev.cx = m_pageDev.cx / 10;
    }
    if (m_lineDev.cy == 0) {
        m_lineDev.cy = m_pageDev.cy / 10;
    }
    if (!GetSafeHwnd()) {
        return;
    }
    if (IsWindowEnabled()) {
        UpdateBars();
    }
    if (previousMode != mapMode) {
        Invalidate(TRUE);
    }
    // Comes after UpdateBars, which may have resized the view, because the bars are placed from
    // its current client size.
    PlaceBars();
}

void CScrollWnd::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
    mapMode = m_mapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

// The bars hold the only copy of the position; a missing bar counts as 0.
CPoint CScrollWnd::GetScrollPosition() const {
    return CPoint(m_horizontal ? m_horizontal->GetScrollPos() : 0,
                  m_vertical ? m_vertical->GetScrollPos() : 0);
}

ScrollBarObject* CScrollWnd::GetScrollBarObject(int bar) const {
    return bar == 0 ? m_horizontal : bar == 1 ? m_vertical : nullptr;
}

void CScrollWnd::ScrollToPosition(POINT position) {
    ScrollToDevicePosition(position, true);
}

// Moves to an absolute position, clamped to each bar's limit. Unlike OnScrollBy it doesn't ask
// AxisUsable, so it also sets bars that are disabled.
void CScrollWnd::ScrollToDevicePosition(POINT position, bool redraw) {
    const CPoint old = GetScrollPosition();
    const int x = ScrollViewClamp(position.x, m_horizontal ? m_horizontal->GetScrollLimit() : 0);
    const int y = ScrollViewClamp(position.y, m_vertical ? m_vertical->GetScrollLimit() : 0);
    if (m_horizontal) {
        m_horizontal->SetScrollPos(x, redraw);
    }
    if (m_vertical) {
        m_vertical->SetScrollPos(y, redraw);
    }
    // The bars already hold the new position here, so GetScrollPosition inside the hook returns
    // the new one; in OnScrollBy it still returns the old one. The hook also runs when nothing has
    // moved.
    if (m_notify) {
        OnScrollNotify(old.x, old.y, old.x - x, old.y - y);
    }
    if (old.x != x || old.y != y) {
        ScrollWindow(GetSafeHwnd(), old.x - x, old.y - y, nullptr, nullptr);
    }
    if (redraw) {
        RedrawWindow(GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// With a bar object, the axis counts while the bar's window is enabled, which UpdateBars uses to
// mark a needed bar. Without one, the view's own scroll style decides.
bool CScrollWnd::AxisUsable(int bar) const {
    ScrollBarObject* object = bar == 0 ? m_horizontal : m_vertical;
    if (object) {
        CWnd* window = object->GetWindow();
        return window && window->GetSafeHwnd() && window->IsWindowEnabled();
    }
    return (GetStyle() & (bar == 0 ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// Takes both axes in one code: the low byte is for x, the high byte for y, and 0xFF means no move
// on that axis. With doScroll FALSE it just tells whether the view would move.
BOOL CScrollWnd::OnScroll(UINT code, UINT position, BOOL doScroll) {
    const CPoint old = GetScrollPosition();
    const int64_t x = ScrollViewStep(code & 0xFF, old.x, m_lineDev.cx, m_pageDev.cx, position);
    const int64_t y = ScrollViewStep((code >> 8) & 0xFF, old.y, m_lineDev.cy, m_pageDev.cy, position);
    const BOOL scrolled = OnScrollBy(SIZE{ScrollViewDelta(x, old.x), ScrollViewDelta(y, old.y)}, doScroll);
    if (scrolled && doScroll) {
        // Paints the strip uncovered by the scroll at once instead of waiting for the queue to run
        // empty.
        UpdateWindow();
    }
    return scrolled;
}

// Relative scrolling, where bar, key and wheel input meet. An unusable axis keeps its position
// whatever the delta. FALSE means that nothing would move, for example when already at the limit.
BOOL CScrollWnd::OnScrollBy(SIZE delta, BOOL doScroll) {
    const CPoint old = GetScrollPosition();
    int x = old.x;
    int y = old.y;
    if (AxisUsable(0)) {
        x = ScrollViewClamp(static_cast<int64_t>(old.x) + delta.cx,
                            m_horizontal ? m_horizontal->GetScrollLimit() : 0);
    }
    if (AxisUsable(1)) {
        y = ScrollViewClamp(static_cast<int64_t>(old.y) + delta.cy,
                            m_vertical ? m_vertical->GetScrollLimit() : 0);
    }
    if (x == old.x && y == old.y) {
        return FALSE;
    }
    if (!doScroll) {
        return TRUE;
    }
    if (m_notify) {
        OnScrollNotify(old.x, old.y, old.x - x, old.y - y);
    }
    // Content moves against the position: from y 100 to 130 the pixels shift by -30. The bars must
    // then take the new position before the next paint, because OnPrepareDC reads it from them.
    ScrollWindow(GetSafeHwnd(), old.x - x, old.y - y, nullptr, nullptr);
    if (m_horizontal && x != old.x) {
        m_horizontal->SetScrollPos(x, TRUE);
    }
    if (m_vertical && y != old.y) {
        m_vertical->SetScrollPos(y, TRUE);
    }
    return TRUE;
}

// Measured from the window rectangle, which a hidden window keeps too. DecideBars relies on this,
// as it has to know the thickness of bars that aren't shown yet.
int CScrollWnd::BarThickness(int bar) const {
    ScrollBarObject* object = bar == 0 ? m_horizontal : m_vertical;
    if (!ScrollViewBarExists(object)) {
        return 0;
    }
    RECT rect{};
    object->GetWindow()->GetWindowRect(&rect);
    return bar == 0 ? rect.bottom - rect.top : rect.right - rect.left;
}

// Works out which bars are needed and what is left for the view, without changing anything. A bar
// with no window has thickness 0 and is never chosen.
CScrollWnd::Needs CScrollWnd::DecideBars(SIZE full) const {
    Needs needs;
    const int verticalWidth = BarThickness(1);
    const int horizontalHeight = BarThickness(0);
    if (full.cx != 0 && full.cy != 0) {
        // The horizontal bar first, then the vertical one, then the horizontal one again.
        for (int pass = 0; pass < 2; ++pass) {
            // Each bar takes room from the other axis, hence the second pass. With bars 15 thick,
            // an area of 200x100 and content of 190x120, pass one finds 190 fits in 200 but 120
            // exceeds 100; pass two finds 190 exceeds 185, so both bars are needed and the view
            // gets 185x85.
            const int width = full.cx - (needs.vertical ? verticalWidth : 0);
            needs.horizontal = horizontalHeight > 0 && m_totalDev.cx > width;
            const int height = full.cy - (needs.horizontal ? horizontalHeight : 0);
            needs.vertical = verticalWidth > 0 && m_totalDev.cy > height;
        }
    }
    needs.view = SIZE{full.cx - (needs.vertical ? verticalWidth : 0),
                      full.cy - (needs.horizontal ? horizontalHeight : 0)};
    return needs;
}

// Brings view size, bar visibility, ranges and position into line with m_fullSize and m_totalDev.
// The flag test ends a nested call caused by the SetWindowPos below.
void CScrollWnd::UpdateBars() {
    if (m_insideUpdate || !GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    ScrollBarObject* const bars[] = {m_horizontal, m_vertical};
    // With an empty client area there is nothing to scroll, so the bars are hidden and the page
    // and line sizes keep their last values.
    if (client.right <= 0 || client.bottom <= 0) {
        for (ScrollBarObject* bar : bars) {
            if (ScrollViewBarExists(bar)) {
                if (bar->GetWindow()->IsWindowVisible()) {
                    bar->GetWindow()->EnableWindow(FALSE);
                }
                bar->GetWindow()->ShowWindow(SW_HIDE);
            }
        }
        return;
    }
    const Needs needs = DecideBars(m_fullSize);
    if (needs.view.cx != client.right || needs.view.cy != client.bottom) {
        RECT window{};
        GetWindowRect(&window);
        // SetWindowPos sends WM_SIZE before it returns. While the flag is set, OnSizeMessage
        // leaves m_fullSize alone; otherwise, with m_autoFullSize, the shrunken size would be
        // taken for the full area and the view would shrink again.
        m_insideUpdate = true;
        // Turns the wanted client size into a window size by adding the border: a window 210 wide
        // with a client of 200 and a view of 185 becomes 185 + 210 - 200 = 195.
        SetWindowPos(nullptr, 0, 0, std::max(0, needs.view.cx + (window.right - window.left) - client.right),
                     std::max(0, needs.view.cy + (window.bottom - window.top) - client.bottom),
                     SWP_NOREDRAW | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_insideUpdate = false;
        GetClientRect(&client);
    }
    // A page is what the view shows, and a line is a tenth of it: a client of 185x85 gives lines
    // of 18 and 8.
    m_pageDev = SIZE{client.right, client.bottom};
    m_lineDev = SIZE{client.right / 10, client.bottom / 10};
    for (int index = 0; index < 2; ++index) {
        ScrollBarObject* bar = bars[index];
        if (!ScrollViewBarExists(bar)) {
            continue;
        }
        CWnd* window = bar->GetWindow();
        const bool needed = index == 0 ? needs.horizontal : needs.vertical;
        if (!needed) {
            // The view has its full size along this bar's thickness: no bar.
            window->ShowWindow(SW_HIDE);
            window->EnableWindow(FALSE);
        } else if (!window->IsWindowEnabled() || window->IsWindowVisible() != IsWindowVisible()) {
            // Reached when the bar is disabled or its visibility differs from the view's. It is
            // enabled even if the view is hidden, so the axis can scroll, but shown just with the
            // view.
            window->EnableWindow(TRUE);
            if (IsWindowVisible()) {
                window->ShowWindow(SW_SHOWNA);
                window->SetWindowPos(nullptr, 0, 0, 0, 0,
                                     SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
            } else {
                window->ShowWindow(SW_HIDE);
            }
        }
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        info.nMax = index == 0 ? m_totalDev.cx : m_totalDev.cy;
        info.nPage = static_cast<UINT>(std::max(0, index == 0 ? m_pageDev.cx : m_pageDev.cy));
        bar->SetScrollInfo(&info, TRUE);
    }
    // The new ranges may be shorter than before, so the current position goes through the clamp
    // once more.
    ScrollToDevicePosition(GetScrollPosition(), false);
}

// Puts the bars along the right and bottom edges of the client area. The view's origin is
// converted to the parent's client coordinates, in which its children are placed: with origin
// (10,20) and client 185x85, the vertical bar goes to (195,20) and the horizontal one to (10,105).
void CScrollWnd::PlaceBars() {
    CWnd* parent = GetParent();
    if (!parent || !GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    parent->ScreenToClient(&origin);
    if (ScrollViewBarExists(m_vertical)) {
        m_vertical->GetWindow()->SetWindowPos(nullptr, origin.x + client.right, origin.y, BarThickness(1),
                                              client.bottom, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (ScrollViewBarExists(m_horizontal)) {
        m_horizontal->GetWindow()->SetWindowPos(nullptr, origin.x, origin.y + client.bottom, client.right,
                                                BarThickness(0), SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

// Screen rectangle of the view together with the bars that are both enabled and visible; hidden
// bars add nothing.
void CScrollWnd::GetOuterRect(RECT* rect) const {
    GetWindowRect(rect);
    if (ScrollViewBarExists(m_vertical) && m_vertical->GetWindow()->IsWindowEnabled() &&
        m_vertical->GetWindow()->IsWindowVisible()) {
        rect->right += BarThickness(1);
    }
    if (ScrollViewBarExists(m_horizontal) && m_horizontal->GetWindow()->IsWindowEnabled() &&
        m_horizontal->GetWindow()->IsWindowVisible()) {
        rect->bottom += BarThickness(0);
    }
}

// For a caller that lays out the view itself: it passes the full area and gets back the part left
// for the view. The full area is remembered, as UpdateBars decides from it later. With
// m_autoFullSize the rectangle is left as it is, since WM_SIZE supplies the area.
void CScrollWnd::CalcViewRect(RECT* rect) {
    if (m_autoFullSize) {
        return;
    }
    m_fullSize = SIZE{rect->right - rect->left, rect->bottom - rect->top};
    const Needs needs = DecideBars(m_fullSize);
    rect->right = rect->left + needs.view.cx;
    rect->bottom = rect->top + needs.view.cy;
}

// The setting is read on the first call and kept for the life of the process.
int CScrollWnd::WheelScrollLines() {
    static const int lines = [] {
        static const UINT message = RegisterWindowMessageW(u"MSH_SCROLL_LINES_MSG");
        if (message != 0) {
            if (HWND wheel = FindWindowW(u"MouseZ", u"Magellan MSWHEEL")) {
                return static_cast<int>(SendMessageW(wheel, message, 0, 0));
            }
        }
        // Stays 3 if the system call fails. The system's "one page per notch" value,
        // WHEEL_PAGESCROLL, turns into -1 in the cast, and OnWheel tests for that.
        UINT value = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &value, 0);
        return static_cast<int>(value);
    }();
    return lines;
}

// Maps paging and arrow keys to scroll codes; with Shift or Ctrl down the key is left alone. True
// means the key was recognised, not that the view moved.
bool CScrollWnd::OnKey(UINT key) {
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) {
        return false;
    }
    switch (key) {
    case VK_PRIOR:
        // The other axis needs 0xFF as filler, because 0 is SB_LINEUP and would scroll it as well.
        OnScroll(MAKEWORD(0xFF, SB_PAGEUP), 0);
        return true;
    case VK_NEXT:
        OnScroll(MAKEWORD(0xFF, SB_PAGEDOWN), 0);
        return true;
    case VK_UP:
        OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0);
        return true;
    case VK_DOWN:
        OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
        return true;
    case VK_LEFT:
        OnScroll(MAKEWORD(SB_LINEUP, 0xFF), 0);
        return true;
    case VK_RIGHT:
        OnScroll(MAKEWORD(SB_LINEDOWN, 0xFF), 0);
        return true;
    default:
        return false;
    }
}

// Scrolls one axis, the vertical one if usable, else the horizontal one. True is returned even at
// the end of the range, so WindowProc doesn't pass the message on.
bool CScrollWnd::OnWheel(UINT keys, short delta) {
    if (keys & (MK_SHIFT | MK_CONTROL)) {
        return false;
    }
    int bar = -1;
    if (AxisUsable(1)) {
        bar = 1;
    } else if (AxisUsable(0)) {
        bar = 0;
    } else {
        return false;
    }
    const int lines = WheelScrollLines();
    // Rolling away from the user gives a positive delta but must lower the position, hence the
    // sign change. A delta of -120 with 3 lines gives 3, and with a line of 8 the view moves down
    // by 24.
    const int notches = MulDiv(-delta, lines, WHEEL_DELTA);
    const int page = bar == 1 ? m_pageDev.cy : m_pageDev.cx;
    const int line = bar == 1 ? m_lineDev.cy : m_lineDev.cx;
    int64_t distance = 0;
    if (notches == -1 || lines == -1) {
        distance = delta > 0 ? -page : page;
    } else {
        distance = std::min<int64_t>(static_cast<int64_t>(notches) * line, page);
    }
    const int step = static_cast<int>(std::clamp<int64_t>(distance, INT_MIN, INT_MAX));
    if (OnScrollBy(bar == 1 ? SIZE{0, step} : SIZE{step, 0}, TRUE)) {
        UpdateWindow();
    }
    return true;
}

// Shifts the origin so that drawing code can use content coordinates: at position y 30, content y
// 30 lands on the client's top edge. Printing skips this.
void CScrollWnd::OnPrepareDC(CDC* dc, void* printInfo) {
    if (printInfo) {
        return;
    }
    const CPoint position = GetScrollPosition();
    SetViewportOrgEx(dc->GetSafeHdc(), -position.x, -position.y, nullptr);
}

void CScrollWnd::OnDraw(CDC* dc) {
    // Off screen over the paint's clip box, in the prepared (scrolled) coordinates.
    PKRMemDC memory(dc->GetSafeHdc());
    RECT client{};
    GetClientRect(&client);
    const CPoint position = GetScrollPosition();
    // The DC is already shifted, so the visible area starts at the scroll position rather than at
    // 0.
    OffsetRect(&client, position.x, position.y);
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    memory.FillSolidRect(&client, scheme->GetColor(u"CR_SCROLLBACK"));
    HBRUSH outline = CreateSolidBrush(scheme->GetColor(u"CR_BASIC_BLACK"));
    // Frames nested 50 pixels apart, skipping those that have no area left. Content of 300x200
    // gets two: the third would run from 100 to 100 in height.
    for (int ring = 0; ring < 6; ++ring) {
        RECT rect{ring * 50, ring * 50, m_totalDev.cx - ring * 50, m_totalDev.cy - ring * 50};
        if (rect.right > rect.left && rect.bottom > rect.top) {
            FrameRect(memory.GetSafeHdc(), &rect, outline);
        }
    }
    DeleteObject(HGDIOBJ(outline));
}

void CScrollWnd::OnPaintMessage() {
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(GetSafeHwnd(), &paint);
    CDC dc;
    dc.Attach(target);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    // The handle belongs to BeginPaint and must go back through EndPaint, so it is detached before
    // the CDC object is destroyed and could delete it.
    dc.Detach();
    EndPaint(GetSafeHwnd(), &paint);
}

void CScrollWnd::OnSizeMessage(int width, int height) {
    if (!m_insideUpdate) {
        if (m_autoFullSize) {
            m_fullSize = SIZE{width, height};
        }
        if (IsWindowEnabled()) {
            UpdateBars();
        }
        PlaceBars();
        // Growing from an empty client area leaves no earlier pixels to keep, so the whole view is
        // repainted.
        if (m_lastClient.cx == 0 || m_lastClient.cy == 0) {
            Invalidate(TRUE);
        }
    }
    // Recorded for nested size messages too, so it holds the size after UpdateBars has shrunk the
    // view.
    m_lastClient = SIZE{width, height};
}

LRESULT CScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        CreateScrollBars();
        InitCommonControls();
        if (m_horizontal) {
            m_standardHorizontal = new CWnd;
            m_standardHorizontal->Create(u"ScrollBar", nullptr, WS_CHILD | SBS_HORZ, RECT{}, this, 0);
        }
        if (m_vertical) {
            m_standardVertical = new CWnd;
            m_standardVertical->Create(u"ScrollBar", nullptr, WS_CHILD | SBS_VERT, RECT{}, this, 0);
        }
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Gives UpdateBars an area to work with until WM_SIZE or CalcViewRect supplies another.
        m_fullSize = SIZE{create->cx, create->cy};
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnSizeMessage(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        return result;
    }
    case WM_MOVE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        PlaceBars();
        return result;
    }
    case WM_SHOWWINDOW:
        if (wParam) {
            // WM_SHOWWINDOW arrives before the visibility changes, and UpdateBars copies the
            // view's visibility to the bars. Posting delays the update until the view is really
            // shown.
            PostMessage(kShowUpdateMessage, static_cast<WPARAM>(GetSafeHwnd().Value()));
        } else {
            // The bars aren't children of the view, so hiding the view doesn't hide them.
            for (ScrollBarObject* bar : {m_horizontal, m_vertical}) {
                if (ScrollViewBarExists(bar)) {
                    bar->GetWindow()->ShowWindow(SW_HIDE);
                }
            }
        }
        break;
    case kShowUpdateMessage:
        if (HWND(static_cast<uint32_t>(wParam)) == GetSafeHwnd()) {
            UpdateBars();
        }
        return 0;
    case WM_DESTROY:
        DestroyStandardBars();
        if (m_router->IsHooked()) {
            m_router->HookWindow(nullptr);
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const HWND from = ScrollViewHandleOf(lParam);
        const bool fromBar =
            (ScrollViewBarExists(m_horizontal) && from == m_horizontal->GetWindow()->GetSafeHwnd()) ||
            (ScrollViewBarExists(m_vertical) && from == m_vertical->GetWindow()->GetSafeHwnd());
        LRESULT reflected = 0;
        // A scroll message from some other control is first offered back to that control; the view
        // scrolls just when it isn't taken.
        if (from && !fromBar && ReflectLastMsg(from, message, wParam, lParam, &reflected)) {
            return reflected;
        }
        UINT code = 0;
        int position = 0;
        DecodeScrollWParam(wParam, &code, &position);
        const UINT both = message == WM_HSCROLL ? MAKEWORD(code, 0xFF) : MAKEWORD(0xFF, code);
        OnScroll(both, static_cast<UINT>(position), TRUE);
        // This code moves nothing; it marks the end of the bar action, when the view takes the
        // focus so that the scroll keys reach it.
        if (code == SB_ENDSCROLL) {
            SetFocus();
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The result is ignored, so the base class sees every key, including those that scrolled.
        OnKey(static_cast<UINT>(wParam));
        break;
    case WM_MOUSEWHEEL:
        if (OnWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)))) {
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus();
        break;
    // OnDraw fills the whole client area itself, so erasing first would just add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        OnPaintMessage();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
