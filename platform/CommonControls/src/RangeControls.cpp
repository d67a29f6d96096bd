// The controls of a value in a range: the progress bar, the trackbar and the up-down control.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <string>

namespace Velmora::Controls {

namespace {

// A position kept within [low, high] whichever way round the range was given.
int Clamp(int value, int low, int high) {
    // std::clamp requires its lower bound not to exceed the upper, so the ends are ordered first:
    // 150 in a range given as 100 to 0 becomes 100.
    return std::clamp(value, std::min(low, high), std::max(low, high));
}

// ---- Progress bar

struct ProgressState {
    // The range may be set the wrong way round; the position is still kept between the two ends,
    // but PaintProgress then draws an empty bar.
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// Draws the sunken edge, the background and then the blocks. It must cover the whole client area
// itself, because WM_ERASEBKGND reports the background as done without painting.
void PaintProgress(HWND window, const ProgressState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    RECT inside = client;
    DrawEdge(dc, &inside, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // Filled before the rectangle shrinks, so the one-pixel border around the blocks gets the
    // background colour too.
    FillSolid(dc, inside, GetSysColor(COLOR_BTNFACE));
    InflateRect(&inside, -1, -1);
    // in 64 bits: a 32-bit range can be wider than an int holds
    const int64_t span = static_cast<int64_t>(state.high) - state.low;
    const int64_t width = inside.right - inside.left;
    // Adding half the span rounds to the nearest pixel: position 33 of 0 to 100 in 148 pixels
    // gives (4884 + 50) / 100 = 49. The test also keeps an empty range from dividing by zero.
    const int filled =
        span > 0
            ? static_cast<int>(((static_cast<int64_t>(state.position) - state.low) * width + span / 2) / span)
            : 0;
    // Classic blocks: as wide as two thirds of the height, two pixels apart.
    const int block = std::max(2, (inside.bottom - inside.top) * 2 / 3);
    // A block is drawn whole once its left edge lies within the filled part, and cut only at the
    // end of the bar. At a height of 16 blocks are 10 wide and start every 12 pixels, so 49 filled
    // pixels show five, the last one starting at 48. The minimum width of 2 keeps the loop
    // advancing in a bar with no height.
    for (int x = inside.left; x < inside.left + filled; x += block + 2) {
        RECT chunk{x, inside.top, std::min(x + block, inside.right), inside.bottom};
        FillSolid(dc, chunk, GetSysColor(COLOR_HIGHLIGHT));
    }
}

// The state exists from WM_NCCREATE to WM_NCDESTROY. Messages outside that span go to the default
// procedure, so the cases below can use it without a check.
LRESULT ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ProgressState>(window);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Returns the position from before the move, which is what the messages that move the bar
    // answer. An unchanged position causes no repaint.
    auto moveTo = [&](int position) {
        const int previous = state->position;
        state->position = Clamp(position, state->low, state->high);
        if (state->position != previous) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return static_cast<LRESULT>(previous);
    };
    auto setRange = [&](int low, int high) {
        // The old range is packed with the low end in the low word, so 0 to 100 comes back as
        // 0x00640000. PBM_SETRANGE32 answers the same way, with ends beyond 16 bits cut;
        // PBM_GETRANGE gives them whole.
        const LRESULT previous = MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high));
        state->low = low;
        state->high = high;
        // The position is pulled into the new range at once, so painting and the step arithmetic
        // can count on it lying between the ends.
        state->position = Clamp(state->position, low, high);
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    };
    switch (message) {
    case WM_NCCREATE:
        AttachState<ProgressState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<ProgressState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintProgress(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case PBM_SETRANGE:
        // The halves are read as signed 16-bit numbers: a low word of 0xFFF6 means -10, not 65526.
        return setRange(static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                        static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam))));
    case PBM_SETRANGE32:
        return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // The pointer is optional. The return value carries just one end, the low one when wParam
        // is nonzero.
        if (lParam) {
            auto* range = reinterpret_cast<int*>(lParam); // PBRANGE: iLow, iHigh
            range[0] = state->low;
            range[1] = state->high;
        }
        return wParam ? state->low : state->high;
    case PBM_SETPOS:
        return moveTo(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // The sum is formed and clamped in 64 bits before it is narrowed, so a large delta near
        // the limits of an int stops at the end of the range instead of wrapping round. The delta
        // is signed and may move the bar back.
        return moveTo(static_cast<int>(std::clamp(int64_t{state->position} + static_cast<int>(wParam),
                                                  int64_t{std::min(state->low, state->high)},
                                                  int64_t{std::max(state->low, state->high)})));
    case PBM_GETPOS:
        return state->position;
    case PBM_SETSTEP: {
        const int previous = state->step;
        state->step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts over (in 64 bits: a 32-bit range's end plus a step overflows).
        const int64_t smallest = std::min(state->low, state->high);
        const int64_t largest = std::max(state->low, state->high);
        // From 95 with a step of 10 in 0 to 100, next is 105 and becomes 0 + 5 = 5. Landing
        // exactly on 100 stays there, and the following step starts over. A negative step wraps
        // the other way.
        int64_t next = int64_t{state->position} + state->step;
        if (next > largest) {
            next = smallest + (next - largest);
        } else if (next < smallest) {
            next = largest - (smallest - next);
        }
        // One wrap isn't enough when the step is longer than the range: from 0 a step of 250 in 0
        // to 100 gives 150 after it, which the clamp brings to 100.
        return moveTo(static_cast<int>(std::clamp(next, smallest, largest)));
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// ---- Trackbar

constexpr int kTrackMargin = 8;
// The thumb covers this many pixels on either side of its centre, 11 in all. It has to stay below
// kTrackMargin, or the thumb would run out of the window at the ends of the channel.
constexpr int kThumbHalf = 5;

struct TrackbarState {
    int low = 0;
    int high = 100;
    int position = 0;
    int line = 1;
    int page = 20;
    // Set while the thumb follows the mouse, whereas `paging` is set after a press beside the
    // thumb. Either one tells WM_LBUTTONUP that there is a press to finish.
    bool dragging = false;
    bool paging = false;
    int frequency = 1;      // TBS_AUTOTICKS: a tick every this many positions
    // Kept as given, with duplicates, and not pruned when the range changes. InnerTicks filters
    // them at each use, so a tick left outside by a narrower range shows again once the range
    // widens.
    std::vector<int> ticks; // the program's (TBM_SETTIC)
};

bool Vertical(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & TBS_VERT) != 0;
}

// The ticks between the ends, in order: TBS_AUTOTICKS's every `frequency` and the program's.
std::vector<int> InnerTicks(HWND window, const TrackbarState& state) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    if (style & TBS_NOTICKS) {
        return {};
    }
    std::vector<int> ticks;
    for (int tick : state.ticks) {
        // Strictly between the ends: the end ticks are drawn by PaintTrackbar and counted by
        // TBM_GETNUMTICS on their own.
        if (tick > state.low && tick < state.high) {
            ticks.push_back(tick);
        }
    }
    if ((style & TBS_AUTOTICKS) && state.frequency > 0) {
        // A range of 0 to 100 with a frequency of 25 adds 25, 50 and 75 and stops before 100. The
        // counter has 64 bits because the last addition may pass what an int holds, which would
        // otherwise keep the loop from ending.
        for (int64_t tick = static_cast<int64_t>(state.low) + state.frequency; tick < state.high;
             tick += state.frequency) {
            ticks.push_back(static_cast<int>(tick));
        }
    }
    // std::unique removes only neighbouring duplicates, so the sort must come first. It also gives
    // TBM_GETTIC its ascending index.
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

// The pixel of `position` along the channel.
int PixelOf(HWND window, const TrackbarState& state, int position) {
    RECT client{};
    GetClientRect(window, &client);
    // The channel runs between the two margins: a client 216 pixels long leaves 200, and position
    // 25 of 0 to 100 falls on 8 + 50 = 58. An empty or reversed range puts everything at the first
    // margin.
    const int length = (Vertical(window) ? client.bottom : client.right) - 2 * kTrackMargin;
    const int span = state.high - state.low;
    return kTrackMargin + (span > 0 ? MulDiv(position - state.low, length, span) : 0);
}

// The inverse of PixelOf, used while dragging. Pixel 58 of that 216-pixel bar gives 25 again, and
// a pointer beyond either end of the channel gives that end of the range.
int PositionAt(HWND window, const TrackbarState& state, int pixel) {
    RECT client{};
    GetClientRect(window, &client);
    // At least 1, because MulDiv answers -1 for a zero divisor and a window smaller than its
    // margins would otherwise pass a zero or negative length.
    const int length = std::max(1, (Vertical(window) ? client.bottom : client.right) - 2 * kTrackMargin);
    return Clamp(state.low + MulDiv(pixel - kTrackMargin, state.high - state.low, length), state.low,
                 state.high);
}

// The channel the thumb runs in (TBM_GETCHANNELRECT), edge included.
RECT TrackbarChannel(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const bool vertical = Vertical(window);
    const int middle = (vertical ? client.right : client.bottom) / 2;
    const int length = vertical ? client.bottom : client.right;
    // Four pixels thick around the middle, and two pixels past the first and last positions so
    // that the edge lies outside them. A horizontal bar of 216 by 30 gives 6, 13, 210, 17.
    return vertical ? RECT{middle - 2, kTrackMargin - 2, middle + 2, length - kTrackMargin + 2}
                    : RECT{kTrackMargin - 2, middle - 2, length - kTrackMargin + 2, middle + 2};
}

// The thumb at the position (TBM_GETTHUMBRECT).
RECT TrackbarThumb(HWND window, const TrackbarState& state) {
    RECT client{};
    GetClientRect(window, &client);
    const bool vertical = Vertical(window);
    const int across = vertical ? client.right : client.bottom;
    const int middle = across / 2;
    const int at = PixelOf(window, state, state.position);
    // Half the thumb's extent across the bar: 10 when the bar is at least 26 pixels thick, less in
    // a thinner one so that about three pixels stay free on each side. At 20 pixels thick it is 7.
    const int thumbAcross = std::min(across - 6, 20) / 2;
    // The extra pixel makes up for the exclusive right and bottom edges, so the thumb is
    // symmetrical about `at` and matches the hit test in WM_LBUTTONDOWN.
    return vertical ? RECT{middle - thumbAcross, at - kThumbHalf, middle + thumbAcross, at + kThumbHalf + 1}
                    : RECT{at - kThumbHalf, middle - thumbAcross, at + kThumbHalf + 1, middle + thumbAcross};
}

// Paints from back to front: background, channel, ticks, then the thumb over the channel, and last
// the focus rectangle. The geometry comes from the same functions that answer TBM_GETCHANNELRECT
// and TBM_GETTHUMBRECT, so what the program is told matches the screen.
void PaintTrackbar(HWND window, const TrackbarState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, AskColours(window, WM_CTLCOLORSTATIC, dc));
    const bool vertical = Vertical(window);
    const int across = vertical ? client.right : client.bottom;
    const int length = vertical ? client.bottom : client.right;
    RECT channel = TrackbarChannel(window);
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillSolid(dc, channel, GetSysColor(COLOR_WINDOW));
    // A longer tick at each end and the ones between, below the channel (right of it), above (left
    // of it) with TBS_TOP, or on both sides.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    if (!(style & TBS_NOTICKS)) {
        // Pairs of a pixel along the bar and a tick length. The ends are entered directly, so they
        // are present even when InnerTicks returns nothing.
        std::vector<std::pair<int, int>> marks{{kTrackMargin, 4}, {length - kTrackMargin, 4}};
        for (int tick : InnerTicks(window, state)) {
            marks.emplace_back(PixelOf(window, state, tick), 3);
        }
        const bool before = (style & TBS_BOTH) || (style & TBS_TOP);
        const bool after = (style & TBS_BOTH) || !(style & TBS_TOP);
        for (const auto& [at, size] : marks) {
            for (bool far : {false, true}) {
                if ((far && !after) || (!far && !before)) {
                    continue;
                }
                // One pixel stays free at either edge. In a bar 30 pixels thick an end tick covers
                // 1 to 4 on the near side and 25 to 28 on the far side.
                const int from = far ? across - 1 - size : 1;
                RECT tick =
                    vertical ? RECT{from, at, from + size, at + 1} : RECT{at, from, at + 1, from + size};
                FillSolid(dc, tick, GetSysColor(COLOR_BTNTEXT));
            }
        }
    }
    RECT thumb = TrackbarThumb(window, state);
    PushBox(dc, thumb, false);
    if (GetFocus() == window) {
        RECT focus = client;
        DrawFocusRect(dc, &focus);
    }
}

// Tells the parent about a move by the user; positions set by message don't come through here.
// Only the low 16 bits of the position fit into wParam, so a parent with a wider range has to ask
// with TBM_GETPOS.
void Scrolled(HWND window, WORD code, int position) {
    HWND parent = GetParent(window);
    if (parent) {
        // The position must be stored before this call: the message is sent, not posted, so the
        // parent may query the trackbar while handling it.
        SendMessageW(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(position)), static_cast<LPARAM>(window.Value()));
    }
}

LRESULT TrackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<TrackbarState>(window);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Clamps, stores and repaints, but tells the parent nothing; the input cases call Scrolled
    // afterwards with the code that fits.
    auto moveTo = [&](int position) {
        const int clamped = Clamp(position, state->low, state->high);
        if (clamped != state->position) {
            state->position = clamped;
            InvalidateRect(window, nullptr, TRUE);
        }
    };
    // Decodes lParam, so it may be called only for mouse messages. The coordinates are signed:
    // with the capture held, a pointer left of or above the window gives a negative number, which
    // PositionAt clamps.
    auto pointer = [&] { return Vertical(window) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); };
    switch (message) {
    case WM_NCCREATE:
        AttachState<TrackbarState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<TrackbarState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Without this answer a dialog would take the arrow keys to move the focus, and WM_KEYDOWN
        // would not see them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus rectangle is part of the painting, so gaining or losing the focus needs a
        // repaint.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintTrackbar(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case TBM_GETPOS:
        return state->position;
    case TBM_GETRANGEMIN:
        return state->low;
    case TBM_GETRANGEMAX:
        return state->high;
    case TBM_SETPOS:
        moveTo(static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
        state->low = static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        state->high = static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        // Looks like a move to where the thumb already is, but it clamps the position to the new
        // ends. The repaint after it is still needed, because moveTo skips it for an unchanged
        // position while thumb and ticks have shifted with the range.
        moveTo(state->position);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? state->low : state->high) = static_cast<int>(lParam);
        moveTo(state->position);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TBM_SETTICFREQ:
        // A frequency of 0 or less would never advance the loop in InnerTicks, so 1 is the least.
        state->frequency = std::max(1, static_cast<int>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TBM_SETTIC:
        // The ends carry their ticks already; a tick must lie within the range.
        if (lParam < state->low || lParam > state->high) {
            return FALSE;
        }
        state->ticks.push_back(static_cast<int>(lParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TBM_CLEARTICS:
        // Drops the program's ticks alone; those of TBS_AUTOTICKS are computed from the range and
        // remain.
        state->ticks.clear();
        if (wParam) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case TBM_GETNUMTICS:
        // The two end ticks are added to the inner ones, so the count is two more than the number
        // of indices that TBM_GETTIC accepts.
        return (GetWindowLongW(window, GWL_STYLE) & TBS_NOTICKS)
                   ? 0
                   : static_cast<LRESULT>(InnerTicks(window, *state).size() + 2);
    case TBM_GETTIC:
    case TBM_GETTICPOS: {
        // The ticks between the ends by index: their positions, or their client pixels.
        const std::vector<int> ticks = InnerTicks(window, *state);
        // wParam is unsigned, so a negative index turns into a huge one and is refused here as
        // well.
        if (wParam >= ticks.size()) {
            return -1;
        }
        return message == TBM_GETTIC ? ticks[wParam] : PixelOf(window, *state, ticks[wParam]);
    }
    case TBM_SETPAGESIZE: {
        const int previous = state->page;
        state->page = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETPAGESIZE:
        return state->page;
    case TBM_SETLINESIZE: {
        const int previous = state->line;
        state->line = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETLINESIZE:
        return state->line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            *rect = message == TBM_GETTHUMBRECT ? TrackbarThumb(window, *state) : TrackbarChannel(window);
        }
        return 0;
    case WM_KEYDOWN: {
        WORD code = 0xFFFF;
        // The target may leave the range, since moveTo clamps it: Page Down from 95 with a page of
        // 20 aims at 115 and stops at 100. The parent hears of the key even when the position
        // didn't change.
        int target = state->position;
        switch (wParam) {
        case VK_RIGHT:
        case VK_DOWN:
            code = TB_LINEDOWN;
            target += state->line;
            break;
        case VK_LEFT:
        case VK_UP:
            code = TB_LINEUP;
            target -= state->line;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN;
            target += state->page;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP;
            target -= state->page;
            break;
        case VK_HOME:
            code = TB_TOP;
            target = state->low;
            break;
        case VK_END:
            code = TB_BOTTOM;
            target = state->high;
            break;
        default:
            // Other keys leave before the move and the notification, so `code` has a real value by
            // the time it is sent.
            return DefWindowProcW(window, message, wParam, lParam);
        }
        moveTo(target);
        Scrolled(window, code, state->position);
        return 0;
    }
    case WM_KEYUP:
        switch (wParam) {
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP:
        case VK_NEXT:
        case VK_PRIOR:
        case VK_HOME:
        case VK_END:
            // Releasing a key that moved the thumb closes the series, just as releasing the mouse
            // does; holding it down sends many moves but one end.
            Scrolled(window, TB_ENDTRACK, state->position);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        SetCapture(window);
        const int at = PixelOf(window, *state, state->position);
        const int pixel = pointer();
        // The test looks only along the bar, so a press above or below the thumb but level with it
        // counts as grabbing it.
        if (pixel >= at - kThumbHalf && pixel <= at + kThumbHalf) {
            state->dragging = true;
        } else {
            state->paging = true;
            const bool before = pixel < at;
            // One page per press towards the pointer, with no repeat while the button is held:
            // from 50 with a page of 20, a press before the thumb gives 30. `before` is taken from
            // the old pixel, because the move changes where the thumb is.
            moveTo(state->position + (before ? -state->page : state->page));
            Scrolled(window, before ? TB_PAGEUP : TB_PAGEDOWN, state->position);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dragging) {
            // The centre of the thumb goes to the pointer; the offset at which it was grabbed is
            // not kept. Several pixels may map to one position, and the parent is told only when
            // the position changes.
            const int position = PositionAt(window, *state, pointer());
            if (position != state->position) {
                moveTo(position);
                Scrolled(window, TB_THUMBTRACK, state->position);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        // The parent gets the final position first, for a drag only, and then the end of tracking.
        // The flags are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into
        // this procedure while it runs.
        if (state->dragging || state->paging) {
            if (state->dragging) {
                Scrolled(window, TB_THUMBPOSITION, state->position);
            }
            state->dragging = state->paging = false;
            ReleaseCapture();
            Scrolled(window, TB_ENDTRACK, state->position);
            NMHDR released{};
            NotifyParent(window, NM_RELEASEDCAPTURE, &released);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture: the thumb stays where it got to and later mouse moves
        // no longer drag it.
        state->dragging = state->paging = false;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// ---- Up-down

constexpr UINT_PTR kUpDownTimer = 0xFFF6;
// A held arrow steps at once, again after 400 ms and then every 100 ms, until the button is
// released or the capture is lost.
constexpr UINT kUpDownFirstMs = 400;
constexpr UINT kUpDownRepeatMs = 100;

struct UpDownState {
    // The ends may come in either order, and the order matters: Step moves the upper arrow towards
    // `high`, which in the default range means counting down.
    int low = 100; // Win32's default range runs from 100 down to 0
    int high = 0;
    int position = 0;
    HWND buddy{};
    int pressed = 0; // +1 the upper arrow, -1 the lower one
};

// Both the style and a buddy are needed. Without either, WriteBuddy does nothing and ReadBuddy
// reports success with the stored position.
bool SetsBuddyInt(HWND window, const UpDownState& state) {
    return state.buddy && (GetWindowLongW(window, GWL_STYLE) & UDS_SETBUDDYINT);
}

// UDS_SETBUDDYINT: the buddy shows the position as a decimal number.
void WriteBuddy(HWND window, const UpDownState& state) {
    if (!SetsBuddyInt(window, state)) {
        return;
    }
    std::u16string text;
    // The number consists of ASCII digits and perhaps a minus sign, so widening one character at a
    // time is a correct conversion.
    for (char c : std::to_string(state.position)) {
        text.push_back(static_cast<char16_t>(c));
    }
    SetWindowTextW(state.buddy, text.c_str());
}

// UDS_SETBUDDYINT: what the user typed into the buddy is the position (clamped to the range); false
// when the text is no number, the position then unchanged.
bool ReadBuddy(HWND window, UpDownState& state) {
    if (!SetsBuddyInt(window, state)) {
        return true;
    }
    // Room for 31 characters and the terminator, more than any 32-bit number needs.
    char16_t text[32] = {};
    GetWindowTextW(state.buddy, text, 32);
    const char16_t* at = text;
    while (*at == u' ') {
        ++at;
    }
    const bool negative = *at == u'-';
    if (negative || *at == u'+') {
        ++at;
    }
    // At least one digit is required, so an empty buddy or a lone sign is no number. Spaces are
    // accepted before the sign and after the digits, but not between sign and digits.
    if (*at < u'0' || *at > u'9') {
        return false;
    }
    int64_t value = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
        // The value is held at 2 to the power of 40, far above any int, so a long run of digits
        // can't overflow and still ends up beyond the range. In 0 to 100 such a number becomes
        // 100.
        value = std::min<int64_t>(value * 10 + (*at - u'0'), int64_t{1} << 40);
    }
    while (*at == u' ') {
        ++at;
    }
    // Anything left after the digits and trailing spaces makes the whole text invalid: "12 " is
    // 12, while "12a" and "1,000" are refused and leave the position alone.
    if (*at) {
        return false;
    }
    value = negative ? -value : value;
    const int64_t smallest = std::min(state.low, state.high);
    const int64_t largest = std::max(state.low, state.high);
    state.position = static_cast<int>(std::clamp(value, smallest, largest));
    return true;
}

// Steps the position by `delta` after asking the parent (UDN_DELTAPOS, a nonzero answer vetoes).
void Step(HWND window, UpDownState& state, int delta) {
    // Takes in what was typed since the last step, so the arrow continues from the number on
    // screen. If the text is no number, the step starts from the stored position and WriteBuddy
    // replaces the text.
    ReadBuddy(window, state);
    NMUPDOWN change{};
    change.iPos = state.position;
    change.iDelta = delta;
    // The parent may also rewrite iDelta in the structure, to step faster for example; the line
    // below reads it back. A changed iPos is ignored.
    if (NotifyParent(window, UDN_DELTAPOS, &change) != 0) {
        return;
    }
    // The upper arrow runs toward the range's high end, whichever way round that is.
    const int direction = state.high >= state.low ? 1 : -1;
    // In the default range of 100 down to 0 the direction is -1, so the upper arrow takes 40 to
    // 39. With 0 to 100 it gives 41.
    int next = state.position + change.iDelta * direction;
    const int smallest = std::min(state.low, state.high);
    const int largest = std::max(state.low, state.high);
    if (next > largest || next < smallest) {
        if (GetWindowLongW(window, GWL_STYLE) & UDS_WRAP) {
            // Wrapping goes to the opposite end itself and does not carry the excess over: 98 plus
            // 5 in 0 to 100 gives 0, not 2.
            next = next > largest ? smallest : largest;
        } else {
            next = std::clamp(next, smallest, largest);
        }
    }
    state.position = next;
    // The buddy is updated before the parent hears of the step, so a parent that reads the buddy
    // in its handler finds the new number.
    WriteBuddy(window, state);
    HWND parent = GetParent(window);
    if (parent) {
        const bool horizontal = (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ) != 0;
        SendMessageW(parent, horizontal ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)),
                     static_cast<LPARAM>(window.Value()));
    }
}

void PaintUpDown(HWND window, const UpDownState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const bool horizontal = (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ) != 0;
    RECT first = client;
    RECT second = client;
    if (horizontal) {
        // The two halves share this edge, and WM_LBUTTONDOWN splits the client at the same point,
        // so a press always lands on the arrow that is drawn there.
        first.right = second.left = client.right / 2;
    } else {
        first.bottom = second.top = client.bottom / 2;
    }
    // Upright, the first half is the upper arrow and stands for +1; lying flat it is the left
    // arrow and stands for -1. The signs must match those set in WM_LBUTTONDOWN, or the wrong half
    // would look pressed.
    PushBox(dc, first, state.pressed == (horizontal ? -1 : 1));
    PushBox(dc, second, state.pressed == (horizontal ? 1 : -1));
    const COLORREF ink = GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    Arrow(dc, first, horizontal ? 2 : 0, ink);
    Arrow(dc, second, horizontal ? 3 : 1, ink);
}

LRESULT UpDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<UpDownState>(window);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE:
        AttachState<UpDownState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<UpDownState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintUpDown(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case UDM_SETRANGE32:
        state->low = static_cast<int>(wParam);
        state->high = static_cast<int>(lParam);
        // The position is clamped without rewriting the buddy. Nothing needs repainting, as the
        // arrows show neither range nor position.
        state->position = Clamp(state->position, state->low, state->high);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) {
            *reinterpret_cast<int*>(wParam) = state->low;
        }
        if (lParam) {
            *reinterpret_cast<int*>(lParam) = state->high;
        }
        return 0;
    case UDM_SETRANGE:
        // The low end is in the high word, the reverse of TBM_SETRANGE: MAKELONG(100, 0) sets a
        // range from 0 to 100. UDM_GETRANGE packs it the same way.
        state->low = static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        state->high = static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        state->position = Clamp(state->position, state->low, state->high);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(state->high), static_cast<WORD>(state->low));
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Read first so that the previous position returned below is what the user last typed; the
        // new position then overwrites it in the state and in the buddy.
        ReadBuddy(window, *state);
        const int previous = state->position;
        state->position =
            Clamp(message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)))
                                        : static_cast<int>(lParam),
                  state->low, state->high);
        WriteBuddy(window, *state);
        // The 16-bit form returns a bare word without sign extension, so a previous position of -1
        // comes back as 65535. UDM_SETPOS32 returns it as it is.
        return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(previous)) : previous;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        // Asking for the position can change it, since the buddy's text is taken over here. When
        // the text is no number, the last good position is returned with the error flag set, in
        // the high word or through the pointer.
        const bool read = ReadBuddy(window, *state);
        if (message == UDM_GETPOS) {
            return MAKELONG(static_cast<WORD>(state->position), read ? 0 : 1);
        }
        if (lParam) {
            *reinterpret_cast<BOOL*>(lParam) = read ? FALSE : TRUE;
        }
        return state->position;
    }
    case UDM_SETBUDDY: {
        const HWND previous = state->buddy;
        state->buddy = HWND(static_cast<uint32_t>(wParam));
        return static_cast<LRESULT>(previous.Value());
    }
    case UDM_GETBUDDY:
        return static_cast<LRESULT>(state->buddy.Value());
    case WM_LBUTTONDOWN: {
        RECT client{};
        GetClientRect(window, &client);
        const bool horizontal = (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ) != 0;
        const bool firstHalf =
            horizontal ? GET_X_LPARAM(lParam) < client.right / 2 : GET_Y_LPARAM(lParam) < client.bottom / 2;
        // Up (or right) adds one.
        state->pressed = horizontal ? (firstHalf ? -1 : 1) : (firstHalf ? 1 : -1);
        // With the capture held, the release reaches this window even when the pointer has left
        // it, which is what stops the repeating.
        SetCapture(window);
        InvalidateRect(window, nullptr, TRUE);
        Step(window, *state, state->pressed);
        SetTimer(window, kUpDownTimer, kUpDownFirstMs, nullptr);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kUpDownTimer && state->pressed) {
            // Setting a timer with the same id replaces it, so this turns the first long wait into
            // the short repeat interval.
            SetTimer(window, kUpDownTimer, kUpDownRepeatMs, nullptr);
            Step(window, *state, state->pressed);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // WM_TIMER also looks at `pressed`, which drops a tick still queued when the timer is
        // killed. Clearing it before ReleaseCapture matters as well: the WM_CAPTURECHANGED sent by
        // that call finds 0 here, so the parent gets SB_ENDSCROLL once.
        if (state->pressed) {
            state->pressed = 0;
            KillTimer(window, kUpDownTimer);
            // On WM_CAPTURECHANGED the capture is already gone, and releasing it then could take
            // it from its new owner.
            if (message == WM_LBUTTONUP) {
                ReleaseCapture();
            }
            InvalidateRect(window, nullptr, TRUE);
            HWND parent = GetParent(window);
            if (parent) {
                const bool horizontal = (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ) != 0;
                SendMessageW(parent, horizontal ? WM_HSCROLL : WM_VSCROLL,
                             MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(state->position)),
                             static_cast<LPARAM>(window.Value()));
            }
        }
        return 0;
    case WM_KEYDOWN:
        if ((GetWindowLongW(window, GWL_STYLE) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
            // A key press makes a single step and leaves `pressed` alone, so no arrow is drawn
            // pushed in and the repeat comes from the keyboard.
            Step(window, *state, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Both redraw styles are needed because the painting scales with the client size: after a resize
// the old blocks would be wrong everywhere, not just in the newly exposed strip.
bool RegisterProgress() {
    return RegisterControlClass(PROGRESS_CLASSW, ProgressProcedure, CS_HREDRAW | CS_VREDRAW);
}
bool RegisterTrackbar() {
    return RegisterControlClass(TRACKBAR_CLASSW, TrackbarProcedure, CS_HREDRAW | CS_VREDRAW);
}
bool RegisterUpDown() {
    return RegisterControlClass(UPDOWN_CLASSW, UpDownProcedure, CS_HREDRAW | CS_VREDRAW);
}

} // namespace Velmora::Controls
