// The list view ("SysListView32"): items with sub-items under columns in report mode (the header
// drawn along the top), icon and list modes, check boxes as state images, selection with the
// parent's veto, owner data, sorting and hit tests.
#include "ControlsInternal.h"

#include "CommonControls/ImageList.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace Velmora::Controls {

namespace {

// The box sits in a strip of kCheckSize + 4 = 17 pixels at the left of the item's own cell. The
// paint, the hit test, the label edit and the column fitting each add that same sum, so they must
// change together or clicks and labels drift away from the drawn box.
constexpr int kCheckSize = 13;
// The width of an icon mode cell; the 32-pixel picture is centred in it, from (75 - 32) / 2 = 21
// to (75 + 32) / 2 = 53.
constexpr int kIconCell = 75;
// The width of a list mode column. Its scroll position counts columns, not pixels, so positions
// there are multiples of this.
constexpr int kListColumn = 120;
// The "no colour chosen" a custom-drawing parent may leave in the record.
constexpr COLORREF kDefaultColour = 0xFF000000u;

// The view's own copy of a column. The header keeps the width too, and SetColumnWidth holds the
// two in step; the display order is kept by the header alone and read back by ColumnLefts.
struct Column {
    std::u16string text;
    int width = 60;
    int format = 0;
};

struct ListViewItem {
    // Never empty, since Insert makes room for at least the item's own text. It may be shorter
    // than the columns, and TextOf reads a missing entry as empty.
    std::vector<std::u16string> texts; // the item's, then each sub-item's
    // The LVIS_ bits, with the state image among them: image 1 is an unticked check box and image
    // 2 a ticked one.
    UINT state = 0;
    LPARAM data = 0;
    // Set when the item's own text is to be asked of the parent at each use. Sub-item texts still
    // come from `texts`.
    bool callback = false;
    int image = -1;
};

// One per window, attached at WM_NCCREATE and freed at WM_NCDESTROY. Items live either in `items`
// or, with LVS_OWNERDATA, as a mere count with their states in `ownerStates`. Count, StateOfItem,
// StoreState and TextOf hide that difference; code that reads `items` directly must check
// OwnerData first, because the vector holds nothing for an owner-data view.
struct ListViewState {
    std::vector<Column> columns;
    std::vector<ListViewItem> items;
    int ownerCount = 0; // LVS_OWNERDATA: the items are the parent's
    // One entry per item after LVM_SETITEMCOUNT; an index past its end reads as state 0.
    std::vector<UINT> ownerStates;
    DWORD extended = 0;
    HFONT font{};
    // The index the keys move from and the focus rectangle is drawn at, or -1. Inserting or
    // deleting an item before it shifts it, and a sort finds it again from the LVIS_FOCUSED bit.
    int focused = -1;
    // The fixed end of a Shift selection, set by a plain or a Control click and by a key without
    // Shift. SelectRange checks it against the count before use.
    int anchor = -1;
    HWND header{};                     // report mode's "SysHeader32"
    HWND edit{};                       // the label's edit while one runs
    HIMAGELIST normalImages = nullptr; // LVSIL_NORMAL, the icon mode's
    HIMAGELIST smallImages = nullptr;  // LVSIL_SMALL, the other modes'
    // The item `edit` belongs to; -1 whenever no edit is open.
    int editing = -1;
    int top = 0;  // report mode: the first row shown; icon modes: the pixels scrolled down
    int left = 0; // report mode: the pixels scrolled right; list mode: the first column shown
    // Set while UpdateBars runs. A bar that comes or goes resizes the client area, and the WM_SIZE
    // handler calls UpdateBars again; the flag makes that inner call return at once.
    bool fitting = false;
};

DWORD Style(HWND view) {
    return static_cast<DWORD>(GetWindowLongW(view, GWL_STYLE));
}
bool OwnerData(HWND view) {
    return (Style(view) & LVS_OWNERDATA) != 0;
}
// The number of items, whichever way they are kept. Callers that notify the parent inside a loop
// ask again on each round, because the parent may delete items in its handler.
int Count(HWND view, const ListViewState& state) {
    return OwnerData(view) ? state.ownerCount : static_cast<int>(state.items.size());
}

// Tall enough for the text and for the check box with 2 pixels above and below it: a 16-pixel line
// gives 20, while a 12-pixel line gives 17 rather than 16.
int RowHeight(HWND view, const ListViewState& state) {
    return std::max(kCheckSize + 4, LineHeight(view, state.font) + 4);
}
// Zero outside report mode, so the layout code can subtract it without looking at the mode.
int HeaderHeight(HWND view, const ListViewState& state) {
    return (Style(view) & LVS_TYPEMASK) == LVS_REPORT ? LineHeight(view, state.font) + 7 : 0;
}

// For items the view holds itself, `index` is not checked and must be valid.
UINT StateOfItem(const ListViewState& state, HWND view, int index) {
    if (OwnerData(view)) {
        return static_cast<size_t>(index) < state.ownerStates.size()
                   ? state.ownerStates[static_cast<size_t>(index)]
                   : 0;
    }
    return state.items[static_cast<size_t>(index)].state;
}
// Writes the state without asking or telling the parent; ChangeState is the route that does both.
// The vector for owner data grows on demand, with the new entries in between at 0.
void StoreState(ListViewState& state, HWND view, int index, UINT value) {
    if (OwnerData(view)) {
        if (state.ownerStates.size() <= static_cast<size_t>(index)) {
            state.ownerStates.resize(static_cast<size_t>(index) + 1);
        }
        state.ownerStates[static_cast<size_t>(index)] = value;
    } else {
        state.items[static_cast<size_t>(index)].state = value;
    }
}

// The text of an item (sub-item 0) or sub-item, asked of the parent for owner data and callbacks.
std::u16string TextOf(HWND view, ListViewState& state, int index, int subItem) {
    if (!OwnerData(view)) {
        const ListViewItem& item = state.items[static_cast<size_t>(index)];
        if (!item.callback || subItem > 0) {
            return static_cast<size_t>(subItem) < item.texts.size() ? item.texts[static_cast<size_t>(subItem)]
                                                                    : std::u16string();
        }
    }
    // The parent may fill this buffer or point pszText at a string of its own, so the result is
    // read through info.item.pszText, not from the buffer. It starts zeroed, so a parent that
    // doesn't answer yields an empty text.
    char16_t buffer[260] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    NotifyParent(view, LVN_GETDISPINFOW, &info);
    if (!info.item.pszText) {
        return {};
    }
    // Ends the text even if the parent filled all 260 characters. It has no bearing on a string of
    // the parent's own, which must be terminated already.
    buffer[259] = u'\0';
    return info.item.pszText;
}

RECT ClientOf(HWND view) {
    RECT client{};
    GetClientRect(view, &client);
    return client;
}
// The order of the columns doesn't matter here, so the header needn't be asked.
int TotalWidth(const ListViewState& state) {
    int width = 0;
    for (const Column& column : state.columns) {
        width += column.width;
    }
    return width;
}
// Report mode: the whole rows below the header; list mode: the items of a column.
int RowsPerPage(HWND view, const ListViewState& state) {
    // A row cut off at the bottom isn't counted: 205 pixels less a 20-pixel header leave 185,
    // which holds 9 rows of 20. The lower bound of 1 matters beyond scrolling, because ItemRect
    // and EnsureVisible divide by this value even when the window has no height yet.
    return std::max(1, static_cast<int>(ClientOf(view).bottom - HeaderHeight(view, state)) /
                           RowHeight(view, state));
}
// List mode: the whole columns the client area holds.
int ColumnsPerPage(HWND view) {
    // At 300 pixels wide this is 2, the half-shown third column left out. A narrow window still
    // counts as one, so that a page always moves.
    return std::max(1, static_cast<int>(ClientOf(view).right) / kListColumn);
}
int IconsPerRow(HWND view) {
    // At least 1, since the layout divides by it; a cell wider than the window is cut off rather
    // than dropped.
    return std::max(1, static_cast<int>(ClientOf(view).right) / kIconCell);
}
// The 32-pixel picture and room for two text rows below it: with rows of 20 this is 72.
int IconRowHeight(HWND view, const ListViewState& state) {
    return 32 + 2 * RowHeight(view, state);
}

// Where each column begins within a row, by column: in the header's order (which
// LVS_EX_HEADERDRAGDROP lets the user change), else side by side.
std::vector<int> ColumnLefts(const ListViewState& state) {
    // The order starts as 0, 1, 2 and so on, which is what stands when there is no header to
    // overwrite it.
    std::vector<int> order(state.columns.size());
    for (size_t at = 0; at < order.size(); ++at) {
        order[at] = static_cast<int>(at);
    }
    if (state.header && !order.empty()) {
        SendMessageW(state.header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    }
    // The result is indexed by column, not by place on the screen. With widths 60, 100 and 40 and
    // the order 2, 0, 1, column 2 begins at 0, column 0 at 40 and column 1 at 100.
    std::vector<int> lefts(state.columns.size());
    int left = 0;
    for (int column : order) {
        // The order comes from another window, so an index outside the view's own columns is
        // passed over instead of being written to.
        if (column >= 0 && static_cast<size_t>(column) < lefts.size()) {
            lefts[static_cast<size_t>(column)] = left;
            left += state.columns[static_cast<size_t>(column)].width;
        }
    }
    return lefts;
}
// Report mode: the room of the item's own column (its check box, picture and label) in its row.
RECT FirstCell(HWND view, const ListViewState& state, const RECT& row, const std::vector<int>& lefts) {
    // In the other modes the item has its cell to itself, and a report without columns has no
    // lefts[0] to read, so the whole row is returned.
    if ((Style(view) & LVS_TYPEMASK) != LVS_REPORT || state.columns.empty()) {
        return row;
    }
    // `lefts` counts from the start of the row, and row.left already holds the horizontal scroll,
    // so the sum is in client coordinates.
    return RECT{row.left + lefts[0], row.top, row.left + lefts[0] + state.columns[0].width, row.bottom};
}

// The bounds of an item as it is scrolled: its row in report mode, its cell in the others.
RECT ItemRect(HWND view, const ListViewState& state, int index) {
    const int height = RowHeight(view, state);
    switch (Style(view) & LVS_TYPEMASK) {
    case LVS_REPORT: {
        // With a 20-pixel header, rows of 20 and `top` at 5, item 7 begins at 20 + 2 * 20 = 60. An
        // item above `top` comes out behind the header or at negative positions.
        const int top = HeaderHeight(view, state) + (index - state.top) * height;
        // At least one pixel wide, so the row isn't an empty rectangle when there are no columns.
        return RECT{-state.left, top, std::max(TotalWidth(state), 1) - state.left, top + height};
    }
    case LVS_LIST: {
        // Items run down a column and then on to the next. With 9 to a column, rows of 20 and
        // `left` at 1, item 20 is in column 2 at place 2, so x is (2 - 1) * 120 = 120 and y is 40.
        const int perColumn = RowsPerPage(view, state);
        const int x = (index / perColumn - state.left) * kListColumn;
        const int y = (index % perColumn) * height;
        return RECT{x, y, x + kListColumn, y + height};
    }
    default: {
        // Items run across and then down, scrolled by pixels. With 4 to a row, rows of 72 and
        // `top` at 50, item 9 is third from the top and second from the left: x is 75 and y is 2 *
        // 72 - 50 = 94.
        const int perRow = IconsPerRow(view);
        const int x = (index % perRow) * kIconCell;
        const int y = (index / perRow) * IconRowHeight(view, state) - state.top;
        return RECT{x, y, x + kIconCell, y + IconRowHeight(view, state)};
    }
    }
}

// The items that may lie in the client area as it is scrolled, [first, last): a paint or a hit
// test looks at these only, so a list of owner data with many items costs no more than a short one.
std::pair<int, int> ItemsInView(HWND view, const ListViewState& state) {
    // The range may be too wide but must not be too narrow: an item left out is neither painted
    // nor found by a click. The callers test the exact bounds of the items they get.
    const RECT client = ClientOf(view);
    const int count = Count(view, state);
    int first = 0;
    int last = count;
    switch (Style(view) & LVS_TYPEMASK) {
    case LVS_REPORT:
        first = state.top;
        // RowsPerPage leaves out a row that shows only in part; the extra 2 cover that row and one
        // more.
        last = state.top + RowsPerPage(view, state) + 2;
        break;
    case LVS_LIST: {
        const int perColumn = RowsPerPage(view, state);
        first = state.left * perColumn;
        // The same margin in columns, turned into items by the length of a column.
        last = first + (ColumnsPerPage(view) + 2) * perColumn;
        break;
    }
    default: {
        const int perRow = IconsPerRow(view);
        const int rowHeight = std::max(1, IconRowHeight(view, state));
        // Whole rows above the scroll position are skipped. With 4 to a row, rows of 72, `top` at
        // 50 and a height of 300, the range starts at 0 and ends at 350 / 72 * 4 + 8 = 24.
        first = state.top / rowHeight * perRow;
        last = (state.top + static_cast<int>(client.bottom)) / rowHeight * perRow + 2 * perRow;
        break;
    }
    }
    // `first` is clamped too, because the scroll position can still point past the end after items
    // went away and before the bars were fitted again.
    return {std::clamp(first, 0, count), std::clamp(last, 0, count)};
}

// Shows the bars the content needs (none with LVS_NOSCROLL) and keeps the scroll position within
// them; the header follows the horizontal position.
void UpdateBars(HWND view, ListViewState& state) {
    if (state.fitting) {
        return;
    }
    state.fitting = true;
    const int count = Count(view, state);
    const bool scrolls = !(Style(view) & LVS_NOSCROLL);
    // A bar that comes or goes changes the room the other has; three passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        // Noted before fitting, so that the end of the pass can tell whether a bar appeared or
        // vanished; only then were the page sizes measured on a client area that no longer holds.
        const DWORD before = Style(view) & (WS_VSCROLL | WS_HSCROLL);
        const RECT client = ClientOf(view);
        int rows = 0;
        int rowPage = 1;
        int columns = 0;
        int columnPage = 1;
        switch (Style(view) & LVS_TYPEMASK) {
        case LVS_REPORT:
            // The vertical range counts rows here, while the horizontal one counts pixels;
            // state.top and state.left are kept in the same units.
            rows = count;
            rowPage = RowsPerPage(view, state);
            columns = TotalWidth(state);
            columnPage = client.right;
            break;
        case LVS_LIST:
            // Rounded up, so a column filled in part still counts: 20 items at 9 to a column give
            // 28 / 9 = 3.
            columns = (count + RowsPerPage(view, state) - 1) / RowsPerPage(view, state);
            columnPage = ColumnsPerPage(view);
            break;
        default:
            // The rows rounded up, then turned into pixels: 10 items at 4 to a row are 3 rows, 216
            // pixels at 72 each. `columns` stays 0, so icons don't scroll sideways.
            rows = (count + IconsPerRow(view) - 1) / IconsPerRow(view) * IconRowHeight(view, state);
            rowPage = client.bottom;
            break;
        }
        state.top = FitScrollBar(view, SB_VERT, scrolls ? rows : 0, rowPage, state.top);
        state.left = FitScrollBar(view, SB_HORZ, scrolls ? columns : 0, columnPage, state.left);
        if ((Style(view) & (WS_VSCROLL | WS_HSCROLL)) == before) {
            break;
        }
    }
    state.fitting = false;
    if (state.header) {
        const RECT client = ClientOf(view);
        // Moved left by the scroll and widened by the same amount, so its right end stays at the
        // edge of the client area: scrolled 50 pixels in a 300-pixel view, it lies at -50 and is
        // 350 wide.
        MoveWindow(state.header, -state.left, 0, client.right + state.left, HeaderHeight(view, state), TRUE);
    }
}

// The position asked for may lie outside the range. It is stored first, UpdateBars replaces it
// with the fitted one, and the view is redrawn only if the result differs from the old position.
// Scrolling past an end therefore costs no repaint.
void ScrollTo(HWND view, ListViewState& state, int top, int left) {
    const int oldTop = state.top;
    const int oldLeft = state.left;
    state.top = top;
    state.left = left;
    UpdateBars(view, state);
    if (state.top != oldTop || state.left != oldLeft) {
        InvalidateRect(view, nullptr, TRUE);
    }
}

// Scrolls the least that shows the item whole (or, `partial`, any of it).
void EnsureVisible(HWND view, ListViewState& state, int index, bool partial) {
    if (index < 0 || index >= Count(view, state)) {
        return;
    }
    // Works in whatever unit the caller scrolls by. An item before the page is brought to its
    // start, one past it to its end: with 9 rows from 0 on, index 12 gives 12 + 1 - 9 = 4, so rows
    // 4 to 12 show. With `partly`, one unit of the item inside the page is enough to leave the
    // position alone.
    auto into = [](int at, int size, int first, int page, bool partly) {
        if (at + (partly ? size - 1 : 0) < first) {
            return at;
        }
        if (at + (partly ? 0 : size - 1) >= first + page) {
            return at + size - page;
        }
        return first;
    };
    switch (Style(view) & LVS_TYPEMASK) {
    case LVS_REPORT:
        // A row is one unit, and for a size of 1 the whole and the partial test are the same, so
        // `partial` isn't passed on here or in list mode.
        ScrollTo(view, state, into(index, 1, state.top, RowsPerPage(view, state), false), state.left);
        break;
    case LVS_LIST:
        ScrollTo(view, state, state.top,
                 into(index / RowsPerPage(view, state), 1, state.left, ColumnsPerPage(view), false));
        break;
    default: {
        // Here the unit is a pixel and the item is a whole icon row high. At a scroll of 50, the
        // first row of 72 still shows 22 pixels: `partial` leaves it so, while otherwise the view
        // scrolls to 0.
        const int height = IconRowHeight(view, state);
        ScrollTo(view, state,
                 into(index / IconsPerRow(view) * height, height, state.top, ClientOf(view).bottom, partial),
                 state.left);
        break;
    }
    }
}

// WM_VSCROLL, WM_HSCROLL and the wheel: report rows and pixels, list columns, icon pixels.
void Scroll(HWND view, ListViewState& state, int bar, WPARAM request) {
    // Line and page must be in the unit UpdateBars gave the bar: rows or pixels vertically, list
    // columns or pixels horizontally.
    const DWORD mode = Style(view) & LVS_TYPEMASK;
    const RECT client = ClientOf(view);
    int line = 1;
    int page = 1;
    if (bar == SB_VERT) {
        line = mode == LVS_REPORT ? 1 : RowHeight(view, state);
        page = mode == LVS_REPORT ? RowsPerPage(view, state) : client.bottom;
    } else {
        line = mode == LVS_LIST ? 1 : RowHeight(view, state);
        page = mode == LVS_LIST ? ColumnsPerPage(view) : client.right;
    }
    const int to = ScrollRequest(view, bar, request, line, page);
    // A line or page up from near the start can give a negative position, which is taken as 0. For
    // other requests a negative result means there is nothing to scroll to. The horizontal bar's
    // SB_LINELEFT and SB_PAGELEFT have the same values as the two named here.
    if (to >= 0 || LOWORD(request) == SB_LINEUP || LOWORD(request) == SB_PAGEUP) {
        ScrollTo(view, state, bar == SB_VERT ? std::max(0, to) : state.top,
                 bar == SB_HORZ ? std::max(0, to) : state.left);
    }
}

// Where a client point falls: the item and the part of it.
LVHITTESTINFO HitTest(HWND view, const ListViewState& state, POINT point) {
    // A miss keeps the item at -1, and the callers go by that. The header's strip counts as a
    // miss, which matters because rows scrolled up have bounds that reach under it.
    LVHITTESTINFO hit{point, LVHT_NOWHERE, -1, 0};
    if (point.y < HeaderHeight(view, state)) {
        return hit;
    }
    const std::vector<int> lefts = ColumnLefts(state);
    const auto [firstInView, lastInView] = ItemsInView(view, state);
    for (int index = firstInView; index < lastInView; ++index) {
        const RECT bounds = ItemRect(view, state, index);
        if (!PtInRect(&bounds, point)) {
            continue;
        }
        hit.iItem = index;
        const bool checks = (state.extended & LVS_EX_CHECKBOXES) != 0;
        const RECT first = FirstCell(view, state, bounds, lefts);
        // Measured from the item's own cell, not from the row, so the box is still found where it
        // is drawn after the user has moved the first column elsewhere.
        if (checks && point.x >= first.left && point.x < first.left + kCheckSize + 4) {
            hit.flags = LVHT_ONITEMSTATEICON;
        } else {
            hit.flags = LVHT_ONITEMLABEL;
        }
        // `lefts` follows the header's order, so the column under the point is sought by its
        // range. A point in none of them keeps sub-item 0.
        for (size_t column = 0; column < state.columns.size(); ++column) {
            const int left = bounds.left + lefts[column];
            if (point.x >= left && point.x < left + state.columns[column].width) {
                hit.iSubItem = static_cast<int>(column);
            }
        }
        return hit;
    }
    return hit;
}

// Changes an item's state after asking the parent (LVN_ITEMCHANGING, a nonzero answer vetoes); TRUE
// when the item holds the new state afterwards.
bool ChangeState(HWND view, ListViewState& state, int index, UINT value, UINT mask, POINT where = {-1, -1}) {
    const UINT old = StateOfItem(state, view, index);
    // Bits outside the mask keep their old value: a selected and focused item given value 0 with
    // the mask LVIS_SELECTED stays focused.
    const UINT wanted = (old & ~mask) | (value & mask);
    // Nothing is sent for a state the item already has, so callers may set states freely without
    // flooding the parent.
    if (wanted == old) {
        return true;
    }
    NMLISTVIEW change{};
    change.iItem = index;
    change.uNewState = wanted;
    change.uOldState = old;
    change.uChanged = LVIF_STATE;
    change.ptAction = where;
    change.lParam = OwnerData(view) ? 0 : state.items[static_cast<size_t>(index)].data;
    if (NotifyParent(view, LVN_ITEMCHANGING, &change) != 0) {
        return false;
    }
    // The parent may have deleted items while it was asked, so the index is checked again before
    // the state is written.
    if (index >= Count(view, state)) {
        return false;
    }
    // Stored before LVN_ITEMCHANGED goes out, so a parent that queries the item in its handler
    // sees the new state.
    StoreState(state, view, index, wanted);
    // Gaining the bit moves state.focused; losing it leaves the index as it is, and the arrow keys
    // go on from there.
    if (wanted & LVIS_FOCUSED) {
        state.focused = index;
    }
    NotifyParent(view, LVN_ITEMCHANGED, &change);
    InvalidateRect(view, nullptr, TRUE);
    return true;
}

// LVM_SETITEMSTATE's item -1 means every item.
void SetStates(HWND view, ListViewState& state, int index, UINT value, UINT mask) {
    if (index >= 0) {
        ChangeState(view, state, index, value, mask);
        return;
    }
    // The parent is asked for each item on its own, so a veto keeps one item as it was and the
    // rest still change.
    for (int each = 0; each < Count(view, state); ++each) {
        ChangeState(view, state, each, value, mask);
    }
}

// A user's click or key selecting `index` alone (and focusing it).
void SelectOnly(HWND view, ListViewState& state, int index, POINT where) {
    // The others are cleared before the item is selected. Items with neither bit are passed over,
    // and with an index of -1, a click on empty room, everything is cleared. The parent may veto
    // any single change, so an item can stay selected besides the new one.
    for (int each = 0; each < Count(view, state); ++each) {
        if (each != index && (StateOfItem(state, view, each) & (LVIS_SELECTED | LVIS_FOCUSED))) {
            ChangeState(view, state, each, 0, LVIS_SELECTED | LVIS_FOCUSED, where);
        }
    }
    if (index >= 0) {
        ChangeState(view, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, where);
        state.anchor = index;
    }
}

// A user's Shift+click or Shift+key: the items from the anchor to `index` selected (the others
// cleared unless `keep`, Control held), `index` focused; the anchor stays.
void SelectRange(HWND view, ListViewState& state, int index, bool keep, POINT where) {
    // Without a usable anchor, the range is the one item itself, which then becomes the anchor for
    // the next Shift click.
    const int anchor = state.anchor >= 0 && state.anchor < Count(view, state) ? state.anchor : index;
    const int first = std::min(anchor, index);
    const int last = std::max(anchor, index);
    for (int each = 0; each < Count(view, state); ++each) {
        const UINT held = StateOfItem(state, view, each);
        // Both bits go in one change, so the parent hears of a dropped item once. The second
        // branch takes the focus from an item that keeps its selection. With the anchor at 3,
        // items 1 to 3 selected and a click on 6, items 1 and 2 are cleared here and 4 to 6 added
        // below.
        if ((each < first || each > last) && !keep && (held & LVIS_SELECTED)) {
            ChangeState(view, state, each, 0, LVIS_SELECTED | LVIS_FOCUSED, where);
        } else if (each != index && (held & LVIS_FOCUSED)) {
            ChangeState(view, state, each, 0, LVIS_FOCUSED, where);
        }
    }
    // The count is asked again because the clearing above, as well as this loop, may lead the
    // parent to delete items.
    for (int each = first; each <= last && each < Count(view, state); ++each) {
        const UINT focus = each == index ? static_cast<UINT>(LVIS_FOCUSED) : 0u;
        ChangeState(view, state, each, LVIS_SELECTED | focus, LVIS_SELECTED | focus, where);
    }
    state.anchor = anchor;
}

// The box is centred in the height of the row: in a row of 20 from 60 on, it starts at 60 + 7 / 2
// = 63.
void PaintCheck(HDC dc, const RECT& row, UINT itemState) {
    const int top = row.top + (row.bottom - row.top - kCheckSize) / 2;
    RECT box{row.left + 2, top, row.left + 2 + kCheckSize, top + kCheckSize};
    // DrawEdge with BF_ADJUST shrinks its rectangle to the inside of the border. A copy is used,
    // so the fill spares the border while the tick is still placed by the full box.
    RECT edge = box;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillSolid(dc, edge, GetSysColor(COLOR_WINDOW));
    // Anything but state image 2, including no image at all, shows as an empty box.
    if ((itemState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)) {
        DrawCheckMark(dc, box, GetSysColor(COLOR_WINDOWTEXT));
    }
}

// NM_CUSTOMDRAW at `stage`; the parent's answer, `draw` holding the colours it chose.
LRESULT CustomDraw(HWND view, HDC dc, DWORD stage, const RECT& rect, int index, UINT itemState, LPARAM data,
                   NMLVCUSTOMDRAW& draw, int subItem = 0) {
    // Reset for each call, so colours the parent chose for one item or cell don't carry over to
    // the next.
    draw = NMLVCUSTOMDRAW{};
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = rect;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index < 0 ? 0 : index);
    draw.nmcd.uItemState = itemState;
    draw.nmcd.lItemlParam = data;
    // The system colours go in as defaults. The paint later compares clrTextBk with COLOR_WINDOW
    // to see whether the parent chose a background, so the two places must use the same colour.
    draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
    draw.clrTextBk = GetSysColor(COLOR_WINDOW);
    draw.iSubItem = subItem;
    return NotifyParent(view, NM_CUSTOMDRAW, &draw);
}

// Paints in stages that the parent's answers unlock: the answer for the whole view decides whether
// it is asked about items, and the answer for an item whether it is asked about cells. Within an
// item, backgrounds are filled before the text over them is drawn.
void PaintListView(HWND view, ListViewState& state, HDC dc) {
    RECT client{};
    GetClientRect(view, &client);
    FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    NMLVCUSTOMDRAW draw{};
    const LRESULT whole = CustomDraw(view, dc, CDDS_PREPAINT, client, -1, 0, 0, draw);
    if (whole & CDRF_SKIPDEFAULT) {
        return;
    }
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    const DWORD style = Style(view);
    const bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
    const bool icons = (style & LVS_TYPEMASK) == LVS_ICON;
    const bool checks = (state.extended & LVS_EX_CHECKBOXES) != 0;
    const bool focused = GetFocus() == view;
    const std::vector<int> lefts = ColumnLefts(state);
    const auto [firstInView, lastInView] = ItemsInView(view, state);
    for (int index = firstInView; index < lastInView; ++index) {
        const RECT bounds = ItemRect(view, state, index);
        // ItemsInView hands out a margin of items beyond the edges; those that don't touch the
        // visible room are dropped here, before the parent is asked about them.
        if (bounds.top >= client.bottom || bounds.left >= client.right ||
            bounds.bottom <= HeaderHeight(view, state) || bounds.right <= 0) {
            continue;
        }
        const UINT itemState = StateOfItem(state, view, index);
        // Decides only how the item looks. Without the focus or LVS_SHOWSELALWAYS it is drawn as
        // unselected, though its state still says selected.
        const bool selected = (itemState & LVIS_SELECTED) && (focused || (style & LVS_SHOWSELALWAYS));
        LRESULT answer = CDRF_DODEFAULT;
        COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        const LPARAM data = OwnerData(view) ? 0 : state.items[static_cast<size_t>(index)].data;
        const UINT drawState = (selected ? CDIS_SELECTED : 0u) | (index == state.focused ? CDIS_FOCUS : 0u);
        if (whole & CDRF_NOTIFYITEMDRAW) {
            answer = CustomDraw(view, dc, CDDS_ITEMPREPAINT, bounds, index, drawState, data, draw);
            // The item is left to the parent altogether, its check box, picture and post-paint
            // notice included.
            if (answer & CDRF_SKIPDEFAULT) {
                continue;
            }
            // A selected item keeps the system's highlight colours, whatever the parent put in the
            // record.
            if (!selected) {
                ink = draw.clrText;
                if (draw.clrTextBk != GetSysColor(COLOR_WINDOW) && draw.clrTextBk != kDefaultColour) {
                    FillSolid(dc, bounds, draw.clrTextBk);
                }
            }
        }
        const RECT first = FirstCell(view, state, bounds, lefts);
        // With check boxes the label begins 17 + 2 = 19 pixels into the cell, otherwise 2.
        // BeginLabelEdit adds the same amount to place its edit.
        const int labelLeft = first.left + (checks ? kCheckSize + 4 : 0) + 2;
        if (checks) {
            PaintCheck(dc, first, itemState);
        }
        const std::u16string text = TextOf(view, state, index, 0);
        RECT label{labelLeft, bounds.top, bounds.right, bounds.bottom};
        UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (icons) {
            RECT icon{bounds.left + (kIconCell - 32) / 2, bounds.top + 2, bounds.left + (kIconCell + 32) / 2,
                      bounds.top + 34};
            const int image = OwnerData(view) ? -1 : state.items[static_cast<size_t>(index)].image;
            if (state.normalImages && image >= 0) {
                int cx = 32;
                int cy = 32;
                // The list's own picture size replaces the 32 assumed above, so smaller or larger
                // pictures are centred in the cell as well. LVIS_OVERLAYMASK covers the same bits
                // as ILD_OVERLAYMASK, which is why the item's state can go straight into the
                // drawing flags.
                ImageList_GetIconSize(state.normalImages, &cx, &cy);
                ImageList_Draw(state.normalImages, image, dc, bounds.left + (kIconCell - cx) / 2,
                               bounds.top + 2,
                               (selected ? ILD_SELECTED : ILD_TRANSPARENT) | (itemState & LVIS_OVERLAYMASK));
            } else {
                // An item without a picture shows a raised square of the same size, which keeps
                // the labels on one line.
                DrawEdge(dc, &icon, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
            }
            // The label gets what is left of the cell below the picture, from 2 + 32 + 2 = 36
            // pixels down, over its full width.
            label = RECT{bounds.left, icon.bottom + 2, bounds.right, bounds.bottom};
            format = DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        } else {
            const int image = OwnerData(view) ? -1 : state.items[static_cast<size_t>(index)].image;
            if (state.smallImages) {
                // The picture's room is kept whether the item has one or not.
                int cx = 16;
                int cy = 16;
                ImageList_GetIconSize(state.smallImages, &cx, &cy);
                ImageList_Draw(state.smallImages, image, dc, label.left,
                               bounds.top + (bounds.bottom - bounds.top - cy) / 2,
                               (selected ? ILD_SELECTED : ILD_TRANSPARENT) | (itemState & LVIS_OVERLAYMASK));
                label.left += cx + 2;
            }
        }
        if (report) {
            // The label ends with its own column here, so a long text gets an ellipsis instead of
            // running into the next one.
            label.right = first.right;
        }
        RECT highlight = label;
        RECT before{}; // full-row selection: the columns moved before the item's own
        if (report && (state.extended & LVS_EX_FULLROWSELECT)) {
            // The whole row but the item's check box and picture.
            highlight.right = bounds.right;
            // If the user moved other columns in front of the item's own, they form a second
            // stretch to highlight, from the start of the row to the own cell. With the own column
            // first it is empty, and the tests on its width skip it.
            before = RECT{bounds.left, bounds.top, first.left, bounds.bottom};
        }
        if (selected) {
            FillSolid(dc, highlight, GetSysColor(COLOR_HIGHLIGHT));
            if (before.right > before.left) {
                FillSolid(dc, before, GetSysColor(COLOR_HIGHLIGHT));
            }
        }
        // In report mode, CDRF_NOTIFYSUBITEMDRAW asks the parent about each column's cell: its colours,
        // or CDRF_SKIPDEFAULT to leave the cell to it.
        const bool perCell = report && (answer & CDRF_NOTIFYSUBITEMDRAW);
        // Gives the cell's ink and says whether the view should draw its text. It must run before
        // that text is drawn, as it may fill the background. A highlighted cell ignores the
        // parent's colours, as a selected item does above.
        auto cellColours = [&](int column, const RECT& cell, COLORREF& cellInk) {
            if (!perCell) {
                return true;
            }
            const LRESULT cellAnswer = CustomDraw(view, dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell, index,
                                                  drawState, data, draw, column);
            if (cellAnswer & CDRF_SKIPDEFAULT) {
                return false;
            }
            // Without full-row selection just column 0 is highlighted, so the other cells of a
            // selected item still take the parent's colours.
            const bool highlighted = selected && (column == 0 || (state.extended & LVS_EX_FULLROWSELECT));
            if (!highlighted) {
                cellInk = draw.clrText;
                if (draw.clrTextBk != GetSysColor(COLOR_WINDOW) && draw.clrTextBk != kDefaultColour) {
                    FillSolid(dc, cell, draw.clrTextBk);
                }
            }
            return true;
        };
        RECT textRect = label;
        textRect.left += 2;
        if (cellColours(0, label, ink)) {
            SetTextColor(dc, ink);
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
        }
        if (report) {
            const bool fullRow = (state.extended & LVS_EX_FULLROWSELECT) && selected;
            // The ink of a selected item is meant for the highlight behind its label. Sub-items
            // lie on the plain background unless the full row is selected, so they fall back to
            // the window text colour there.
            const COLORREF subInk =
                fullRow ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (selected ? GetSysColor(COLOR_WINDOWTEXT) : ink);
            for (size_t column = 1; column < state.columns.size(); ++column) {
                const int left = bounds.left + lefts[column];
                const std::u16string sub = TextOf(view, state, index, static_cast<int>(column));
                const RECT cellBounds{left, bounds.top, left + state.columns[column].width, bounds.bottom};
                COLORREF cellInk = subInk;
                if (cellColours(static_cast<int>(column), cellBounds, cellInk)) {
                    // The text is inset by 6 pixels on the left and 2 on the right; FittingWidth
                    // allows 10 for this.
                    RECT cell{left + 6, bounds.top, left + state.columns[column].width - 2, bounds.bottom};
                    SetTextColor(dc, cellInk);
                    DrawTextW(dc, sub.c_str(), static_cast<int>(sub.size()), &cell, format);
                }
            }
        }
        if (focused && index == state.focused) {
            RECT focus = highlight;
            if (before.right > before.left) {
                focus.left = before.left;
            }
            DrawFocusRect(dc, &focus);
        }
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            CustomDraw(view, dc, CDDS_ITEMPOSTPAINT, bounds, index, drawState, data, draw);
        }
    }
    // The font taken over at the start goes back before the parent gets the device context for its
    // own last drawing.
    Select(dc, old);
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        CustomDraw(view, dc, CDDS_POSTPAINT, client, -1, 0, 0, draw);
    }
}

// Asks the parent (LVN_BEGINLABELEDITW, nonzero vetoes) and puts an edit over the item's label.
HWND BeginLabelEdit(HWND view, ListViewState& state, int index) {
    // One edit runs at a time: while `state.edit` is set, a further request is refused.
    if (index < 0 || index >= Count(view, state) || state.edit) {
        return HWND();
    }
    std::u16string text = TextOf(view, state, index, 0);
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = index;
    info.item.state = StateOfItem(state, view, index);
    info.item.lParam = OwnerData(view) ? 0 : state.items[static_cast<size_t>(index)].data;
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    // The count is checked again, as the parent may have removed items while it was asked.
    if (NotifyParent(view, LVN_BEGINLABELEDITW, &info) != 0 || index >= Count(view, state)) {
        return HWND();
    }
    // Scrolling must come before the rectangle is worked out, since ItemRect depends on the scroll
    // position.
    EnsureVisible(view, state, index, false);
    RECT label = FirstCell(view, state, ItemRect(view, state, index), ColumnLefts(state));
    label.left += ((state.extended & LVS_EX_CHECKBOXES) ? kCheckSize + 4 : 0) + 2;
    state.edit = CreateLabelEdit(view, text, label, state.font);
    state.editing = state.edit ? index : -1;
    return state.edit;
}

// Ends the edit: LVN_ENDLABELEDITW with the text (or none when cancelled); a TRUE answer takes it.
void EndLabelEdit(HWND view, ListViewState& state, bool keep) {
    if (!state.edit) {
        return;
    }
    const HWND edit = state.edit;
    const int index = state.editing;
    // Cleared before the parent is told and the edit destroyed. Either step can lead back into
    // this method, for instance as the edit loses the focus, and the second call then stops at the
    // check above instead of ending the same edit twice.
    state.edit = HWND();
    state.editing = -1;
    std::u16string text = WindowText(edit);
    if (index >= 0 && index < Count(view, state)) {
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = index;
        info.item.lParam = OwnerData(view) ? 0 : state.items[static_cast<size_t>(index)].data;
        // A null text tells the parent that the edit was cancelled; its answer then changes
        // nothing.
        info.item.pszText = keep ? text.data() : nullptr;
        info.item.cchTextMax = keep ? static_cast<int>(text.size() + 1) : 0;
        // With owner data the view has no text to change, so the parent must store the new one
        // itself. The count is checked once more because the handler may have deleted the item.
        if (NotifyParent(view, LVN_ENDLABELEDITW, &info) != 0 && keep && !OwnerData(view) &&
            index < Count(view, state)) {
            ListViewItem& item = state.items[static_cast<size_t>(index)];
            item.texts[0] = text;
            // The typed text is held here from now on, so the parent is no longer asked for it.
            item.callback = false;
        }
    }
    // The view takes the focus back while the edit still exists, so the keys keep working in the
    // list. If the user has moved on to another window, the focus stays there.
    if (GetFocus() == edit) {
        SetFocus(view);
    }
    DestroyWindow(edit);
    InvalidateRect(view, nullptr, TRUE);
}

// The width that shows a column's widest text whole (and, `title`, its title too).
int FittingWidth(HWND view, ListViewState& state, int column, bool title) {
    HDC dc = GetDC(view);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    auto measure = [&](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // The 12 pixels leave the title some room in the header. Without `title` the column goes by
    // its items alone.
    int widest = title ? measure(state.columns[static_cast<size_t>(column)].text) + 12 : 0;
    // The first column holds the check box and the small picture before the label.
    int lead = 10;
    if (column == 0) {
        // The lead must cover what the paint puts before the label. With check boxes and 16-pixel
        // pictures it is 10 + 17 + 18 = 45, so an 80-pixel text asks for 125.
        lead += (state.extended & LVS_EX_CHECKBOXES) ? kCheckSize + 4 : 0;
        int cx = 0;
        int cy = 0;
        if (state.smallImages && ImageList_GetIconSize(state.smallImages, &cx, &cy)) {
            lead += cx + 2;
        }
    }
    // This reads the text of every item, not just those in view. For owner data each one is a
    // request to the parent, so the cost grows with the count.
    for (int index = 0; index < Count(view, state); ++index) {
        widest = std::max(widest, measure(TextOf(view, state, index, column)) + lead);
    }
    // The old font must be selected again before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(view, dc);
    return widest;
}

// A column's new width, told to the header unless it came from there.
BOOL SetColumnWidth(HWND view, ListViewState& state, int column, int width, bool tellHeader) {
    // When the header accepts the width, its HDN_ITEMCHANGEDW comes back through WM_NOTIFY, which
    // calls this method with `tellHeader` false. That flag is what stops the two from telling each
    // other for ever.
    if (tellHeader && state.header) {
        // The header asks the parent first (HDN_ITEMCHANGINGW); a refusal keeps both as they are.
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = std::max(0, width);
        if (!SendMessageW(state.header, HDM_SETITEMW, static_cast<WPARAM>(column),
                          reinterpret_cast<LPARAM>(&item))) {
            return FALSE;
        }
    }
    if (static_cast<size_t>(column) >= state.columns.size()) {
        return FALSE;
    }
    // A negative width becomes 0, the same value the header was sent.
    state.columns[static_cast<size_t>(column)].width = std::max(0, width);
    UpdateBars(view, state);
    InvalidateRect(view, nullptr, TRUE);
    return TRUE;
}

// Returns the place the item took, or -1 for owner data and for a sub-item. The scroll bars are
// left to the caller, which runs UpdateBars afterwards.
int Insert(HWND view, ListViewState& state, const LVITEMW& given) {
    if (OwnerData(view) || given.iSubItem != 0) {
        return -1;
    }
    ListViewItem item;
    item.texts.resize(std::max<size_t>(1, state.columns.size()));
    if (given.mask & LVIF_TEXT) {
        // LPSTR_TEXTCALLBACKW is a marker and not a string, so it must be recognised before the
        // pointer is read.
        if (given.pszText == LPSTR_TEXTCALLBACKW) {
            item.callback = true;
        } else if (given.pszText) {
            item.texts[0] = given.pszText;
        }
    }
    if (given.mask & LVIF_PARAM) {
        item.data = given.lParam;
    }
    if (given.mask & LVIF_IMAGE) {
        item.image = given.iImage;
    }
    if (given.mask & LVIF_STATE) {
        // Only the bits named in stateMask are taken.
        item.state = given.state & given.stateMask;
    }
    // With check boxes on, an item that brings no state image starts unticked.
    if ((state.extended & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) {
        item.state |= INDEXTOSTATEIMAGEMASK(1);
    }
    // An index past the end appends: 99 in a list of three gives 3, and that is what the caller
    // gets back.
    const int at = std::clamp(given.iItem, 0, static_cast<int>(state.items.size()));
    state.items.insert(state.items.begin() + at, item);
    // The focused item has moved down by one, and its index goes with it.
    if (state.focused >= at) {
        ++state.focused;
    }
    InvalidateRect(view, nullptr, TRUE);
    return at;
}

LRESULT ListViewProcedure(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ListViewState>(view);
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling. Past this check, the cases below may use `state` without testing it.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(view, message, wParam, lParam);
    }
    // Taken once on entry, and `valid` goes by it. After a notification the parent may have
    // changed the number of items, so code that goes on with an index then needs Count again.
    const int count = state ? Count(view, *state) : 0;
    auto valid = [&](int index) { return index >= 0 && index < count; };
    switch (message) {
    case WM_NCCREATE:
        AttachState<ListViewState>(view);
        return DefWindowProcW(view, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<ListViewState>(view);
        return DefWindowProcW(view, message, wParam, lParam);
    case WM_CREATE:
        // Created with the view and only in report mode. In the other modes `header` stays empty,
        // hence the tests before it is used.
        if ((Style(view) & LVS_TYPEMASK) == LVS_REPORT) {
            RECT client{};
            GetClientRect(view, &client);
            state->header =
                CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | WS_VISIBLE | HDS_FULLDRAG, 0, 0, client.right,
                                HeaderHeight(view, *state), view, HMENU(), nullptr, nullptr);
        }
        return 0;
    case WM_SIZE:
        UpdateBars(view, *state);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(view, *state, message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // Three lines a notch, a column in list mode.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / 120;
        const bool list = (Style(view) & LVS_TYPEMASK) == LVS_LIST;
        // A wheel delta of 240 is two notches, thus six lines, or two columns in list mode. Each
        // step goes through Scroll and is held within the range on its own.
        for (int step = 0; step < std::abs(notches) * (list ? 1 : 3); ++step) {
            Scroll(view, *state, list ? SB_HORZ : SB_VERT, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
        }
        return 0;
    }
    case LVM_ENSUREVISIBLE:
        if (!valid(static_cast<int>(wParam))) {
            return FALSE;
        }
        EnsureVisible(view, *state, static_cast<int>(wParam), lParam != 0);
        return TRUE;
    case LVM_SCROLL: {
        // Pixels; report mode scrolls whole rows, list mode whole columns.
        const int dx = static_cast<int>(static_cast<intptr_t>(wParam));
        const int dy = static_cast<int>(lParam);
        switch (Style(view) & LVS_TYPEMASK) {
        case LVS_REPORT:
            // The division drops the remainder: 50 pixels at rows of 20 move two rows. ScrollTo
            // then fits the position into the range.
            ScrollTo(view, *state, state->top + dy / RowHeight(view, *state), state->left + dx);
            break;
        case LVS_LIST:
            ScrollTo(view, *state, state->top, state->left + dx / kListColumn);
            break;
        default:
            ScrollTo(view, *state, state->top + dy, state->left);
            break;
        }
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        switch (Style(view) & LVS_TYPEMASK) {
        case LVS_REPORT:
            return count ? state->top : 0;
        case LVS_LIST:
            // `left` counts columns, so the first item shown is that many full columns on.
            return count ? state->left * RowsPerPage(view, *state) : 0;
        default:
            return 0;
        }
    case LVM_GETCOUNTPERPAGE:
        switch (Style(view) & LVS_TYPEMASK) {
        case LVS_REPORT:
            return RowsPerPage(view, *state);
        case LVS_LIST:
            return RowsPerPage(view, *state) * ColumnsPerPage(view);
        default:
            // Icon modes don't work out a page here and answer with the number of items.
            return count;
        }
    case LVM_EDITLABELW:
        return static_cast<LRESULT>(BeginLabelEdit(view, *state, static_cast<int>(wParam)).Value());
    case LVM_GETEDITCONTROL:
        return static_cast<LRESULT>(state->edit.Value());
    case LVM_CANCELEDITLABEL:
        EndLabelEdit(view, *state, false);
        return 0;
    case kEndLabelEdit:
        EndLabelEdit(view, *state, wParam != FALSE);
        return 0;
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
        // The view draws from the lists; they stay the program's to destroy.
        HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &state->normalImages
                           : wParam == LVSIL_SMALL ? &state->smallImages
                                                   : nullptr;
        if (!slot) {
            return 0;
        }
        const HIMAGELIST previous = *slot;
        if (message == LVM_SETIMAGELIST) {
            *slot = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateRect(view, nullptr, TRUE);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETCOLUMNORDERARRAY:
    case LVM_SETCOLUMNORDERARRAY: {
        // The header keeps the order (its HDM_GETORDERARRAY and HDM_SETORDERARRAY).
        if (!state->header) {
            return FALSE;
        }
        const LRESULT done = SendMessageW(
            state->header, message == LVM_GETCOLUMNORDERARRAY ? HDM_GETORDERARRAY : HDM_SETORDERARRAY, wParam,
            lParam);
        // ColumnLefts reads the order from the header at each paint, so a redraw is enough for the
        // rows to follow.
        if (message == LVM_SETCOLUMNORDERARRAY) {
            InvalidateRect(view, nullptr, TRUE);
        }
        return done;
    }
    case LVM_GETHEADER:
        return static_cast<LRESULT>(state->header.Value());
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notices from other windows, such as the label's edit, stop here. The cast to the larger
        // header record is used only past this check and for the codes that carry it.
        if (!header || header->hwndFrom != state->header) {
            return 0;
        }
        const auto* told = reinterpret_cast<const NMHEADERW*>(lParam);
        // The parent hears of a click on a title as the list view's own LVN_COLUMNCLICK, with no
        // item and the column as sub-item. The header's original notice isn't passed on.
        if (header->code == HDN_ITEMCLICKW) {
            NMLISTVIEW click{};
            click.iItem = -1;
            click.iSubItem = told->iItem;
            NotifyParent(view, LVN_COLUMNCLICK, &click);
            return 0;
        }
        // The header's other news goes on to the parent as it is, whose answer (a veto) holds.
        const HWND parent = GetParent(view);
        const LRESULT answer =
            parent ? SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(header->idFrom), lParam) : 0;
        if (header->code == HDN_ITEMCHANGEDW && told->pitem && (told->pitem->mask & HDI_WIDTH) &&
            told->iItem >= 0 && static_cast<size_t>(told->iItem) < state->columns.size()) {
            // The header already has this width, so it isn't told again.
            SetColumnWidth(view, *state, told->iItem, told->pitem->cxy, false);
        } else if (header->code == HDN_ENDDRAG && answer == 0) {
            // The header takes the new order once this answer is back; the rows follow at the paint.
            InvalidateRect(view, nullptr, TRUE);
        } else if (header->code == HDN_DIVIDERDBLCLICKW && answer == 0 && told->iItem >= 0) {
            SendMessageW(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(told->iItem),
                         static_cast<LPARAM>(static_cast<int>(LVSCW_AUTOSIZE)));
        }
        return answer;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (state->header) {
            SendMessageW(state->header, WM_SETFONT, wParam, lParam);
        }
        // Row and header heights come from the font, so the pages, the scroll range and the
        // header's size must be worked out anew.
        UpdateBars(view, *state);
        if (lParam) {
            InvalidateRect(view, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(view, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // PaintListView fills the background itself; erasing it beforehand would only make the
        // view flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(view, &paint);
        PaintListView(view, *state, dc);
        EndPaint(view, &paint);
        return 0;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = state->extended;
        // A mask of 0 stands for all bits, so the new value then replaces the old one whole.
        // Otherwise bits outside the mask stay.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state->extended = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if (state->header) {
            // LVS_EX_HEADERDRAGDROP lets the user move the header's columns.
            const LONG style = GetWindowLongW(state->header, GWL_STYLE);
            const LONG wanted = (state->extended & LVS_EX_HEADERDRAGDROP)
                                    ? (style | static_cast<LONG>(HDS_DRAGDROP))
                                    : (style & ~static_cast<LONG>(HDS_DRAGDROP));
            if (wanted != style) {
                SetWindowLongW(state->header, GWL_STYLE, wanted);
            }
        }
        // When check boxes are first turned on, the items present get state image 1, unticked.
        // Those that have a state image already keep it, and Insert does the same for items added
        // later.
        if ((state->extended & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
            for (ListViewItem& item : state->items) {
                if (!(item.state & LVIS_STATEIMAGEMASK)) {
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
                }
            }
        }
        InvalidateRect(view, nullptr, TRUE);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return state->extended;
    case LVM_INSERTCOLUMNW: {
        const auto* given = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!given) {
            return -1;
        }
        Column column;
        if ((given->mask & LVCF_TEXT) && given->pszText) {
            column.text = given->pszText;
        }
        if (given->mask & LVCF_WIDTH) {
            column.width = given->cx;
        }
        if (given->mask & LVCF_FMT) {
            column.format = given->fmt;
        }
        // An index past the end appends the column, and the place it took is returned.
        const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(state->columns.size()));
        state->columns.insert(state->columns.begin() + at, column);
        if (state->header) {
            HDITEMW item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            item.pszText = column.text.data();
            item.cxy = column.width;
            item.fmt = column.format;
            // Inserted at the same index as in `columns`, since both windows name a column by that
            // index.
            SendMessageW(state->header, HDM_INSERTITEMW, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(&item));
        }
        for (ListViewItem& item : state->items) {
            // Texts from this column on move up to stay under their own titles: a, b, c with a new
            // column 1 become a, empty, b, c. Place 0 is the item's own text and isn't moved. An
            // item with fewer texts needs nothing, as missing ones read as empty.
            if (at > 0 && static_cast<size_t>(at) <= item.texts.size()) {
                item.texts.insert(item.texts.begin() + at, std::u16string());
            }
        }
        UpdateBars(view, *state);
        InvalidateRect(view, nullptr, TRUE);
        return at;
    }
    case LVM_SETCOLUMNWIDTH: {
        // Below zero only LVSCW_AUTOSIZE (-1) and LVSCW_AUTOSIZE_USEHEADER (-2) have a meaning,
        // and the latter also measures the title. The column is checked here because FittingWidth
        // indexes the columns without a test.
        if (wParam >= state->columns.size() || lParam < static_cast<int>(LVSCW_AUTOSIZE_USEHEADER)) {
            return FALSE;
        }
        const int column = static_cast<int>(wParam);
        const int width =
            lParam >= 0
                ? static_cast<int>(lParam)
                : FittingWidth(view, *state, column,
                               static_cast<int>(lParam) == static_cast<int>(LVSCW_AUTOSIZE_USEHEADER));
        return SetColumnWidth(view, *state, column, width, true);
    }
    case LVM_GETCOLUMNWIDTH:
        return wParam < state->columns.size() ? state->columns[wParam].width : 0;
    case LVM_INSERTITEMW: {
        const int at = lParam ? Insert(view, *state, *reinterpret_cast<const LVITEMW*>(lParam)) : -1;
        UpdateBars(view, *state);
        return at;
    }
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMW: {
        const auto* given = reinterpret_cast<const LVITEMW*>(lParam);
        // LVM_SETITEMTEXTW names the item in wParam, LVM_SETITEMW in the record itself.
        const int index =
            message == LVM_SETITEMTEXTW ? static_cast<int>(wParam) : (given ? given->iItem : -1);
        if (!given || OwnerData(view) || !valid(index) || given->iSubItem < 0) {
            return FALSE;
        }
        ListViewItem& item = state->items[static_cast<size_t>(index)];
        if (message == LVM_SETITEMTEXTW || (given->mask & LVIF_TEXT)) {
            // A sub-item may be set before its column exists or on an item inserted when there
            // were fewer columns, so the row of texts grows to reach it.
            if (item.texts.size() <= static_cast<size_t>(given->iSubItem)) {
                item.texts.resize(static_cast<size_t>(given->iSubItem) + 1);
            }
            item.texts[static_cast<size_t>(given->iSubItem)] =
                given->pszText && given->pszText != LPSTR_TEXTCALLBACKW ? given->pszText : u"";
        }
        if (message == LVM_SETITEMW && (given->mask & LVIF_PARAM)) {
            item.data = given->lParam;
        }
        if (message == LVM_SETITEMW && (given->mask & LVIF_IMAGE)) {
            item.image = given->iImage;
        }
        InvalidateRect(view, nullptr, TRUE);
        // The state comes last, because ChangeState calls the parent, whose handler may delete
        // items and leave `item` referring to nothing. A veto makes the answer FALSE, though the
        // text, data and picture above are already stored.
        if (message == LVM_SETITEMW && (given->mask & LVIF_STATE)) {
            return ChangeState(view, *state, index, given->state, given->stateMask) ? TRUE : FALSE;
        }
        return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        const int index = message == LVM_GETITEMTEXTW ? static_cast<int>(wParam) : (item ? item->iItem : -1);
        if (!item || !valid(index)) {
            return message == LVM_GETITEMW ? FALSE : 0;
        }
        LRESULT copied = 0;
        if ((message == LVM_GETITEMTEXTW || (item->mask & LVIF_TEXT)) && item->pszText &&
            item->cchTextMax > 0) {
            const std::u16string text = TextOf(view, *state, index, item->iSubItem);
            // The buffer's size includes the terminator: with room for 5, "Columns" is cut to
            // "Colu" and 4 is returned.
            const size_t length = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(text.begin(), length, item->pszText);
            item->pszText[length] = u'\0';
            copied = static_cast<LRESULT>(length);
        }
        if (message == LVM_GETITEMTEXTW) {
            return copied;
        }
        if (item->mask & LVIF_STATE) {
            item->state = StateOfItem(*state, view, index) & item->stateMask;
        }
        // For owner data the view has neither value, and the caller's fields are left untouched.
        if ((item->mask & LVIF_PARAM) && !OwnerData(view)) {
            item->lParam = state->items[static_cast<size_t>(index)].data;
        }
        if ((item->mask & LVIF_IMAGE) && !OwnerData(view)) {
            item->iImage = state->items[static_cast<size_t>(index)].image;
        }
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        const auto* given = reinterpret_cast<const LVITEMW*>(lParam);
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (!given || (index != -1 && !valid(index))) {
            return FALSE;
        }
        SetStates(view, *state, index, given->state, given->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return valid(static_cast<int>(wParam)) ? StateOfItem(*state, view, static_cast<int>(wParam)) & lParam
                                               : 0;
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_SETITEMCOUNT:
        if (OwnerData(view)) {
            state->ownerCount = std::max(0, static_cast<int>(wParam));
            // Items that remain keep their state, and added ones start with none.
            state->ownerStates.resize(static_cast<size_t>(state->ownerCount));
            UpdateBars(view, *state);
            InvalidateRect(view, nullptr, TRUE);
        }
        return TRUE;
    case LVM_DELETEITEM: {
        const int index = static_cast<int>(wParam);
        if (OwnerData(view) || !valid(index)) {
            return FALSE;
        }
        NMLISTVIEW deleted{};
        deleted.iItem = index;
        deleted.lParam = state->items[static_cast<size_t>(index)].data;
        // The parent is told while the item is still in place, so it can release what the item's
        // data refers to.
        NotifyParent(view, LVN_DELETEITEM, &deleted);
        state->items.erase(state->items.begin() + index);
        if (state->focused == index) {
            state->focused = -1;
        } else if (state->focused > index) {
            // With the focus at 5, deleting item 2 leaves it at 4, on the same item.
            --state->focused;
        }
        UpdateBars(view, *state);
        InvalidateRect(view, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        while (!state->items.empty()) {
            // Each item goes through LVM_DELETEITEM, so the parent hears of every one. Taking the
            // last each time saves moving the others down.
            SendMessageW(view, LVM_DELETEITEM, state->items.size() - 1, 0);
        }
        state->ownerCount = 0;
        state->ownerStates.clear();
        UpdateBars(view, *state);
        return TRUE;
    case LVM_GETNEXTITEM: {
        const UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
        // The search begins after the given index, so -1 starts at the first item and passing back
        // each result walks through all matches. With both flags an item must be selected and
        // focused; with neither, the next item matches.
        for (int index = static_cast<int>(static_cast<intptr_t>(wParam)) + 1; index < count; ++index) {
            if ((StateOfItem(*state, view, index) & flags) == flags) {
                return index;
            }
        }
        return -1;
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !valid(static_cast<int>(wParam))) {
            return FALSE;
        }
        *rect = ItemRect(view, *state, static_cast<int>(wParam));
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit) {
            return -1;
        }
        // Copied out first, because the whole record, its point included, is replaced by the
        // result.
        const POINT point = hit->pt;
        *hit = HitTest(view, *state, point);
        return hit->iItem;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData(view)) {
            return FALSE;
        }
        // The comparison gets the items' data values, not their indices, and wParam as it was
        // passed. The sort is stable, so items it calls equal keep their order, which lets a
        // program sort by one column and then by another.
        std::stable_sort(state->items.begin(), state->items.end(),
                         [&](const ListViewItem& a, const ListViewItem& b) {
                             return compare(a.data, b.data, static_cast<LPARAM>(wParam)) < 0;
                         });
        // States moved along with their items, so the focused index is stale and is looked up from
        // the LVIS_FOCUSED bit.
        state->focused = -1;
        for (int index = 0; index < count; ++index) {
            if (state->items[static_cast<size_t>(index)].state & LVIS_FOCUSED) {
                state->focused = index;
            }
        }
        InvalidateRect(view, nullptr, TRUE);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        SetFocus(view);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const LVHITTESTINFO hit = HitTest(view, *state, point);
        // The item must have been focused and selected before this click. A first click therefore
        // selects, and a later one opens the edit; this test has to come before the selection code
        // below.
        if (message == WM_LBUTTONDOWN && hit.flags == LVHT_ONITEMLABEL && (Style(view) & LVS_EDITLABELS) &&
            hit.iItem == state->focused && (StateOfItem(*state, view, hit.iItem) & LVIS_SELECTED)) {
            // A click on the chosen item's label edits it.
            BeginLabelEdit(view, *state, hit.iItem);
            return 0;
        }
        // The tick changes without touching the selection or the focus. As with any state, the
        // parent can refuse it.
        if (message == WM_LBUTTONDOWN && hit.flags == LVHT_ONITEMSTATEICON) {
            // The check box toggles between state images 1 and 2.
            const UINT image = StateOfItem(*state, view, hit.iItem) & LVIS_STATEIMAGEMASK;
            ChangeState(view, *state, hit.iItem,
                        INDEXTOSTATEIMAGEMASK(image == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2), LVIS_STATEIMAGEMASK,
                        point);
        } else if (message != WM_LBUTTONDBLCLK) {
            const bool control = (wParam & MK_CONTROL) != 0;
            const bool multiple = !(Style(view) & LVS_SINGLESEL);
            if ((wParam & MK_SHIFT) && hit.iItem >= 0 && multiple) {
                SelectRange(view, *state, hit.iItem, control, point);
            } else if (control && hit.iItem >= 0 && multiple) {
                // Control toggles this one item and leaves the others selected. The focus moves
                // here even when the selection is taken away.
                const UINT selected = StateOfItem(*state, view, hit.iItem) & LVIS_SELECTED;
                ChangeState(view, *state, hit.iItem,
                            (selected ? 0u : static_cast<UINT>(LVIS_SELECTED)) | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED, point);
                state->anchor = hit.iItem;
            } else if (hit.iItem >= 0 || message == WM_LBUTTONDOWN) {
                SelectOnly(view, *state, hit.iItem, point);
            }
        }
        // Tested after the selection is made, so a parent handling LVN_BEGINDRAG finds the dragged
        // item already selected. DragDetect waits until the mouse moves away or the button is
        // released. A drag sends no click, and the check box can't start one.
        if (message == WM_LBUTTONDOWN && hit.iItem >= 0 && hit.flags != LVHT_ONITEMSTATEICON && [&] {
                POINT screen = point; // DragDetect measures on the screen
                ClientToScreen(view, &screen);
                return DragDetect(view, screen);
            }()) {
            NMLISTVIEW drag{};
            drag.iItem = hit.iItem;
            drag.ptAction = point;
            NotifyParent(view, LVN_BEGINDRAG, &drag);
            return 0;
        }
        NMITEMACTIVATE click{};
        click.iItem = hit.iItem;
        click.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
        click.ptAction = point;
        click.uKeyFlags = ((wParam & MK_CONTROL) ? LVKF_CONTROL : 0u) |
                          ((wParam & MK_SHIFT) ? LVKF_SHIFT : 0u) |
                          (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0u);
        NotifyParent(view,
                     message == WM_LBUTTONDOWN   ? NM_CLICK
                     : message == WM_RBUTTONDOWN ? NM_RCLICK
                                                 : NM_DBLCLK,
                     &click);
        return 0;
    }
    case WM_KEYDOWN: {
        // Without a focused item this is -1: Down then gives 0, and Up is held at 0 as well. In an
        // empty list Down gives -1, and the test on `target` below drops it.
        int target = state->focused;
        switch (wParam) {
        case VK_DOWN:
        case VK_RIGHT:
            target = std::min(count - 1, target + 1);
            break;
        case VK_UP:
        case VK_LEFT:
            target = std::max(0, target - 1);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            const DWORD mode = Style(view) & LVS_TYPEMASK;
            // A page is the rows that fit, or in icon modes the cells of the whole rows that fit.
            // With 4 to a row, rows of 72 and a height of 300, that is 4 * 4 = 16 items.
            const int page = mode == LVS_REPORT || mode == LVS_LIST
                                 ? RowsPerPage(view, *state)
                                 : IconsPerRow(view) * std::max(1, static_cast<int>(ClientOf(view).bottom) /
                                                                       IconRowHeight(view, *state));
            target = std::clamp(target + (wParam == VK_NEXT ? page : -page), 0, count - 1);
            break;
        }
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        case VK_SPACE:
            // Space toggles the tick of the focused item between state images 1 and 2 and returns
            // without moving the selection.
            if ((state->extended & LVS_EX_CHECKBOXES) && valid(state->focused)) {
                const UINT image = StateOfItem(*state, view, state->focused) & LVIS_STATEIMAGEMASK;
                ChangeState(view, *state, state->focused,
                            INDEXTOSTATEIMAGEMASK(image == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2),
                            LVIS_STATEIMAGEMASK);
            }
            return 0;
        default:
            return DefWindowProcW(view, message, wParam, lParam);
        }
        // The point -1, -1 stands for a change that didn't come from the mouse. The selection
        // moves first and the item is scrolled into view after it.
        if (valid(target)) {
            if (GetKeyState(VK_SHIFT) < 0 && !(Style(view) & LVS_SINGLESEL)) {
                SelectRange(view, *state, target, false, POINT{-1, -1});
            } else {
                SelectOnly(view, *state, target, POINT{-1, -1});
            }
            EnsureVisible(view, *state, target, false);
        }
        return 0;
    }
    default:
        return DefWindowProcW(view, message, wParam, lParam);
    }
}

} // namespace

bool RegisterListView() {
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK at all; without it NM_DBLCLK
    // would never be sent. The class must be registered before a view can be created.
    return RegisterControlClass(WC_LISTVIEWW, ListViewProcedure, CS_DBLCLKS);
}

} // namespace Velmora::Controls
