// The header ("SysHeader32"): titled columns side by side along the top of a report list, raised as
// buttons; a click on one tells the parent HDN_ITEMCLICKW, a drag of a divider between two sizes the
// column on its left (HDN_BEGINTRACKW, HDN_TRACKW, HDN_ENDTRACKW, each width change asked with
// HDN_ITEMCHANGINGW and told with HDN_ITEMCHANGEDW).
#include "ControlsInternal.h"

#include "UiRuntime/Cursors.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Velmora::Controls {

namespace {

// Painting uses the text and the width; format and data are only stored and handed back by
// HDM_GETITEMW.
struct HeaderItem {
    std::u16string text;
    int width = 0;
    int format = 0;
    LPARAM data = 0;
};

// The items keep their index when columns are moved; only `order` changes. It must hold each index
// from 0 to the count less one exactly once, because painting, hit tests and deletion go through
// it.
struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font{};
    // The index of the column held down, drawn sunken, or -1 for none.
    int pressed = -1;
    int tracking = -1;      // the column whose divider is being dragged
    int trackFrom = 0;      // the press's x
    int trackWidth = 0;     // the column's width at the press
    int trackLast = 0;      // the width last told with HDN_TRACKW
    std::vector<int> order; // the items from left to right
    int pressX = 0;         // where a press on a column began
    bool dragging = false;  // HDS_DRAGDROP: the pressed column is being moved
    // The pointer's last x during a column drag, from which PaintHeader places the mark.
    int dragX = 0;
};

// Where in the order a column dragged to x lands: before the first column whose middle lies right
// of x.
int DropSlot(const HeaderState& state, int x);

// How far from a column's right edge a press still takes its divider.
constexpr int kDividerReach = 4;

// Adds up the widths of the columns placed before this one. With widths 50, 80 and 30 and the
// order 2, 0, 1, item 0 spans 30 to 80. The index must be valid, as it is used unchecked.
RECT ItemRect(const HeaderState& state, HWND header, int index) {
    RECT client{};
    GetClientRect(header, &client);
    int left = 0;
    for (int item : state.order) {
        if (item == index) {
            break;
        }
        left += state.items[static_cast<size_t>(item)].width;
    }
    return RECT{left, 0, left + state.items[static_cast<size_t>(index)].width, client.bottom};
}

// The right edge belongs to the next column, so a column of width 0 is not found; right of the
// last column the answer is -1.
int ItemAt(const HeaderState& state, HWND header, int x) {
    for (int at : state.order) {
        const RECT rect = ItemRect(state, header, at);
        if (x >= rect.left && x < rect.right) {
            return at;
        }
    }
    return -1;
}

// The column whose divider (its right edge) lies under x; of columns ending together, the last.
int DividerAt(const HeaderState& state, HWND header, int x) {
    int found = -1;
    for (int at : state.order) {
        const int right = ItemRect(state, header, at).right;
        if (x >= right - kDividerReach && x < right + kDividerReach) {
            // The search goes on after a hit so that the last one wins. With widths 100 and 0 both
            // columns end at 100, and a press at 98 takes the second, which lets a column shrunk
            // to nothing be pulled open again.
            found = at;
        }
    }
    return found;
}

// The dragged column is still counted. With widths 100 and 60 the middles are at 50 and 130: x 40
// gives 0, x 120 gives 1 and x 140 gives 2, behind the last.
int DropSlot(const HeaderState& state, int x) {
    int left = 0;
    for (size_t slot = 0; slot < state.order.size(); ++slot) {
        const int width = state.items[static_cast<size_t>(state.order[slot])].width;
        if (x < left + width / 2) {
            return static_cast<int>(slot);
        }
        left += width;
    }
    return static_cast<int>(state.order.size());
}

// Puts item `index` at place `slot` of the order.
void MoveInOrder(HeaderState& state, int index, int slot) {
    std::vector<int>& order = state.order;
    const auto at = std::find(order.begin(), order.end(), index);
    if (at == order.end()) {
        return;
    }
    // The item is taken out first, so `slot` counts places among the others, and the clamp uses
    // the shortened order.
    order.erase(at);
    order.insert(order.begin() + std::clamp(slot, 0, static_cast<int>(order.size())), index);
}

// A notification about column `index` with `item` (the width alone unless given); the answer.
LRESULT NotifyItem(HWND header, UINT code, int index, HDITEMW* item) {
    // The item may be null, as for HDN_BEGINDRAG. The structure is on the stack, so the parent can
    // use it only during the call.
    NMHEADERW told{};
    told.iItem = index;
    told.pitem = item;
    return NotifyParent(header, code, &told);
}
LRESULT NotifyWidth(HWND header, UINT code, int index, int width) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return NotifyItem(header, code, index, &item);
}

// Changes a column's item after asking the parent (HDN_ITEMCHANGINGW, nonzero keeps it), then tells
// it (HDN_ITEMCHANGEDW); TRUE when changed.
void Read(HeaderItem& item, const HDITEMW& given);
// The parent is given a copy, so writing to it does not alter what is stored. The index is
// compared with the size again because the parent may delete columns while it is being asked.
BOOL ChangeItem(HWND header, HeaderState& state, int index, const HDITEMW& given) {
    HDITEMW asked = given;
    if (NotifyItem(header, HDN_ITEMCHANGINGW, index, &asked) != 0 ||
        index >= static_cast<int>(state.items.size())) {
        return FALSE;
    }
    Read(state.items[static_cast<size_t>(index)], given);
    InvalidateRect(header, nullptr, TRUE);
    // Filled afresh, since the parent may have written into the copy during the first
    // notification.
    asked = given;
    NotifyItem(header, HDN_ITEMCHANGEDW, index, &asked);
    return TRUE;
}

// Draws the columns from left to right, then an empty raised box over the space that remains, so
// the whole client area is covered.
void PaintHeader(HWND header, const HeaderState& state, HDC dc) {
    RECT client{};
    GetClientRect(header, &client);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    int right = 0;
    for (int at : state.order) {
        RECT cell = ItemRect(state, header, at);
        PushBox(dc, cell, at == state.pressed);
        RECT text = cell;
        InflateRect(&text, -6, 0);
        // The text moves with the sunken face by one pixel each way.
        if (at == state.pressed) {
            OffsetRect(&text, 1, 1);
        }
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const std::u16string& title = state.items[static_cast<size_t>(at)].text;
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        right = cell.right;
    }
    if (right < client.right) {
        RECT rest{right, 0, client.right, client.bottom};
        PushBox(dc, rest, false);
    }
    // The mark is two pixels wide across the boundary where the column would land; at slot 0 only
    // the one pixel inside the window remains.
    if (state.dragging) {
        // Where the dragged column would land.
        const int slot = DropSlot(state, state.dragX);
        int x = 0;
        for (int place = 0; place < slot; ++place) {
            x += state.items[static_cast<size_t>(state.order[static_cast<size_t>(place)])].width;
        }
        RECT mark{std::max(0, x - 1), 0, x + 1, client.bottom};
        FillSolid(dc, mark, GetSysColor(COLOR_HIGHLIGHT));
    }
    // The old font is put back so that the device context does not keep the header's selected.
    Select(dc, old);
}

// Takes over only the fields named in the mask, so a change of width leaves the text and the rest
// alone.
void Read(HeaderItem& item, const HDITEMW& given) {
    if ((given.mask & HDI_TEXT) && given.pszText) {
        item.text = given.pszText;
    }
    if (given.mask & HDI_WIDTH) {
        // A negative width becomes 0; ItemRect adds the widths up and relies on none going
        // backwards.
        item.width = std::max(0, given.cxy);
    }
    if (given.mask & HDI_FORMAT) {
        item.format = given.fmt;
    }
    if (given.mask & HDI_LPARAM) {
        item.data = given.lParam;
    }
}

LRESULT HeaderProcedure(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<HeaderState>(header);
    // Before WM_NCCREATE has attached the state, and after WM_NCDESTROY has freed it, messages get
    // the default handling.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(header, message, wParam, lParam);
    }
    const int count = state ? static_cast<int>(state->items.size()) : 0;
    switch (message) {
    case WM_NCCREATE:
        AttachState<HeaderState>(header);
        return DefWindowProcW(header, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<HeaderState>(header);
        return DefWindowProcW(header, message, wParam, lParam);
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (lParam) {
            InvalidateRect(header, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    // Claims the background as erased, because PaintHeader covers all of it; erasing first would
    // only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(header, &paint);
        PaintHeader(header, *state, dc);
        EndPaint(header, &paint);
        return 0;
    }
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMW: {
        const auto* given = reinterpret_cast<const HDITEMW*>(lParam);
        if (!given) {
            return -1;
        }
        HeaderItem item;
        Read(item, *given);
        // An index past the end appends, a negative one inserts in front; the place really used is
        // returned.
        const int at = std::clamp(static_cast<int>(wParam), 0, count);
        state->items.insert(state->items.begin() + at, item);
        // The items after it move up one; it takes the place HDI_ORDER gives, else its index.
        for (int& each : state->order) {
            // Done before the new index is inserted, or that would be raised too. Inserting at 1
            // into the order 1, 0 first gives 2, 0 and then, at slot 1, gives 2, 1, 0.
            each += each >= at ? 1 : 0;
        }
        const int slot = (given->mask & HDI_ORDER) ? given->iOrder : at;
        state->order.insert(state->order.begin() + std::clamp(slot, 0, count), at);
        InvalidateRect(header, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) {
            return FALSE;
        }
        state->items.erase(state->items.begin() + static_cast<int>(wParam));
        // Removed by value, then the higher indexes move down: deleting item 0 from the order 2,
        // 0, 1 leaves 2, 1 and then 1, 0. The order holds each index, so the search finds it.
        state->order.erase(std::find(state->order.begin(), state->order.end(), static_cast<int>(wParam)));
        for (int& each : state->order) {
            each -= each > static_cast<int>(wParam) ? 1 : 0;
        }
        InvalidateRect(header, nullptr, TRUE);
        return TRUE;
    case HDM_SETITEMW:
    case HDM_GETITEMW: {
        auto* given = reinterpret_cast<HDITEMW*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!given || index < 0 || index >= count) {
            return FALSE;
        }
        HeaderItem& item = state->items[static_cast<size_t>(index)];
        if (message == HDM_SETITEMW) {
            // Goes through ChangeItem, so the parent can refuse a change made by message as it can
            // one made by dragging.
            return ChangeItem(header, *state, index, *given);
        }
        if (given->mask & HDI_WIDTH) {
            given->cxy = item.width;
        }
        if (given->mask & HDI_FORMAT) {
            given->fmt = item.format;
        }
        if (given->mask & HDI_LPARAM) {
            given->lParam = item.data;
        }
        if (given->mask & HDI_ORDER) {
            // The column's place from the left, which differs from its index once columns have
            // been moved.
            given->iOrder = static_cast<int>(std::find(state->order.begin(), state->order.end(), index) -
                                             state->order.begin());
        }
        if ((given->mask & HDI_TEXT) && given->pszText && given->cchTextMax > 0) {
            // cchTextMax counts the terminator: with 3, "Name" comes back as "Na".
            const size_t length = std::min(item.text.size(), static_cast<size_t>(given->cchTextMax - 1));
            std::copy_n(item.text.begin(), length, given->pszText);
            given->pszText[length] = u'\0';
        }
        return TRUE;
    }
    case HDM_GETORDERARRAY:
    case HDM_SETORDERARRAY: {
        // wParam items' indices from left to right; setting takes only a whole order of them all.
        auto* given = reinterpret_cast<int*>(lParam);
        // The count must match exactly for reading too, since that many numbers are copied into
        // the caller's array.
        if (!given || static_cast<int>(wParam) != count) {
            return FALSE;
        }
        if (message == HDM_GETORDERARRAY) {
            std::copy(state->order.begin(), state->order.end(), given);
            return TRUE;
        }
        std::vector<int> order(given, given + count);
        // Sorted, a whole order reads 0, 1, 2 and so on. 2, 0, 1 passes; 0, 0, 2 fails at place 1,
        // and the old order stays.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int at = 0; at < count; ++at) {
            if (sorted[static_cast<size_t>(at)] != at) {
                return FALSE;
            }
        }
        state->order = order;
        InvalidateRect(header, nullptr, TRUE);
        return TRUE;
    }
    case HDM_ORDERTOINDEX:
        // A place past the last column is answered with the number asked.
        return wParam < state->order.size() ? state->order[wParam] : static_cast<LRESULT>(wParam);
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) {
            return FALSE;
        }
        *rect = ItemRect(*state, header, static_cast<int>(wParam));
        return TRUE;
    }
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT) {
            POINT point{};
            GetCursorPos(&point);
            ScreenToClient(header, &point);
            // The sizing cursor shows over a divider, and stays during a drag even where the
            // pointer has left it.
            if (state->tracking >= 0 || DividerAt(*state, header, point.x) >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
        return DefWindowProcW(header, message, wParam, lParam);
    // With CS_DBLCLKS the second press of a quick pair arrives as this message. Away from a
    // divider it is passed on as an ordinary press, so that fast clicks on a column all count.
    case WM_LBUTTONDBLCLK: {
        const int divider = DividerAt(*state, header, GET_X_LPARAM(lParam));
        if (divider >= 0) {
            NotifyWidth(header, HDN_DIVIDERDBLCLICKW, divider,
                        state->items[static_cast<size_t>(divider)].width);
            return 0;
        }
        return SendMessageW(header, WM_LBUTTONDOWN, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        // A press on a divider tracks it unless the parent refuses (HDN_BEGINTRACKW nonzero).
        const int divider = DividerAt(*state, header, GET_X_LPARAM(lParam));
        if (divider >= 0) {
            const int width = state->items[static_cast<size_t>(divider)].width;
            // The parent may delete columns while being asked, so the index is checked again
            // before it is kept.
            if (NotifyWidth(header, HDN_BEGINTRACKW, divider, width) == 0 &&
                divider < static_cast<int>(state->items.size())) {
                // The starting x and width stay fixed for the whole drag, and each new width is
                // worked out from them, so no rounding or clamping adds up along the way.
                state->tracking = divider;
                state->trackFrom = GET_X_LPARAM(lParam);
                state->trackWidth = width;
                state->trackLast = width;
                // With the capture, moves and the release reach the header even when the pointer
                // is outside it.
                SetCapture(header);
            }
            return 0;
        }
    }
        // Reached only when no divider was hit. Right of the last column this is -1, and then
        // neither the capture nor a repaint is needed.
        state->pressed = ItemAt(*state, header, GET_X_LPARAM(lParam));
        state->pressX = GET_X_LPARAM(lParam);
        if (state->pressed >= 0) {
            SetCapture(header);
            InvalidateRect(header, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (state->pressed >= 0 && (GetWindowLongW(header, GWL_STYLE) & HDS_DRAGDROP)) {
            // HDS_DRAGDROP: a press that moves on drags its column, unless the parent refuses.
            const int x = GET_X_LPARAM(lParam);
            // Small movements within SM_CXDRAG still count as a click; once dragging has begun the
            // distance no longer matters.
            if (!state->dragging && std::abs(x - state->pressX) > GetSystemMetrics(SM_CXDRAG)) {
                if (NotifyItem(header, HDN_BEGINDRAG, state->pressed, nullptr) != 0) {
                    // Cleared before the capture is released, so the later button release finds no
                    // pressed column and sends no click.
                    state->pressed = -1;
                    ReleaseCapture();
                    InvalidateRect(header, nullptr, TRUE);
                    return 0;
                }
                state->dragging = true;
            }
            if (state->dragging) {
                state->dragX = x;
                InvalidateRect(header, nullptr, TRUE);
            }
            return 0;
        }
        if (state->tracking >= 0 && state->tracking < count) {
            // The column follows the pointer (the parent told each step), never narrower than nothing.
            const int width = std::max(0, state->trackWidth + GET_X_LPARAM(lParam) - state->trackFrom);
            // Moves that leave the width as it is, such as vertical ones, are not told again. With
            // a width of 100 pressed at 98, x 130 gives 132 and x -10 gives 0.
            if (width == state->trackLast) {
                return 0;
            }
            state->trackLast = width;
            NotifyWidth(header, HDN_TRACKW, state->tracking, width);
            if ((GetWindowLongW(header, GWL_STYLE) & HDS_FULLDRAG) && state->tracking < count &&
                state->items[static_cast<size_t>(state->tracking)].width != width) {
                HDITEMW item{};
                item.mask = HDI_WIDTH;
                item.cxy = width;
                ChangeItem(header, *state, state->tracking, item);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (state->tracking >= 0) {
            // Kept in locals because releasing the capture brings WM_CAPTURECHANGED, which resets
            // the tracking state.
            const int tracked = state->tracking;
            const int width = std::max(0, state->trackWidth + GET_X_LPARAM(lParam) - state->trackFrom);
            state->tracking = -1;
            ReleaseCapture();
            if (tracked < count) {
                // The parent hears the final width first; then the column is changed if it does
                // not have that width yet, as it may under HDS_FULLDRAG.
                NotifyWidth(header, HDN_ENDTRACKW, tracked, width);
                if (tracked < static_cast<int>(state->items.size()) &&
                    state->items[static_cast<size_t>(tracked)].width != width) {
                    HDITEMW item{};
                    item.mask = HDI_WIDTH;
                    item.cxy = width;
                    ChangeItem(header, *state, tracked, item);
                }
            }
            return 0;
        }
        const int pressed = state->pressed;
        if (pressed < 0) {
            return 0;
        }
        // Remembered before the fields are cleared, since releasing the capture resets them as
        // well.
        const bool dragged = state->dragging;
        state->pressed = -1;
        state->dragging = false;
        ReleaseCapture();
        InvalidateRect(header, nullptr, TRUE);
        if (dragged && pressed < static_cast<int>(state->items.size())) {
            // HDN_ENDDRAG names the place it lands (a nonzero answer leaves the order as it was).
            const int slot = DropSlot(*state, GET_X_LPARAM(lParam));
            const int from = static_cast<int>(std::find(state->order.begin(), state->order.end(), pressed) -
                                              state->order.begin());
            HDITEMW item{};
            item.mask = HDI_ORDER;
            // DropSlot still counts the dragged column, so a move to the right is one too many.
            // With three columns of 50, dragging the first to x 90 gives slot 2, which becomes
            // place 1 and the order 1, 0, 2.
            item.iOrder = slot > from ? slot - 1 : slot;
            if (NotifyItem(header, HDN_ENDDRAG, pressed, &item) == 0 &&
                pressed < static_cast<int>(state->items.size())) {
                // Uses the place in `item` as it stands after the notification, so a value the
                // parent wrote there counts; MoveInOrder clamps it.
                MoveInOrder(*state, pressed, item.iOrder);
            }
            return 0;
        }
        // A click needs the press and the release on the same column; moving off before letting go
        // cancels it.
        if (ItemAt(*state, header, GET_X_LPARAM(lParam)) == pressed) {
            NMHEADERW click{};
            click.iItem = pressed;
            NotifyParent(header, HDN_ITEMCLICKW, &click);
        }
        return 0;
    }
    // Sent when another window takes the capture as well as by the header's own ReleaseCapture. It
    // drops the press or drag without telling the parent of an end, so handlers must copy what
    // they need first.
    case WM_CAPTURECHANGED:
        state->tracking = -1;
        state->dragging = false;
        if (state->pressed >= 0) {
            state->pressed = -1;
            InvalidateRect(header, nullptr, TRUE);
        }
        return 0;
    default:
        return DefWindowProcW(header, message, wParam, lParam);
    }
}

} // namespace

bool RegisterHeader() {
    // CS_DBLCLKS is what makes double clicks on a divider arrive at all.
    return RegisterControlClass(WC_HEADERW, HeaderProcedure, CS_DBLCLKS);
}

} // namespace Velmora::Controls
