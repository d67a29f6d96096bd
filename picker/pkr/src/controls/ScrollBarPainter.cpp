/*
 * Draws skinned scroll bars over a window's own, while the system keeps doing the scrolling and
 * the tracking of the mouse. Attach subclasses the window and picks a handler by its class;
 * WindowProc then passes messages on, repaints the bars around them, and leaves what it does not
 * treat to ClassHandler. Painting and hit testing share the geometry of BarRects and ThumbRect.
 * For tree and list views the parent is subclassed too, to repaint after custom drawing. During a
 * press on a bar, a message hook that finds its painter through one static record keeps the bars
 * up to date.
 */
#include "controls/ScrollBarPainter.h"

#include "controls/UIWidgetPainter.h"

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Velmora {

IMPLEMENT_DYNAMIC(ScrollBarParent, CSubclassWnd)
IMPLEMENT_DYNAMIC(ScrollBarPainter, CSubclassWnd)

namespace {

constexpr UINT kTreeViewRepaintMessage = 0x2100;
constexpr UINT kListBoxRepaintMessage = 0x1AE;
constexpr int kSkinnedMinimumThumb = 7;
// WM_SYSCOMMAND of a press on a frame bar: SC_VSCROLL + HTVSCROLL, SC_HSCROLL + HTHSCROLL.
constexpr WPARAM kSkinnedVerticalCommand = 0xF077;
constexpr WPARAM kSkinnedHorizontalCommand = 0xF086;

// One painter for every skinned bar; the hook of the tracking loop that runs now and whom it serves.
UIWidgetPainter& SkinnedBarPainter() {
    static UIWidgetPainter painter(0);
    return painter;
}

// A hook procedure gets no context argument, so this record tells it whom to serve. WM_SYSCOMMAND
// fills it before the tracking loop starts and clears it afterwards; with a null painter the hook
// merely passes messages along.
struct SkinnedTracking {
    HHOOK hook{};
    ScrollBarPainter* painter = nullptr;
    bool thumb = false;
    bool reentered = false;
};

SkinnedTracking& SkinnedTrackingState() {
    static SkinnedTracking tracking;
    return tracking;
}

bool SkinnedIsVerticalPart(int part) {
    return part == ScrollBarPainter::kVerticalThumb || part == ScrollBarPainter::kUpArrow ||
           part == ScrollBarPainter::kDownArrow;
}

bool SkinnedIsHorizontalPart(int part) {
    return part == ScrollBarPainter::kHorizontalThumb || part == ScrollBarPainter::kLeftArrow ||
           part == ScrollBarPainter::kRightArrow;
}

// Runs for each message the thread retrieves, before that message is dispatched. Painting
// therefore takes two passes: a mouse move posts WM_USER to the same window, and the bars are
// painted when that message is retrieved in its turn.
LRESULT SkinnedTrackingHook(int code, WPARAM wParam, LPARAM lParam) {
    SkinnedTracking& tracking = SkinnedTrackingState();
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    ScrollBarPainter* painter = tracking.painter;
    if (code >= 0 && message && painter && message->hwnd == painter->Window()) {
        // The tracking loop has not acted on this move yet, so painting now would show the thumb
        // at its former place. The posted WM_USER comes round after the loop has had the move.
        if (message->message == WM_MOUSEMOVE) {
            if (!tracking.reentered) {
                if (tracking.thumb) {
                    painter->ClipOn();
                }
                PostMessageW(message->hwnd, WM_USER, 0, 0);
            }
        } else if (message->message == WM_USER) {
            if (tracking.thumb) {
                painter->ClipOff();
            }
            painter->RepaintBars(true);
            if (tracking.thumb) {
                // One waiting move goes: the loop reads the pointer again at the next.
                tracking.reentered = true;
                // PeekMessageW calls this same hook for the move it removes. The flag keeps that
                // nested call from raising the clip count again and posting another WM_USER.
                MSG pending{};
                PeekMessageW(&pending, message->hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                tracking.reentered = false;
            }
        }
    }
    return CallNextHookEx(tracking.hook, code, wParam, lParam);
}

bool SkinnedRectEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace

// ---- ScrollBarParent ----

void ScrollBarParent::HookParentOf(HWND control) {
    // A parent hooked earlier is let go first, so this object watches one parent at a time. A
    // control without a parent leaves it watching none.
    Unhook();
    HWND parent = ::Velmora::GetParent(control);
    if (!parent) {
        return;
    }
    m_control = control;
    HookWindow(CWnd::FromHandle(parent));
}

void ScrollBarParent::Unhook() {
    if (IsHooked()) {
        HookWindow(nullptr);
    }
    m_control = HWND();
}

LRESULT ScrollBarParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A control sends its custom-draw notifications to its parent, where the painter's own
        // subclass cannot see them. The bars are repainted after the parent has answered, and its
        // answer goes back unchanged because the control acts on it.
        if (header && header->hwndFrom == m_control && header->code == NM_CUSTOMDRAW) {
            const LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
            m_painter->RepaintBars();
            return result;
        }
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

// ---- ScrollBarPainter ----

ScrollBarPainter::ScrollBarPainter() : m_parent(new ScrollBarParent(this)) {}

ScrollBarPainter::~ScrollBarPainter() {
    // The hook reaches its painter through the shared record, so a painter destroyed while named
    // there must take its pointer out.
    if (SkinnedTrackingState().painter == this) {
        SkinnedTrackingState().painter = nullptr;
    }
    // A painter that goes before its window leaves no hook behind to call it.
    if (IsHooked() && m_window && IsWindow(m_window)) {
        HookWindow(nullptr);
    }
    m_parent->Unhook();
    delete m_parent;
}

BOOL ScrollBarPainter::Attach(CWnd* window) {
    // A null window, or one without a handle, lets go of the present window and answers FALSE.
    if (!window || !window->GetSafeHwnd()) {
        if (IsHooked()) {
            HookWindow(nullptr);
        }
        m_window = HWND();
        m_handler = Handler::Base;
        return FALSE;
    }
    HWND handle = window->GetSafeHwnd();
    char16_t name[65] = {};
    GetClassNameW(handle, name, 65);
    const std::u16string className(name);
    m_handler = Handler::Base;
    // The class name must match exactly, case included. A control registered under another name
    // stays with Base and gets the general treatment of WindowProc alone.
    if (className == u"SysTreeView32") {
        m_handler = Handler::TreeView;
    } else if (className == u"SysListView32") {
        m_handler = Handler::ListView;
    } else if (className == u"ListBox" || className == u"ComboLBox") {
        m_handler = Handler::ListBox;
    } else if (className == u"Edit") {
        m_handler = Handler::Edit;
    }
    if (m_handler == Handler::TreeView || m_handler == Handler::ListView) {
        m_parent->HookParentOf(handle);
    }
    if (IsHooked()) {
        HookWindow(nullptr);
    }
    HookWindow(window);
    m_window = handle;
    // WM_SIZE compares these rectangles with the new ones to find a bar that has disappeared, so
    // they need values before the first resize.
    RECT corner{};
    BarRects(&m_lastVertical, &m_lastHorizontal, &corner);
    return TRUE;
}

// Gives screen rectangles, empty for a bar whose style bit is not set. The system puts its bars
// just outside the client area, so they are derived from it: a client of 200 by 100 at (50, 60)
// with bars 17 thick has its vertical bar at (250, 60)-(267, 160), the horizontal at (50,
// 160)-(250, 177) and the corner at (250, 160)-(267, 177).
void ScrollBarPainter::BarRects(RECT* vertical, RECT* horizontal, RECT* corner) const {
    *vertical = RECT{};
    *horizontal = RECT{};
    *corner = RECT{};
    if (!m_window || !IsWindow(m_window)) {
        return;
    }
    RECT client{};
    GetClientRect(m_window, &client);
    POINT topLeft{0, 0};
    ClientToScreen(m_window, &topLeft);
    OffsetRect(&client, topLeft.x, topLeft.y);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(m_window, GWL_EXSTYLE));
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) {
        *vertical = (exStyle & WS_EX_LEFTSCROLLBAR)
                        ? RECT{client.left - width, client.top, client.left, client.bottom}
                        : RECT{client.right, client.top, client.right + width, client.bottom};
    }
    if (style & WS_HSCROLL) {
        *horizontal = RECT{client.left, client.bottom, client.right, client.bottom + height};
    }
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        *corner = RECT{vertical->left, horizontal->top, vertical->right, horizontal->bottom};
    }
}

// The thumb is returned in the coordinates of `area`. For a bar 134 high and 17 wide the track is
// 134 - 34 = 100. With nMax 99, nPage 10 and nPos 45 the thumb is 9 x 100 / 99 = 9 long and starts
// (100 - 9) x 45 / 90 = 45 into the track, so it spans 62 to 71 from the top of the bar.
bool ScrollBarPainter::ThumbRect(int bar, const RECT& area, RECT* thumb) const {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    // An nMax of 0 would divide by zero below. The unsigned comparison also catches a page larger
    // than nMax: 9 - 10 wraps to 0xFFFFFFFF, meaning everything is in view and no thumb is needed.
    if (!GetScrollInfo(m_window, bar, &info) || info.nMax == 0 ||
        static_cast<uint32_t>(static_cast<int64_t>(info.nMax) - info.nPage) >= 0x7FFFFFFFu) {
        return false;
    }
    RECT client{};
    GetClientRect(m_window, &client);
    const bool vertical = bar == SB_VERT;
    const int arrow = vertical ? area.right - area.left : area.bottom - area.top;
    const int64_t length = (vertical ? client.bottom : client.right) - 2 * static_cast<int64_t>(arrow);
    // In 64 bits: (nPage - 1) x L and (L - thumb) x nPos pass 32 bits on long ranges.
    const int64_t thumbLength =
        std::max<int64_t>((static_cast<int64_t>(info.nPage) - 1) * length / info.nMax, kSkinnedMinimumThumb);
    // This is the last position that can be scrolled to. At nPos 90 of the example the offset is
    // the full 91, which brings the thumb to the end of the track.
    const int64_t divisor = static_cast<int64_t>(info.nMax) - info.nPage + 1;
    const int64_t offset = divisor > 0 ? (length - thumbLength) * info.nPos / divisor : 0;
    if (vertical) {
        *thumb = RECT{area.left, static_cast<int>(area.top + arrow + offset), area.right,
                      static_cast<int>(area.top + arrow + offset + thumbLength)};
    } else {
        *thumb = RECT{static_cast<int>(area.left + arrow + offset), area.top,
                      static_cast<int>(area.left + arrow + offset + thumbLength), area.bottom};
    }
    return true;
}

void ScrollBarPainter::PaintBar(HDC windowDc, int bar, const RECT& screenArea) {
    RECT area = screenArea;
    // An absent bar has an empty rectangle and ends here, so callers need not test which bars
    // exist.
    if (SkinnedRectEmpty(area) || !ScreenToWindowRect(&area) || SkinnedRectEmpty(area)) {
        return;
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // The bar is composed in a memory bitmap and copied in one go, so that the background never
    // shows for a moment without its arrows and thumb.
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(bitmap));
    UIWidgetPainter& painter = SkinnedBarPainter();
    const RECT all{0, 0, width, height};
    painter.DrawBackground(memory, all, false);
    const bool vertical = bar == SB_VERT;
    const int side = vertical ? width : height;
    // The arrow buttons are squares whose side is the thickness of the bar, the same measure that
    // ThumbRect takes off at both ends.
    const RECT first{0, 0, side, side};
    const RECT second =
        vertical ? RECT{0, height - side, width, height} : RECT{width - side, 0, width, height};
    const int firstPart = vertical ? kUpArrow : kLeftArrow;
    const int secondPart = vertical ? kDownArrow : kRightArrow;
    painter.DrawFace(memory, first, false, m_pressed == firstPart, false);
    painter.DrawArrowButton(memory, first, vertical ? UIWidgetPainter::Up : UIWidgetPainter::Left, false,
                            m_pressed == firstPart, false);
    painter.DrawFace(memory, second, false, m_pressed == secondPart, false);
    painter.DrawArrowButton(memory, second, vertical ? UIWidgetPainter::Down : UIWidgetPainter::Right, false,
                            m_pressed == secondPart, false);
    RECT thumb{};
    if (ThumbRect(bar, screenArea, &thumb)) {
        // ThumbRect worked on the screen rectangle, so taking off its corner turns the thumb into
        // bitmap coordinates.
        OffsetRect(&thumb, -screenArea.left, -screenArea.top);
        painter.DrawFace(memory, thumb, false, m_pressed == (vertical ? kVerticalThumb : kHorizontalThumb),
                         false);
    }
    BitBlt(windowDc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(memory, old);
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(memory);
}

void ScrollBarPainter::RepaintBars(bool tracking) {
    if (!m_window || !IsWindow(m_window)) {
        return;
    }
    RECT vertical{};
    RECT horizontal{};
    RECT corner{};
    BarRects(&vertical, &horizontal, &corner);
    // The bars lie outside the client area, where a client device context could not draw.
    HDC dc = GetWindowDC(m_window);
    if (!dc) {
        return;
    }
    // While one bar is tracked, the other is left alone, since its position does not change. With
    // no part pressed, or without `tracking`, both are painted.
    if (!(tracking && SkinnedIsHorizontalPart(m_pressed))) {
        PaintBar(dc, SB_VERT, vertical);
    }
    if (!(tracking && SkinnedIsVerticalPart(m_pressed))) {
        PaintBar(dc, SB_HORZ, horizontal);
    }
    if (!SkinnedRectEmpty(corner) && ScreenToWindowRect(&corner)) {
        SkinnedBarPainter().DrawBackground(dc, corner, false);
    }
    ReleaseDC(m_window, dc);
}

// Clipping keeps the system from drawing its own bars over the painted ones. On Win32 that is a
// window region leaving the bar areas out; this runtime's window regions cut only the composed
// screen and the pointer, never the window's own drawing, so a region would protect nothing and
// would show the window beneath through the bars for a frame while a thumb is dragged. Here the
// system draws its bars only through WM_NCPAINT, after which the painter draws them again at once,
// so clipping is the count alone.
void ScrollBarPainter::ClipOn() {
    ++m_clipCount;
}

void ScrollBarPainter::ClipOff() {
    // The count stops at zero, so a caller may lower it without knowing whether it was raised, as
    // WM_DESTROY does.
    if (m_clipCount > 0) {
        --m_clipCount;
    }
}

LRESULT ScrollBarPainter::PassOnClipped(UINT message, WPARAM wParam, LPARAM lParam) {
    ClipOn();
    const LRESULT result = PassOn(message, wParam, lParam);
    ClipOff();
    return result;
}

// Takes a screen point. The window itself says through WM_NCHITTEST whether the point is on a bar,
// and the rectangles then decide the part. The track between thumb and arrows counts as kNone.
int ScrollBarPainter::HitPart(POINT screen) const {
    const LRESULT hit = SendMessageW(m_window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    RECT vertical{};
    RECT horizontal{};
    RECT corner{};
    BarRects(&vertical, &horizontal, &corner);
    const bool isVertical = hit == HTVSCROLL;
    if (!isVertical && hit != HTHSCROLL) {
        return kNone;
    }
    const RECT area = isVertical ? vertical : horizontal;
    const int side = isVertical ? area.right - area.left : area.bottom - area.top;
    RECT thumb{};
    // The thumb is tested before the arrows because they can overlap on a short bar. At 30 high
    // with arrows of 17, a thumb of the least length at position 0 covers 17 to 24, while the
    // second arrow covers 13 to 30; the thumb wins.
    if (ThumbRect(isVertical ? SB_VERT : SB_HORZ, area, &thumb) && PtInRect(&thumb, screen)) {
        return isVertical ? kVerticalThumb : kHorizontalThumb;
    }
    const RECT first = isVertical ? RECT{area.left, area.top, area.right, area.top + side}
                                  : RECT{area.left, area.top, area.left + side, area.bottom};
    if (PtInRect(&first, screen)) {
        return isVertical ? kUpArrow : kLeftArrow;
    }
    const RECT second = isVertical ? RECT{area.left, area.bottom - side, area.right, area.bottom}
                                   : RECT{area.right - side, area.top, area.right, area.bottom};
    if (PtInRect(&second, screen)) {
        return isVertical ? kDownArrow : kRightArrow;
    }
    return kNone;
}

bool ScrollBarPainter::AtEnd(int bar, WORD code) const {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(m_window, bar, &info)) {
        return false;
    }
    switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
    case SB_BOTTOM:
        // With nMax 99 and nPage 10 the end is position 90, not 99, because the last page is
        // already in view there.
        return static_cast<int64_t>(info.nPos) >= static_cast<int64_t>(info.nMax) - info.nPage + 1;
    case SB_LINEUP:
    case SB_PAGEUP:
    case SB_TOP:
        return info.nPos <= info.nMin;
    // Codes without a direction, such as those of a thumb drag, never count as being at the end.
    default:
        return false;
    }
}

LRESULT ScrollBarPainter::ClassHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (m_handler) {
    case Handler::TreeView:
        if (message == kTreeViewRepaintMessage) {
            const LRESULT result = PassOn(message, wParam, lParam);
            RepaintBars();
            return result;
        }
        break;
    case Handler::ListView:
        if (message == LVM_INSERTITEMW) {
            return PassOnClipped(message, wParam, lParam);
        }
        break;
    case Handler::ListBox:
        // The control acts first and the bars are painted over its result. A mouse move matters
        // only with the left button held, when dragging a selection can scroll the list.
        if (message == WM_PAINT || message == WM_CTLCOLORLISTBOX || message == kListBoxRepaintMessage ||
            message == WM_PRINT || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON))) {
            const LRESULT result = PassOn(message, wParam, lParam);
            RepaintBars();
            return result;
        }
        break;
    case Handler::Edit:
        if (message == WM_CHAR) {
            return PassOnClipped(message, wParam, lParam);
        }
        // Dragging a selection past the edge scrolls the text, which moves the thumb.
        if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
            const LRESULT result = PassOn(message, wParam, lParam);
            RepaintBars();
            return result;
        }
        break;
    case Handler::Base:
        break;
    }
    return PassOn(message, wParam, lParam);
}

LRESULT ScrollBarPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The system gets an update region with the bars and the corner cut out, so it draws the rest
    // of the frame and leaves those areas to RepaintBars afterwards.
    case WM_NCPAINT: {
        RECT window{};
        GetWindowRect(m_window, &window);
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        // A wParam of 1 stands for the whole window; larger values are region handles. Such a
        // region is copied, since it belongs to the sender and the cuts below must not change it.
        if (wParam <= 1) {
            HRGN whole = CreateRectRgnIndirect(&window);
            CombineRgn(update, whole, HRGN(), RGN_COPY);
            DeleteObject(HGDIOBJ(whole));
        } else {
            CombineRgn(update, HRGN(static_cast<uint32_t>(wParam)), HRGN(), RGN_COPY);
        }
        RECT vertical{};
        RECT horizontal{};
        RECT corner{};
        BarRects(&vertical, &horizontal, &corner);
        for (const RECT& part : {vertical, horizontal, corner}) {
            if (!SkinnedRectEmpty(part)) {
                HRGN cut = CreateRectRgnIndirect(&part);
                CombineRgn(update, update, cut, RGN_DIFF);
                DeleteObject(HGDIOBJ(cut));
            }
        }
        const LRESULT result = PassOn(message, static_cast<WPARAM>(update.Value()), lParam);
        DeleteObject(HGDIOBJ(update));
        RepaintBars();
        return result;
    }
    case WM_SIZE: {
        // Taken before the message is passed on, because handling the new size can show or hide a
        // bar.
        const RECT formerVertical = m_lastVertical;
        const RECT formerHorizontal = m_lastHorizontal;
        const LRESULT result = PassOnClipped(message, wParam, lParam);
        RepaintBars();
        RECT corner{};
        BarRects(&m_lastVertical, &m_lastHorizontal, &corner);
        const bool onLeft = (GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
        RECT client{};
        GetClientRect(m_window, &client);
        const std::pair<RECT, RECT> bars[] = {{formerVertical, m_lastVertical},
                                              {formerHorizontal, m_lastHorizontal}};
        for (const auto& [before, now] : bars) {
            // What matters is a bar that was there before and is gone now. Its strip has become
            // client area but still shows the painted bar, so it is invalidated.
            if (SkinnedRectEmpty(before) || !SkinnedRectEmpty(now)) {
                continue;
            }
            RECT gone = before;
            POINT topLeft{gone.left, gone.top};
            ScreenToClient(m_window, &topLeft);
            OffsetRect(&gone, topLeft.x - gone.left, topLeft.y - gone.top);
            if (onLeft) {
                OffsetRect(&gone, client.right, 0);
            }
            ::Velmora::InvalidateRect(m_window, &gone, TRUE);
        }
        return result;
    }
    // Keys and the wheel can change the scroll position inside the control, so the thumb is
    // painted again once the message has been handled.
    case WM_ENABLE:
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL: {
        const LRESULT result = PassOn(message, wParam, lParam);
        RepaintBars();
        return result;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Set before the message is passed on: default handling turns the press into WM_SYSCOMMAND
        // and stays in the tracking loop during that call, and the code there reads the pressed
        // part. The coordinates of non-client messages are already screen ones.
        m_pressed = HitPart(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return PassOn(message, wParam, lParam);
    case WM_NCLBUTTONUP: {
        // Cleared before painting, so that the arrow or thumb is drawn released.
        m_pressed = kNone;
        const LRESULT result = PassOn(message, wParam, lParam);
        if (wParam == HTHSCROLL || wParam == HTVSCROLL) {
            RECT vertical{};
            RECT horizontal{};
            RECT corner{};
            BarRects(&vertical, &horizontal, &corner);
            if (HDC dc = GetWindowDC(m_window)) {
                if (wParam == HTHSCROLL) {
                    PaintBar(dc, SB_HORZ, horizontal);
                } else {
                    PaintBar(dc, SB_VERT, vertical);
                }
                ReleaseDC(m_window, dc);
            }
        }
        return result;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        RECT vertical{};
        RECT horizontal{};
        RECT corner{};
        // Measures the bars when called instead of beforehand, so that after PassOn it uses the
        // rectangles as they are then.
        const auto paintThisBar = [&] {
            BarRects(&vertical, &horizontal, &corner);
            if (HDC dc = GetWindowDC(m_window)) {
                PaintBar(dc, bar, bar == SB_VERT ? vertical : horizontal);
                ReleaseDC(m_window, dc);
            }
        };
        // At the end of the range there is nowhere further to go, so the bar is painted after the
        // message. Otherwise it is painted first, with the pressed arrow showing, and the control
        // then scrolls with the clip count raised.
        if (AtEnd(bar, LOWORD(wParam))) {
            const LRESULT result = PassOn(message, wParam, lParam);
            paintThisBar();
            return result;
        }
        paintThisBar();
        return PassOnClipped(message, wParam, lParam);
    }
    case WM_SYSCOMMAND: {
        // The low four bits of wParam hold the hit-test code and are compared along with the
        // command, so a plain SC_VSCROLL or SC_HSCROLL takes the ordinary path.
        const bool barCommand = wParam == kSkinnedVerticalCommand || wParam == kSkinnedHorizontalCommand;
        LRESULT result = 0;
        SkinnedTracking& tracking = SkinnedTrackingState();
        // One hook serves the process-wide record, so a bar command arriving while a hook is in
        // place is passed on without installing a second.
        if (barCommand && !tracking.hook) {
            tracking.painter = this;
            tracking.thumb = m_pressed == kVerticalThumb || m_pressed == kHorizontalThumb;
            tracking.hook =
                SetWindowsHookExW(WH_GETMESSAGE, &SkinnedTrackingHook, HINSTANCE(), GetCurrentThreadId());
            // Does not return until the tracking loop has ended, which is why the hook can be
            // removed directly afterwards.
            result = PassOn(message, wParam, lParam);
            tracking.painter = nullptr;
            if (tracking.hook) {
                UnhookWindowsHookEx(tracking.hook);
                tracking.hook = HHOOK();
            }
            // A drag may end between a mouse move that raised the count and the WM_USER that would
            // lower it, so whatever remains is taken off here.
            while (m_clipCount > 0) {
                ClipOff();
            }
        } else {
            result = PassOn(message, wParam, lParam);
        }
        // The tracking loop can consume the button release itself, so the part is released here
        // without waiting for WM_NCLBUTTONUP.
        m_pressed = kNone;
        RepaintBars();
        return result;
    }
    case WM_DESTROY:
        ClipOff();
        // The parent may live on after this window, so its hook comes off now and not only when
        // the painter is destroyed.
        m_parent->Unhook();
        return ClassHandler(message, wParam, lParam);
    default:
        return ClassHandler(message, wParam, lParam);
    }
}

} // namespace Velmora
