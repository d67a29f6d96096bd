// Scroll bars: the "ScrollBar" control and the bars of a window's frame, their ranges and positions,
// painting in the classic look, and the tracking loop of a press.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/NonClientScrollBars.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Velmora {

namespace Controls {

namespace {

// Identifies the tracking loop's timer. TrackBar takes WM_TIMER messages with this id out of the
// queue itself, so the window's procedure does not see those ticks. Another timer on the same
// window must not share the id.
constexpr UINT_PTR kRepeatTimer = 0xFFF7;
// The first tick comes after 400 ms, later ones every 50 ms, so a short click acts once while a
// held press starts repeating after a pause.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
// Layout keeps the thumb at least this long, and leaves it out altogether when the shaft is
// shorter.
constexpr int kMinimumThumb = 8;

// State of one bar, used alike for controls and frame bars. Both ends of the range are inclusive:
// 0 to 100 holds 101 units. After Clamp the page is no larger than the range and the position lies
// between minimum and LastPosition.
struct ScrollState {
    int minimum = 0;
    int maximum = 100;
    // Units visible at once, in the same scale as the range. Zero means no page size was given:
    // the thumb is then as long as the bar is thick, and every position up to maximum can be
    // reached.
    UINT page = 0;
    int position = 0;
    // Where a dragged thumb stands. It counts only while tracking is true, and dragging leaves
    // position alone: the receiver of the scroll messages has to set the new position itself.
    int trackPosition = 0;
    bool tracking = false;
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool shown = true;
};

// Attached to a control's window at WM_NCCREATE and freed at WM_NCDESTROY; outside that span
// StateFor gives null for the control.
struct ControlState {
    ScrollState bar;
};

// The frame bars of windows, by handle (two each).
struct FrameBars {
    ScrollState horizontal;
    ScrollState vertical;
};
std::mutex g_framesLock;
std::map<uint32_t, FrameBars> g_frames;

// Finds the state of a frame bar, creating both bars with default values (0 to 100, no page) on
// the first request for a window. The reference survives later insertions, because std::map does
// not move its elements; an entry goes only when the sweep finds its window gone.
ScrollState& FrameBar(HWND window, int bar) {
    std::lock_guard<std::mutex> guard(g_framesLock);
    // Entries of destroyed windows stay until the map holds more than 64, then each lookup sweeps
    // them out. The sweep comes before the insertion below, so it cannot remove the entry about to
    // be returned.
    if (g_frames.size() > 64) {
        for (auto at = g_frames.begin(); at != g_frames.end();) {
            at = IsWindow(HWND(at->first)) ? std::next(at) : g_frames.erase(at);
        }
    }
    FrameBars& bars = g_frames[window.Value()];
    return bar == SB_VERT ? bars.vertical : bars.horizontal;
}

// Compares the exact class name, so a window of a class registered under another name does not
// count as a control, even if it behaves like one.
bool IsScrollBarControl(HWND window) {
    char16_t name[16] = {};
    GetClassNameW(window, name, 16);
    return std::u16string_view(name) == WC_SCROLLBARW;
}

// The state of `bar` of `window` (SB_CTL: the control itself); null when there is none.
ScrollState* StateFor(HWND window, int bar) {
    // Callers lean on this test after sending messages: a handler may have destroyed the window,
    // and null tells them to stop using the state.
    if (!IsWindow(window)) {
        return nullptr;
    }
    if (bar == SB_CTL) {
        if (!IsScrollBarControl(window)) {
            return nullptr;
        }
        ControlState* state = StateOf<ControlState>(window);
        return state ? &state->bar : nullptr;
    }
    if (bar != SB_HORZ && bar != SB_VERT) {
        return nullptr;
    }
    return &FrameBar(window, bar);
}

int Range(const ScrollState& state) {
    return state.maximum - state.minimum + 1;
}

// The highest position the bar can take. The last page has to end at maximum, so the limit is
// maximum minus page plus one: with 0 to 99 and a page of 10 it is 90, where units 90 to 99 show.
// It does not fall below minimum.
int LastPosition(const ScrollState& state) {
    const int page = state.page > 0 ? static_cast<int>(state.page) - 1 : 0;
    return std::max(state.minimum, state.maximum - page);
}

// Brings page and position back within the range; run it after any change to range, page or
// position. The page goes first because LastPosition depends on it. With 0 to 10 and a page of 20,
// the page becomes 11, the last position 0, and so the position 0. The cut page does not grow back
// when the range is widened later.
void Clamp(ScrollState& state) {
    const int range = std::max(0, Range(state));
    if (state.page > static_cast<UINT>(range)) {
        state.page = static_cast<UINT>(range);
    }
    // std::clamp needs its lower bound not to exceed the upper; LastPosition guarantees that by
    // returning at least minimum, even for a reversed range.
    state.position = std::clamp(state.position, state.minimum, LastPosition(state));
}

// The parts of a bar laid out in `area`.
struct Parts {
    RECT first{};  // the up or left arrow
    RECT second{}; // the down or right arrow
    RECT shaft{};  // between the arrows
    RECT thumb{};  // empty when the bar cannot scroll
};

// Shared by painting, hit testing and dragging, so that all three agree on where the parts lie.
// The position is a separate argument because painting passes the tracked one during a drag.
Parts Layout(const RECT& area, bool vertical, const ScrollState& state, int position) {
    Parts parts;
    const int length = vertical ? area.bottom - area.top : area.right - area.left;
    const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
    // A square arrow while there is room. On a bar shorter than two arrows they split the length:
    // 30 long and 16 thick gives two arrows of 15 and an empty shaft.
    const int arrow = std::min(thickness, length / 2);
    if (vertical) {
        parts.first = RECT{area.left, area.top, area.right, area.top + arrow};
        parts.second = RECT{area.left, area.bottom - arrow, area.right, area.bottom};
        parts.shaft = RECT{area.left, area.top + arrow, area.right, area.bottom - arrow};
    } else {
        parts.first = RECT{area.left, area.top, area.left + arrow, area.bottom};
        parts.second = RECT{area.right - arrow, area.top, area.right, area.bottom};
        parts.shaft = RECT{area.left + arrow, area.top, area.right - arrow, area.bottom};
    }
    const int shaft = length - 2 * arrow;
    const int span = LastPosition(state) - state.minimum;
    // An empty thumb is the mark of a bar that cannot scroll: the page covers the range, the shaft
    // is too short, or both arrows are disabled. PaintBar and PartAt test for it. Returning here
    // also keeps the division by span and the clamp below valid.
    if (span <= 0 || shaft < kMinimumThumb || state.disabledArrows == ESB_DISABLE_BOTH) {
        return parts;
    }
    // The thumb takes the share of the shaft that the page takes of the range. With a shaft of
    // 200, a range of 0 to 99 and a page of 10, it is 20 long.
    int thumb = state.page > 0 ? MulDiv(shaft, static_cast<int>(state.page), Range(state)) : thickness;
    thumb = std::clamp(thumb, kMinimumThumb, shaft);
    // The thumb's free travel is spread over the reachable positions. In the same example 180
    // pixels serve positions 0 to 90, so position 45 puts the thumb 90 pixels into the shaft.
    // TrackBar holds the inverse of this formula; change both together.
    const int offset = MulDiv(shaft - thumb, position - state.minimum, span);
    if (vertical) {
        parts.thumb = RECT{area.left, parts.shaft.top + offset, area.right, parts.shaft.top + offset + thumb};
    } else {
        parts.thumb =
            RECT{parts.shaft.left + offset, area.top, parts.shaft.left + offset + thumb, area.bottom};
    }
    return parts;
}

// What a press can hit. First and PageFirst lie towards the minimum, Second and PageSecond towards
// the maximum.
enum class Part { None, First, Second, PageFirst, PageSecond, Thumb };

Part PartAt(const Parts& parts, bool vertical, POINT point) {
    if (PtInRect(&parts.first, point)) {
        return Part::First;
    }
    if (PtInRect(&parts.second, point)) {
        return Part::Second;
    }
    // Without a thumb the shaft has no before or after, so a press there gives None and TrackBar
    // does nothing.
    if (!IsRectEmpty(&parts.thumb)) {
        if (PtInRect(&parts.thumb, point)) {
            return Part::Thumb;
        }
        if (PtInRect(&parts.shaft, point)) {
            const bool before = vertical ? point.y < parts.thumb.top : point.x < parts.thumb.left;
            return before ? Part::PageFirst : Part::PageSecond;
        }
    }
    return Part::None;
}

void PaintBar(HDC dc, const RECT& area, bool vertical, const ScrollState& state, HBRUSH shaftBrush,
              Part pressed) {
    // During a drag the thumb is drawn under the pointer, although the bar's position may not have
    // changed yet.
    const Parts parts = Layout(area, vertical, state, state.tracking ? state.trackPosition : state.position);
    const bool canScroll = !IsRectEmpty(&parts.thumb);
    RECT shaft = parts.shaft;
    FillRect(dc, &shaft, shaftBrush);
    // A pressed arrow moves its glyph one pixel down and right along with the sunken box. A
    // disabled one is drawn twice, the highlight first and one pixel off, so that the shadow
    // colour lies on top and looks engraved.
    const auto arrow = [&](const RECT& rect, int direction, bool down, bool disabled) {
        PushBox(dc, rect, down);
        RECT glyph = rect;
        if (down) {
            OffsetRect(&glyph, 1, 1);
        }
        if (disabled) {
            RECT shadow = glyph;
            OffsetRect(&shadow, 1, 1);
            Arrow(dc, shadow, direction, GetSysColor(COLOR_BTNHIGHLIGHT));
            Arrow(dc, glyph, direction, GetSysColor(COLOR_BTNSHADOW));
        } else {
            Arrow(dc, glyph, direction, GetSysColor(COLOR_BTNTEXT));
        }
    };
    // Directions 0 and 1 are up and down, 2 and 3 left and right. An arrow looks disabled when its
    // own flag is set or when the bar has nothing to scroll.
    arrow(parts.first, vertical ? 0 : 2, pressed == Part::First,
          !canScroll || (state.disabledArrows & ESB_DISABLE_LTUP));
    arrow(parts.second, vertical ? 1 : 3, pressed == Part::Second,
          !canScroll || (state.disabledArrows & ESB_DISABLE_RTDN));
    if (canScroll) {
        RECT thumb = parts.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void PaintSizeGrip(HDC dc, const RECT& area) {
    FillSolid(dc, area, GetSysColor(COLOR_BTNFACE));
    // Three diagonal pairs of lines in the bottom right corner.
    for (int line = 0; line < 3; ++line) {
        // The lines are 12, 8 and 4 pixels long. Each starts 4 pixels further right on the bottom
        // row and climbs one pixel per step, so all three end at the right edge.
        for (int i = 0; i < 12 - 4 * line; ++i) {
            const int x = area.right - 12 + 4 * line + i;
            const int y = area.bottom - 1 - i;
            RECT highlight{x, y, x + 1, y + 1};
            RECT shadow{x + 1, y, x + 3, y + 1};
            FillSolid(dc, highlight, GetSysColor(COLOR_BTNHIGHLIGHT));
            FillSolid(dc, shadow, GetSysColor(COLOR_BTNSHADOW));
        }
    }
}

// Where a bar of a window lies, in the coordinates of the window's context the painting uses: the
// control's client area, or the frame's bar area in window coordinates.
RECT FrameBarArea(HWND window, int bar) {
    RECT windowRect{};
    RECT client{};
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The client area's offset within the window, that is, the width of the border and the height
    // of whatever lies above the client area. Adding it turns client coordinates into window
    // coordinates.
    const int left = origin.x - windowRect.left;
    const int top = origin.y - windowRect.top;
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    if (bar == SB_VERT) {
        // The vertical bar lies directly right of the client area and the horizontal one directly
        // below it, so both follow from the client rectangle. TrackBar hit tests against this
        // result, so it must match the area the frame paints into.
        return RECT{left + client.right, top, left + client.right + size, top + client.bottom};
    }
    return RECT{left, top + client.bottom, left + client.right, top + client.bottom + size};
}

void Redraw(HWND window, int bar) {
    // A hidden window needs no request: the state is already stored and is read afresh at the next
    // painting.
    if (!IsWindowVisible(window)) {
        return;
    }
    if (bar == SB_CTL) {
        // No erase is asked for, since the control's painting covers its area itself. A frame bar
        // lies outside the client area and cannot be invalidated this way, so the frame is told to
        // repaint, with 1 standing for the whole of it.
        InvalidateRect(window, nullptr, FALSE);
    } else {
        SendMessageW(window, WM_NCPAINT, 1, 0);
    }
}

// Sends the bar's scroll message: to the window for its frame bars, to the control's parent for a
// control.
void SendScroll(HWND window, int bar, bool vertical, WORD code, int position) {
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Only the low 16 bits of the position fit: 70000 arrives as 4464. A receiver with larger
    // ranges reads the full value through GetScrollInfo with SIF_TRACKPOS while the drag lasts.
    const WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(position));
    if (bar == SB_CTL) {
        // The parent learns from lParam which control scrolled; frame bars send 0 there. A control
        // without a parent sends nothing.
        if (HWND parent = GetParent(window)) {
            SendMessageW(parent, message, wParam, static_cast<LPARAM>(window.Value()));
        }
    } else {
        SendMessageW(window, message, wParam, 0);
    }
}

// The press's loop: the first action now, repeats on the timer while the pointer stays on the part,
// the thumb following the pointer, SB_ENDSCROLL at the release.
void TrackBar(HWND window, int bar, bool vertical, POINT start, const std::function<RECT()>& area,
              const std::function<POINT(POINT)>& toArea) {
    ScrollState* state = StateFor(window, bar);
    if (!state) {
        return;
    }
    const Part part = PartAt(Layout(area(), vertical, *state, state->position), vertical, start);
    if (part == Part::None) {
        return;
    }
    const auto act = [&] {
        switch (part) {
        case Part::First:
            SendScroll(window, bar, vertical, SB_LINEUP, 0);
            break;
        case Part::Second:
            SendScroll(window, bar, vertical, SB_LINEDOWN, 0);
            break;
        case Part::PageFirst:
            SendScroll(window, bar, vertical, SB_PAGEUP, 0);
            break;
        case Part::PageSecond:
            SendScroll(window, bar, vertical, SB_PAGEDOWN, 0);
            break;
        default:
            break;
        }
    };
    const RECT thumbAtStart = Layout(area(), vertical, *state, state->position).thumb;
    // How far into the thumb the pointer took hold. Subtracting it later keeps that spot under the
    // pointer, so the thumb does not jump at the first move. It has meaning only for a thumb
    // press.
    const int grab = vertical ? start.y - thumbAtStart.top : start.x - thumbAtStart.left;
    if (part == Part::Thumb) {
        state->tracking = true;
        state->trackPosition = state->position;
    } else {
        act();
    }
    UiLoopScope loop(u"scroll bar");
    SetCapture(window);
    SetTimer(window, kRepeatTimer, kFirstRepeatMs, nullptr);
    POINT pointer = start;
    MSG message{};
    // Any handler run from this loop may destroy the window or take the capture away, so both are
    // checked before waiting for the next message.
    while (IsWindow(window) && GetCapture() == window) {
        if (!GetMessageW(&message, HWND(), 0, 0)) {
            // GetMessageW has swallowed the quit message, so it is posted again with its exit
            // code; otherwise the outer message loop would not learn of it and would keep running.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.message == WM_TIMER && message.hwnd == window && message.wParam == kRepeatTimer) {
            // Setting the same timer again replaces its interval, which switches from the first
            // delay to the repeat rate.
            SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
            // The state is looked up anew because messages handled since the last use may have
            // removed it.
            state = StateFor(window, bar);
            // The layout uses the current position, so paging stops once the thumb has arrived
            // under the pointer. Moving off the part pauses the repeats, and moving back resumes
            // them, because the timer keeps running.
            if (state && part != Part::Thumb &&
                PartAt(Layout(area(), vertical, *state, state->position), vertical, pointer) == part) {
                act();
            }
            continue;
        }
        if (message.hwnd == window && (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP)) {
            POINT client{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            pointer = toArea(client);
            state = StateFor(window, bar);
            if (!state) {
                break;
            }
            if (part == Part::Thumb) {
                const Parts parts = Layout(area(), vertical, *state, state->position);
                const int shaft =
                    vertical ? parts.shaft.bottom - parts.shaft.top : parts.shaft.right - parts.shaft.left;
                const int thumb =
                    vertical ? parts.thumb.bottom - parts.thumb.top : parts.thumb.right - parts.thumb.left;
                // Where the thumb's leading edge would stand, measured from the start of the
                // shaft.
                const int along =
                    (vertical ? pointer.y - parts.shaft.top : pointer.x - parts.shaft.left) - grab;
                const int span = LastPosition(*state) - state->minimum;
                // The inverse of the thumb offset in Layout: with 180 pixels of travel and a span
                // of 90, 90 pixels along gives position 45. Clamping holds the thumb at the ends
                // when the pointer goes beyond them. A thumb that fills the shaft has no travel,
                // and minimum avoids a division by zero.
                const int position =
                    shaft > thumb
                        ? state->minimum + MulDiv(std::clamp(along, 0, shaft - thumb), span, shaft - thumb)
                        : state->minimum;
                // Moves too small to change the position send nothing, but the release reports the
                // final position even when it is unchanged.
                if (position != state->trackPosition || message.message == WM_LBUTTONUP) {
                    // Stored before the message goes out, so that a handler asking for
                    // SIF_TRACKPOS gets the new value.
                    state->trackPosition = position;
                    Redraw(window, bar);
                    SendScroll(window, bar, vertical,
                               message.message == WM_LBUTTONUP ? SB_THUMBPOSITION : SB_THUMBTRACK, position);
                    state = StateFor(window, bar);
                }
            }
            if (message.message == WM_LBUTTONUP) {
                break;
            }
            continue;
        }
        // Everything else is dispatched as usual, so painting and other windows keep working
        // during the press.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Reached on every way out of the loop, so a lost capture also ends with SB_ENDSCROLL. If the
    // window is gone there is nothing left to clean up or notify.
    if (IsWindow(window)) {
        KillTimer(window, kRepeatTimer);
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        if (ScrollState* last = StateFor(window, bar)) {
            // Cleared before the last message and redraw: from here on the bar shows its real
            // position, and a thumb whose drag the receiver ignored goes back to where it was.
            last->tracking = false;
        }
        SendScroll(window, bar, vertical, SB_ENDSCROLL, 0);
        // The handler of SB_ENDSCROLL may have destroyed the window.
        if (IsWindow(window)) {
            Redraw(window, bar);
        }
    }
}

// The frame bars of every window: painted into the frame, tracked from WM_SYSCOMMAND.
class FrameScrollBars : public NonClientScrollBars {
public:
    void Paint(HWND window, HDC dc, int bar, const RECT& area) override {
        ScrollState copy;
        {
            ScrollState& state = FrameBar(window, bar);
            // Painting works on a copy, so the bar is drawn from one set of values throughout.
            copy = state;
        }
        PaintBar(dc, area, bar == SB_VERT, copy, GetSysColorBrush(COLOR_SCROLLBAR), Part::None);
    }
    void Track(HWND window, WPARAM command, LPARAM lParam) override {
        // The low four bits of a system command are not part of its identity and are masked off:
        // 0xF077 counts as 0xF070. Any other command is taken as the horizontal bar.
        const int bar = (command & 0xFFF0) == 0xF070 ? SB_VERT : SB_HORZ; // SC_VSCROLL, SC_HSCROLL
        RECT windowRect{};
        GetWindowRect(window, &windowRect);
        // The system command carries screen coordinates, while FrameBarArea works in window
        // coordinates. The mouse messages in the loop carry client coordinates, hence the separate
        // conversion below.
        POINT start{GET_X_LPARAM(lParam) - windowRect.left, GET_Y_LPARAM(lParam) - windowRect.top};
        TrackBar(
            window, bar, bar == SB_VERT, start, [window, bar] { return FrameBarArea(window, bar); },
            [window](POINT client) {
                RECT rect{};
                GetWindowRect(window, &rect);
                ClientToScreen(window, &client);
                return POINT{client.x - rect.left, client.y - rect.top};
            });
    }
};

FrameScrollBars g_frameBars;

bool IsVertical(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & SBS_VERT) != 0;
}

RECT ClientArea(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

LRESULT ScrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlState* state = StateOf<ControlState>(window);
    // Messages can arrive before WM_NCCREATE has attached the state and after WM_NCDESTROY has
    // freed it. They go to the default handling, so the cases below may use state without a test.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const bool grip = (style & (SBS_SIZEGRIP | SBS_SIZEBOX)) != 0;
    switch (message) {
    case WM_NCCREATE:
        AttachState<ControlState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<ControlState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the erasing as done: WM_PAINT fills the whole area, and erasing first would
        // flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (grip) {
            PaintSizeGrip(dc, ClientArea(window));
        } else {
            HBRUSH brush = AskColours(window, WM_CTLCOLORSCROLLBAR, dc);
            PaintBar(dc, ClientArea(window), IsVertical(window), state->bar, brush, Part::None);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        if (grip) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses comes as this message;
    // without the case it would not scroll.
    case WM_LBUTTONDBLCLK: {
        if (grip) {
            // the grip sizes the window it sits in from its bottom right corner
            HWND top = GetAncestor(window, GA_ROOT);
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &point);
            // Only a root window with a sizing border is resized; otherwise the press is
            // swallowed. The point goes along in screen coordinates, as WM_SYSCOMMAND expects.
            if (top && (GetWindowLongW(top, GWL_STYLE) & WS_THICKFRAME)) {
                SendMessageW(top, WM_SYSCOMMAND, 0xF000 + 8 /* SC_SIZE + WMSZ_BOTTOMRIGHT */,
                             MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
            }
            return 0;
        }
        if (style & WS_TABSTOP) {
            SetFocus(window);
        }
        TrackBar(
            window, SB_CTL, IsVertical(window), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
            [window] { return ClientArea(window); }, [](POINT client) { return client; });
        return 0;
    }
    case WM_KEYDOWN: {
        // Marks a key that does not scroll; SB_LINEUP is 0, so zero could not serve.
        WORD code = 0xFFFF;
        switch (wParam) {
        // Both arrow pairs work whatever the bar's direction. Keys only notify the parent, which
        // has to set the new position, and each key is closed by SB_ENDSCROLL like a mouse press.
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            break;
        }
        if (code != 0xFFFF) {
            SendScroll(window, SB_CTL, IsVertical(window), code, 0);
            SendScroll(window, SB_CTL, IsVertical(window), SB_ENDSCROLL, 0);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Tells the dialog's keyboard handling to leave the arrow keys to the control instead of
        // moving the focus with them.
        return 0x0001; // DLGC_WANTARROWS
    case SBM_SETPOS: {
        // The answer is the position before the change, unlike SBM_SETSCROLLINFO, which answers
        // with the one in force afterwards.
        const int old = state->bar.position;
        state->bar.position = static_cast<int>(wParam);
        Clamp(state->bar);
        if (lParam) {
            Redraw(window, SB_CTL);
        }
        return old;
    }
    case SBM_GETPOS:
        return state->bar.position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = state->bar.position;
        state->bar.minimum = static_cast<int>(wParam);
        state->bar.maximum = static_cast<int>(lParam);
        // A narrower range can move the position too: position 80 becomes 50 when the range turns
        // into 0 to 50 without a page.
        Clamp(state->bar);
        if (message == SBM_SETRANGEREDRAW) {
            Redraw(window, SB_CTL);
        }
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) {
            *reinterpret_cast<int*>(wParam) = state->bar.minimum;
        }
        if (lParam) {
            *reinterpret_cast<int*>(lParam) = state->bar.maximum;
        }
        return 0;
    case SBM_ENABLE_ARROWS:
        state->bar.disabledArrows = static_cast<UINT>(wParam);
        Redraw(window, SB_CTL);
        return TRUE;
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(window, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam),
                             wParam ? TRUE : FALSE);
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(window, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Installs both users of the shared code: the painter and tracker of frame bars, and the control's
// window class. g_frameBars has static storage, so the pointer handed over stays valid while the
// program runs.
bool RegisterScrollBar() {
    SetNonClientScrollBars(&g_frameBars);
    return RegisterControlClass(WC_SCROLLBARW, ScrollBarProcedure, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace Controls

// Changes only the fields named in the mask and returns the position after clamping, which can
// differ from the one asked for. Zero also stands for failure, so it does not tell the two apart.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    if (!state || !info) {
        return 0;
    }
    if (info->fMask & SIF_RANGE) {
        state->minimum = info->nMin;
        state->maximum = info->nMax;
    }
    if (info->fMask & SIF_PAGE) {
        state->page = info->nPage;
    }
    if (info->fMask & SIF_POS) {
        state->position = info->nPos;
    }
    // Clamped once after all fields are in, so a position is judged against the range and page of
    // the same call. Setting range 0 to 500 and position 300 together works even if the old
    // maximum was 100.
    Controls::Clamp(*state);
    const int position = state->position;
    if (redraw) {
        Controls::Redraw(window, bar);
    }
    return position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    if (!state || !info) {
        return FALSE;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->minimum;
        info->nMax = state->maximum;
    }
    if (info->fMask & SIF_PAGE) {
        info->nPage = state->page;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = state->position;
    }
    if (info->fMask & SIF_TRACKPOS) {
        // Outside a drag the plain position is given, so a receiver can ask for SIF_TRACKPOS at
        // any time.
        info->nTrackPos = state->tracking ? state->trackPosition : state->position;
    }
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    if (!state) {
        return 0;
    }
    const int old = state->position;
    // The mask names only the position, so the zeros for range and page are ignored.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    return state ? state->position : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    // SetScrollInfo returns a position, which may well be 0. The comma drops it, so success
    // depends only on the bar having a state.
    return Controls::StateFor(window, bar) && (SetScrollInfo(window, bar, &info, redraw), true) ? TRUE
                                                                                                : FALSE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    if (!state) {
        return FALSE;
    }
    if (minimum) {
        *minimum = state->minimum;
    }
    if (maximum) {
        *maximum = state->maximum;
    }
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    if (!IsWindow(window)) {
        return FALSE;
    }
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
        return TRUE;
    }
    // Any value other than SB_VERT or SB_HORZ, such as SB_BOTH, means both bars.
    DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    LONG style = GetWindowLongW(window, GWL_STYLE);
    LONG changed = show ? (style | static_cast<LONG>(bits)) : (style & ~static_cast<LONG>(bits));
    // Changing the style bits alone does not move the client area. SWP_FRAMECHANGED has the frame
    // worked out again, making or freeing room for the bar; an unchanged style skips that work.
    if (changed != style) {
        SetWindowLongW(window, GWL_STYLE, changed);
        SetWindowPos(window, HWND(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
    Controls::ScrollState* state = Controls::StateFor(window, bar);
    if (!state) {
        return FALSE;
    }
    // Replaces the earlier flags rather than adding to them. With both arrows disabled Layout
    // leaves out the thumb as well, so the whole bar stops scrolling.
    state->disabledArrows = arrows;
    Controls::Redraw(window, bar);
    return TRUE;
}

} // namespace Velmora
