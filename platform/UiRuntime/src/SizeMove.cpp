// The default system commands: minimise, maximise, restore, close, and the move and size loops
// that follow the pointer (or the arrow keys) with the mouse captured.
#include "InputQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/NonClientScrollBars.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <algorithm>

namespace Velmora::Ui {

namespace {

// Pixels that one arrow key message adds to the drag; presses and repeats add up, so three of
// VK_RIGHT make 24.
constexpr int kKeyStep = 8;

RECT Offset(RECT rect, int dx, int dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// One axis of a sized rectangle: its side at `low` or at `high` dragged by `delta`, the span kept
// within the track sizes.
void DragAxis(LONG& low, LONG& high, bool lowSide, bool highSide, int delta, LONG minimum, LONG maximum) {
    // std::clamp needs its lower bound not above its upper one, so the smaller of the two track
    // sizes serves as the lower. A minimum of 300 with a maximum of 200 then holds the span at
    // 200.
    auto clamp = [&](int size) {
        return std::clamp(size, static_cast<int>(std::min(minimum, maximum)), static_cast<int>(maximum));
    };
    // The side that is not dragged stays fixed, so a drag past a limit stops the edge instead of
    // pushing the window along. With low 100, high 300, delta 150 and a minimum of 120, the wanted
    // span of 50 becomes 120 and low ends at 180.
    if (lowSide) {
        low = high - clamp(high - (low + delta));
    } else if (highSide) {
        high = low + clamp(high + delta - low);
    }
}

// The rectangle that a drag by (dx, dy) gives: moved, or its edges of `edge` moved within the track
// sizes.
RECT Dragged(const RECT& start, WPARAM edge, int dx, int dy, const MINMAXINFO& limits) {
    if (edge == 0) {
        return Offset(start, dx, dy);
    }
    RECT rect = start;
    // A corner sets a flag on both axes and a plain side on one; DragAxis leaves an axis without a
    // flag as it was.
    bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    DragAxis(rect.left, rect.right, left, right, dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    DragAxis(rect.top, rect.bottom, top, bottom, dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    return rect;
}

// The window's rectangle in screen coordinates, and the offset from those to its parent's client
// coordinates.
RECT ScreenRect(HWND window, POINT& toParent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    POINT origin{0, 0};
    HWND parent = GetParent(window);
    // GetParent can also give the owner of a popup, whose position is in screen coordinates, so
    // the offset is taken for WS_CHILD windows alone. A parent client origin at (200, 150) gives
    // (-200, -150), and a child at screen x 260 is then placed at 60.
    if (parent && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) {
        ClientToScreen(parent, &origin);
    }
    toParent = POINT{-origin.x, -origin.y};
    return rect;
}

// Runs a nested message loop until the button is released, Return or Escape is pressed, the
// capture is lost or WM_QUIT arrives. Each step works from `original` and the whole distance since
// the start, not from the last rectangle, so clamping or a handler's change in one step does not
// build up in the next.
void MoveSizeLoop(const std::shared_ptr<Window>& window, WPARAM command, LPARAM lParam) {
    HWND handle = HandleOf(*window);
    bool moving = (command & 0xFFF0) == SC_MOVE;
    // The low four bits carry the WMSZ_ edge and are zero for a keyboard start. 0xF002 is SC_SIZE
    // with 2, WMSZ_RIGHT; a move with any nonzero low bits counts as a mouse drag and its bits are
    // not used as an edge.
    WPARAM part = command & 0x000F;
    if ((window->style & WS_MAXIMIZE) || !(window->style & WS_VISIBLE)) {
        return; // a maximised window keeps its place
    }
    if (!moving && !(window->style & WS_THICKFRAME)) {
        return;
    }
    bool keyboard = part == 0;
    WPARAM edge = moving ? 0 : part;
    if (keyboard && !moving) {
        edge = WMSZ_BOTTOMRIGHT; // the keys move the bottom-right corner
    }
    POINT start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Distances are measured from the pointer's present place, so the first key press moves by the
    // key step alone.
    if (keyboard) {
        GetCursorPos(&start);
    }
    MINMAXINFO limits = DefaultMinMax(*window);
    // A move does not ask the window, because Dragged returns before it reads the limits when the
    // edge is 0.
    if (!moving) {
        SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    }
    POINT toParent{};
    RECT original = ScreenRect(handle, toParent);
    RECT current = original;
    UiLoopScope loop(moving ? u"move loop" : u"size loop");
    SendMessageW(handle, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(handle);
    POINT offset{0, 0}; // how far the keys moved
    bool accepted = true;
    auto follow = [&](int dx, int dy) {
        RECT proposed = Dragged(original, edge, dx, dy, limits);
        // The window may rewrite the proposal here, to snap it for example. The comparison comes
        // after, so a proposal put back to the current rectangle causes no SetWindowPos, and a
        // window destroyed by its handler is not touched again.
        SendMessageW(handle, moving ? WM_MOVING : WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
        bool same = proposed.left == current.left && proposed.top == current.top &&
                    proposed.right == current.right && proposed.bottom == current.bottom;
        if (same || !IsWindow(handle)) {
            return;
        }
        current = proposed;
        // For a move SWP_NOSIZE keeps the size even if the WM_MOVING handler changed it.
        SetWindowPos(handle, HWND(), current.left + toParent.x, current.top + toParent.y,
                     current.right - current.left, current.bottom - current.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (moving ? UINT{SWP_NOSIZE} : 0u));
    };
    for (bool done = false; !done;) {
        MSG message;
        // WM_QUIT is posted again so that the outer message loop also ends; the drag counts as
        // cancelled.
        if (!GetMessageW(&message, HWND(), 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            accepted = false;
            break;
        }
        if (CallMsgFilterW(&message, MSGF_SIZE)) {
            continue;
        }
        // A handler may have released the capture or destroyed the window. `accepted` stays true,
        // so a window that still exists keeps the place it has reached.
        if (GetCapture() != handle || !IsWindow(handle)) {
            break;
        }
        switch (message.message) {
        case WM_MOUSEMOVE:
            // Pointer distance and key steps add up: start 500, pointer 512 and one VK_RIGHT give
            // 12 + 8 = 20.
            follow(message.pt.x - start.x + offset.x, message.pt.y - start.y + offset.y);
            break;
        // The release makes no last step; the window stays where the latest WM_MOUSEMOVE or arrow
        // key put it.
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            done = true;
            break;
        case WM_KEYDOWN:
            switch (message.wParam) {
            case VK_RETURN:
                done = true;
                break;
            case VK_ESCAPE:
                accepted = false;
                done = true;
                break;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN: {
                offset.x += message.wParam == VK_LEFT ? -kKeyStep : message.wParam == VK_RIGHT ? kKeyStep : 0;
                offset.y += message.wParam == VK_UP ? -kKeyStep : message.wParam == VK_DOWN ? kKeyStep : 0;
                POINT cursor{};
                GetCursorPos(&cursor);
                follow(cursor.x - start.x + offset.x, cursor.y - start.y + offset.y);
                break;
            }
            default:
                break;
            }
            break;
        // These are dropped, as are the keys not handled above, so the window gets no typing
        // during a drag. Other messages are dispatched, which lets windows go on painting.
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            break;
        default:
            TranslateMessage(&message);
            DispatchMessageW(&message);
            break;
        }
    }
    // Another window may hold the capture by now, and it must not lose it here.
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    // Unlike the steps of a move, the undo sets the size as well.
    if (!accepted && IsWindow(handle)) {
        SetWindowPos(handle, HWND(), original.left + toParent.x, original.top + toParent.y,
                     original.right - original.left, original.bottom - original.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(handle)) {
        SendMessageW(handle, WM_EXITSIZEMOVE, 0, 0);
    }
}

} // namespace

void SystemCommand(const std::shared_ptr<Window>& window, WPARAM command, LPARAM lParam) {
    HWND handle = HandleOf(*window);
    // The low four bits are masked off for the choice but passed on in `command`, since
    // MoveSizeLoop reads the edge from them.
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
        MoveSizeLoop(window, command, lParam);
        break;
    case SC_MINIMIZE:
        ShowWindow(handle, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(handle, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(handle, SW_RESTORE);
        break;
    case SC_CLOSE:
        SendMessageW(handle, WM_CLOSE, 0, 0);
        break;
    case SC_VSCROLL:
    case SC_HSCROLL:
        if (NonClientScrollBars* bars = GetNonClientScrollBars()) {
            bars->Track(handle, command, lParam);
        }
        break;
    default:
        break; // the system menu, the task list and the rest are not the runtime's
    }
}

} // namespace Velmora::Ui
