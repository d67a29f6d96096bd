// "ListBox": strings or owner data, sorted or not (owner data in the order the owner answers to
// WM_COMPAREITEM), one or many selected, owner-drawn fixed and variable rows, the frame's vertical
// bar; LB_ERR for what is not there. Programmatic selection (LB_SETCURSEL, LB_SETSEL) notifies
// nobody; the user's does, with LBS_NOTIFY.
#include "ListBoxModel.h"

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
#include <cstring>
#include <cwctype>

namespace Velmora::Controls {

// Runs a list box window from a single message procedure over a ListState attached at WM_NCCREATE
// and freed at WM_NCDESTROY. Rows enter through Insert, which finds the place, measures the row if
// need be and moves the selection index along. Mouse and keyboard choices pass through UserChose,
// which calls Choose and then tells the parent, while the LB_ messages call Choose or set the
// fields directly. Scrolling goes through SetTop, which clamps the top row and keeps the bar in
// step; painting and hit testing both walk down from that row. Owner-drawn lists ask the owner for
// sizes, order and drawing by messages sent in the middle of these steps.
int CompareNoCase(const std::u16string& a, const std::u16string& b) {
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const auto x = std::towlower(a[i]);
        const auto y = std::towlower(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // Equal up to the shorter length, so the shorter text comes first: "ab" against "ABC" gives
    // -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
    // The length test comes first, so a text shorter than the prefix cannot match.
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Looks at each item once, starting behind `after` and wrapping round, so `after` itself is tried
// last. A negative or out-of-range `after` starts at the top.
LRESULT FindItem(const std::vector<ListItem>& items, LRESULT after, const std::u16string& text, bool exact) {
    const size_t count = items.size();
    if (count == 0) {
        return LB_ERR;
    }
    const size_t start =
        (after < 0 || static_cast<size_t>(after) >= count) ? 0 : static_cast<size_t>(after) + 1;
    for (size_t step = 0; step < count; ++step) {
        // With 3 items and `after` 2, start is 3 and the order is 0, 1, 2; with `after` 0 it is 1,
        // 2, 0.
        const size_t index = (start + step) % count;
        const bool match =
            exact ? CompareNoCase(items[index].text, text) == 0 : StartsWithNoCase(items[index].text, text);
        if (match) {
            return static_cast<LRESULT>(index);
        }
    }
    return LB_ERR;
}

namespace {

constexpr DWORD kUserDefaultLocale = 0x0400;

struct ListState : Common {
    std::vector<ListItem> items;
    // LB_ERR when there is none. In a multiple list this row need not be selected: the selection
    // itself is in each item's flag.
    LRESULT current = LB_ERR; // the selection (single) or the caret (multiple)
    // First row shown. SetTop keeps it between 0 and the last position that still fills the
    // window.
    int top = 0;
    // The common row height, 0 while not yet measured; rows of a LBS_OWNERDRAWVARIABLE list carry
    // their own instead.
    int itemHeight = 0;
    bool focused = false;
    // True between button down and button up in a single-selection list, while the mouse is
    // captured.
    bool tracking = false;
};

DWORD Style(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

bool Multiple(HWND window) {
    return (Style(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The combo box whose dropped list `window` is (null for a list box of its own): an owner-drawn
// combo's items are drawn and measured as the combo's, by the combo's parent, as the system does.
HWND ComboOfDroppedList(HWND window) {
    return HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetPropW(window, kComboOwnerProperty))));
}

// Where an item's owner messages go and as whose: the list's parent, or for a combo box's dropped
// list the combo box's parent, as the combo box's (ODT_COMBOBOX, its id and window).
struct ItemOwner {
    HWND parent;
    UINT type;
    UINT id;
    HWND control;
};
// Asked afresh for each message to the owner, so measuring, comparing, drawing and deleting all
// name the same type, id and window.
ItemOwner OwnerOfItems(HWND window) {
    if (HWND combo = ComboOfDroppedList(window)) {
        return {GetParent(combo), ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(combo)), combo};
    }
    return {GetParent(window), ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(window)), window};
}

bool OwnerDrawn(HWND window) {
    return (Style(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

// Decides which field of an item holds what the caller passed: text when true, the data value when
// false. An owner-drawn list has strings only with LBS_HASSTRINGS.
bool HasStrings(HWND window) {
    return !OwnerDrawn(window) || (Style(window) & LBS_HASSTRINGS);
}

UINT Measure(HWND window, ListState& state, size_t index) {
    const ItemOwner owner = OwnerOfItems(window);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = owner.type;
    measure.CtlID = owner.id;
    measure.itemID = static_cast<UINT>(index);
    // Filled in beforehand, so the line height remains the answer if there is no parent or it
    // leaves the field alone.
    measure.itemHeight = static_cast<UINT>(LineHeight(window, state.font));
    // The index may lie beyond the items, in which case the owner sees data 0.
    measure.itemData = index < state.items.size() ? state.items[index].data : 0;
    RECT client{};
    GetClientRect(window, &client);
    measure.itemWidth = static_cast<UINT>(client.right);
    if (owner.parent) {
        SendMessageW(owner.parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    return measure.itemHeight;
}

// WM_COMPAREITEM to the owner (the combo box's parent for a combo's list): where the item of `data`
// being added goes against the item at `index`; -1 before it, 0 either, 1 after it (0 without an owner).
int CompareWithOwner(HWND window, ULONG_PTR data, size_t index, ULONG_PTR otherData) {
    const ItemOwner owner = OwnerOfItems(window);
    COMPAREITEMSTRUCT compare{};
    compare.CtlType = owner.type;
    compare.CtlID = owner.id;
    compare.hwndItem = owner.control;
    // The new item has no place in the list yet, so it goes out with index -1.
    compare.itemID1 = static_cast<UINT>(-1);
    compare.itemData1 = data;
    compare.itemID2 = static_cast<UINT>(index);
    compare.itemData2 = otherData;
    compare.dwLocaleId = kUserDefaultLocale;
    if (!owner.parent) {
        return 0;
    }
    // Narrowed to 32 bits, so an owner's answer of 0xFFFFFFFF reads as -1, then reduced to its
    // sign.
    const auto answer = static_cast<int32_t>(
        SendMessageW(owner.parent, WM_COMPAREITEM, compare.CtlID, reinterpret_cast<LPARAM>(&compare)));
    return answer < 0 ? -1 : (answer > 0 ? 1 : 0);
}

// For variable rows `index` must name an existing item. Otherwise the height is worked out at the
// first need and kept: the owner of a fixed list is asked once, about item 0.
int HeightOf(HWND window, ListState& state, size_t index) {
    if (Style(window) & LBS_OWNERDRAWVARIABLE) {
        return state.items[index].height;
    }
    if (state.itemHeight == 0) {
        state.itemHeight = (Style(window) & LBS_OWNERDRAWFIXED) ? static_cast<int>(Measure(window, state, 0))
                                                                : LineHeight(window, state.font);
    }
    return state.itemHeight;
}

// The rectangle in client coordinates, found by adding heights from the top row. A row scrolled
// off above gets a negative y: with rows of 16 and top 3, row 1 starts at -32.
RECT ItemRect(HWND window, ListState& state, size_t index) {
    RECT client{};
    GetClientRect(window, &client);
    int y = 0;
    if (static_cast<int>(index) >= state.top) {
        for (size_t i = static_cast<size_t>(state.top); i < index; ++i) {
            y += HeightOf(window, state, i);
        }
    } else {
        for (size_t i = index; i < static_cast<size_t>(state.top); ++i) {
            y -= HeightOf(window, state, i);
        }
    }
    return RECT{0, y, client.right, y + HeightOf(window, state, index)};
}

// Returns LB_ERR both below the last row and for a negative y, so dragging above the window
// chooses nothing.
LRESULT IndexAt(HWND window, ListState& state, int y) {
    int at = 0;
    for (size_t i = static_cast<size_t>(state.top); i < state.items.size(); ++i) {
        const int height = HeightOf(window, state, i);
        if (y >= at && y < at + height) {
            return static_cast<LRESULT>(i);
        }
        at += height;
    }
    return LB_ERR;
}

int VisibleRows(HWND window, ListState& state) {
    RECT client{};
    GetClientRect(window, &client);
    // The first row's height stands for all, so in a variable list the count is an estimate.
    const int height = state.items.empty() ? LineHeight(window, state.font) : HeightOf(window, state, 0);
    // Counts whole rows: 70 pixels at 16 give 4. At least 1 is returned, so that paging moves even
    // in a window lower than one row.
    return std::max(1, client.bottom / std::max(1, height));
}

void UpdateBar(HWND window, ListState& state) {
    if (!(Style(window) & WS_VSCROLL)) {
        return;
    }
    // A bar's last position is its maximum less the page plus 1: 10 items and 4 rows give 9 - 4 +
    // 1 = 6, the same limit that SetTop clamps to.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, static_cast<int>(state.items.size()) - 1),
                    static_cast<UINT>(VisibleRows(window, state)),
                    state.top,
                    0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void SetTop(HWND window, ListState& state, int top) {
    // With 10 items and 4 rows the top goes no further than 6; when everything fits it stays 0.
    // Callers may therefore pass any value, negative ones included.
    const int last = std::max(0, static_cast<int>(state.items.size()) - VisibleRows(window, state));
    top = std::clamp(top, 0, last);
    if (top != state.top) {
        state.top = top;
        InvalidateRect(window, nullptr, TRUE);
    }
    // Done even when the top has not moved, since the number of rows that fit may have.
    UpdateBar(window, state);
}

void ShowItem(HWND window, ListState& state, LRESULT index) {
    if (index < 0) {
        return;
    }
    const int rows = VisibleRows(window, state);
    if (index < state.top) {
        SetTop(window, state, static_cast<int>(index));
    } else if (index >= state.top + rows) {
        // Scrolls just far enough to make the row the last one shown: row 5 with 4 rows visible
        // gives top 2.
        SetTop(window, state, static_cast<int>(index) - rows + 1);
    }
}

void Changed(HWND window, ListState& state) {
    UpdateBar(window, state);
    InvalidateRect(window, nullptr, TRUE);
}

// Places one item and returns its index. `text` and `data` come from the same message parameter,
// and HasStrings tells which reading is valid, so `text` must not be touched when it is false.
LRESULT Insert(HWND window, ListState& state, LRESULT at, const char16_t* text, LPARAM data, bool sorted) {
    ListItem item;
    if (HasStrings(window)) {
        item.text = text ? std::u16string(text) : std::u16string();
    } else {
        item.data = static_cast<ULONG_PTR>(data);
    }
    size_t index;
    if (sorted && HasStrings(window)) {
        // The place behind equal texts, so items that compare alike keep the order they were added
        // in: "b" into a, B, c goes to index 2.
        index = static_cast<size_t>(std::upper_bound(state.items.begin(), state.items.end(), item,
                                                     [](const ListItem& a, const ListItem& b) {
                                                         return CompareNoCase(a.text, b.text) < 0;
                                                     }) -
                                    state.items.begin());
    } else if (sorted) {
        // items without strings are ordered by their owner: after the last one it does not put first
        size_t low = 0;
        size_t high = state.items.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            // An answer of 0 moves right, as upper_bound does. If the owner orders by number, 5
            // into 3, 5, 8 first meets 5 and goes right, then meets 8 and goes left, ending at
            // index 2.
            if (CompareWithOwner(window, item.data, middle, state.items[middle].data) < 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        index = low;
    } else if (at < 0 || static_cast<size_t>(at) >= state.items.size()) {
        // An index equal to the count appends, a larger one is refused and a negative one appends.
        if (at >= 0 && static_cast<size_t>(at) > state.items.size()) {
            return LB_ERR;
        }
        index = state.items.size();
    } else {
        index = static_cast<size_t>(at);
    }
    state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    if (Style(window) & LBS_OWNERDRAWVARIABLE) {
        // Measured after the insertion, so that Measure finds the item's data at this index to
        // pass to the owner.
        state.items[index].height = static_cast<int>(Measure(window, state, index));
    }
    // Keeps the index on the same item: inserting at 2 moves a current 4 to 5. LB_ERR is negative
    // and stays.
    if (state.current >= static_cast<LRESULT>(index)) {
        ++state.current;
    }
    Changed(window, state);
    return static_cast<LRESULT>(index);
}

void DrawItem(HWND window, ListState& state, HDC dc, size_t index, const RECT& rect) {
    const ListItem& item = state.items[index];
    const bool focusHere = state.focused && static_cast<LRESULT>(index) == state.current;
    // The owner draws the whole row, selection and focus included, so nothing below runs for it.
    if (OwnerDrawn(window)) {
        const ItemOwner owner = OwnerOfItems(window);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = owner.type;
        draw.CtlID = owner.id;
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (item.selected ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
        draw.hwndItem = owner.control;
        draw.hDC = dc;
        draw.rcItem = rect;
        draw.itemData = item.data;
        if (owner.parent) {
            SendMessageW(owner.parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        }
        return;
    }
    // Kept to be put back after a selected row, since the next rows are drawn with the same
    // context.
    const COLORREF text = GetTextColor(dc);
    if (item.selected) {
        FillSolid(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    RECT label = rect;
    label.left += 2;
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &label,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, text);
    if (focusHere) {
        DrawFocusRect(dc, &rect);
    }
}

void Paint(HWND window, ListState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = AskColours(window, WM_CTLCOLORLISTBOX, dc);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(window)) {
        // Set after AskColours, so grey is the text colour in force for a disabled list.
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    for (size_t i = static_cast<size_t>(state.top); i < state.items.size(); ++i) {
        RECT rect = ItemRect(window, state, i);
        // Stops at the first row wholly below the window; a row cut by the lower edge is still
        // drawn.
        if (rect.top >= client.bottom) {
            break;
        }
        DrawItem(window, state, dc, i, rect);
    }
    Select(dc, oldFont);
}

// Changes the selection without telling the parent. In a multiple list `toggle` flips the one row,
// and without it the caret moves and no flag changes; a single list clears all rows and selects
// this one. An index out of range does nothing.
void Choose(HWND window, ListState& state, LRESULT index, bool toggle) {
    if (index < 0 || static_cast<size_t>(index) >= state.items.size()) {
        return;
    }
    if (Multiple(window)) {
        if (toggle) {
            state.items[static_cast<size_t>(index)].selected =
                !state.items[static_cast<size_t>(index)].selected;
        }
    } else {
        for (ListItem& item : state.items) {
            item.selected = false;
        }
        state.items[static_cast<size_t>(index)].selected = true;
    }
    state.current = index;
    ShowItem(window, state, index);
    InvalidateRect(window, nullptr, TRUE);
}

void UserChose(HWND window, ListState& state, LRESULT index, bool toggle) {
    // Both values are read before Choose overwrites them. The parent hears of a moved row, a
    // toggle or a row that was not selected before; clicking the selected row of a single list
    // again sends no LBN_SELCHANGE.
    const LRESULT before = state.current;
    const bool wasSelected = index >= 0 && static_cast<size_t>(index) < state.items.size() &&
                             state.items[static_cast<size_t>(index)].selected;
    Choose(window, state, index, toggle);
    if ((Style(window) & LBS_NOTIFY) && (before != state.current || toggle || !wasSelected)) {
        Notify(window, LBN_SELCHANGE);
    }
}

LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* state = StateOf<ListState>(window);
    // Some messages reach a window before WM_NCCREATE has attached the state, and these go to the
    // default handler.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A snapshot from the start of the message: after an insertion or removal, items.size() has to
    // be used instead.
    const size_t count = state ? state->items.size() : 0;
    const auto valid = [&](WPARAM index) {
        // The first test rejects -1 whether it arrives as 32 or 64 bits; the second compares the
        // full value, so high bits set by mistake do not pass.
        return static_cast<int64_t>(static_cast<int32_t>(index)) >= 0 && index < count;
    };
    switch (message) {
    case WM_NCCREATE:
        AttachState<ListState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<ListState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Asks a dialog to leave arrow keys and characters to the list instead of using them for
        // moving between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        // A height that came from the old font is forgotten and worked out again on the next use.
        // A fixed owner-drawn list keeps the height its owner gave.
        if (!(Style(window) & LBS_OWNERDRAWFIXED)) {
            state->itemHeight = 0;
        }
        if (lParam) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SIZE:
        // grown, the list shows as many rows as fit (a combo box's list scrolled while it was small)
        SetTop(window, *state, state->top);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        Notify(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // Comes first, so the parent gets LBN_SETFOCUS before the LBN_SELCHANGE of the click.
        SetFocus(window);
        const LRESULT index = IndexAt(window, *state, GET_Y_LPARAM(lParam));
        if (index != LB_ERR) {
            // In a multiple list a click toggles its row; in a single list it selects it.
            UserChose(window, *state, index, Multiple(window));
        }
        if (!Multiple(window)) {
            // The capture keeps mouse moves and the button release coming when the pointer leaves
            // the window, so tracking gets its end.
            SetCapture(window);
            state->tracking = true;
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->tracking) {
            const LRESULT index = IndexAt(window, *state, GET_Y_LPARAM(lParam));
            // Chooses just on a change of row, so moving within one row does not repaint or
            // notify.
            if (index != LB_ERR && index != state->current) {
                UserChose(window, *state, index, false);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            state->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Style(window) & LBS_NOTIFY) {
            Notify(window, LBN_DBLCLK);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // One wheel notch is 120, so it moves three rows; a positive delta scrolls towards the
        // top.
        SetTop(window, *state, state->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / 120);
        return 0;
    case WM_VSCROLL: {
        const int rows = VisibleRows(window, *state);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            SetTop(window, *state, state->top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(window, *state, state->top + 1);
            break;
        case SB_PAGEUP:
            SetTop(window, *state, state->top - rows);
            break;
        case SB_PAGEDOWN:
            SetTop(window, *state, state->top + rows);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(window, *state, HIWORD(wParam));
            break;
        case SB_TOP:
            SetTop(window, *state, 0);
            break;
        case SB_BOTTOM:
            // Beyond the last position on purpose: SetTop brings it back to the final page.
            SetTop(window, *state, static_cast<int>(count));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_KEYDOWN: {
        LRESULT to = state->current;
        const int rows = VisibleRows(window, *state);
        switch (wParam) {
        case VK_UP:
            to = to <= 0 ? 0 : to - 1;
            break;
        case VK_DOWN:
            // From no selection Down goes to row 0. On the last of 5 rows min(5, 4) gives 4, which
            // equals the current row, so nothing happens below.
            to = to < 0 ? 0 : std::min<LRESULT>(to + 1, static_cast<LRESULT>(count) - 1);
            break;
        case VK_PRIOR:
            // LB_ERR is negative, so Page Up without a selection ends at row 0 as well.
            to = std::max<LRESULT>(0, to - rows);
            break;
        case VK_NEXT:
            to = std::min<LRESULT>(static_cast<LRESULT>(count) - 1, std::max<LRESULT>(0, to) + rows);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = static_cast<LRESULT>(count) - 1;
            break;
        case VK_SPACE:
            // Moving in a multiple list leaves the selection alone, so this is how the keyboard
            // selects there: Space flips the row at the caret.
            if (Multiple(window) && to >= 0) {
                UserChose(window, *state, to, true);
            }
            return 0;
        default:
            return 0;
        }
        // With an empty list End and Page Down work out to -1, which the count test keeps from
        // being used.
        if (count > 0 && to != state->current) {
            if (Multiple(window)) {
                // Moves the caret alone, with no change of selection and so no LBN_SELCHANGE.
                state->current = to;
                ShowItem(window, *state, to);
                InvalidateRect(window, nullptr, TRUE);
            } else {
                UserChose(window, *state, to, false);
            }
        }
        return 0;
    }
    case WM_CHAR: {
        // Control characters such as Backspace or Enter are not searched for.
        if (!HasStrings(window) || wParam < u' ') {
            return 0;
        }
        // The search begins behind the current row and wraps, so pressing the same letter again
        // steps through the items that start with it.
        const LRESULT found =
            FindItem(state->items, state->current, std::u16string(1, static_cast<char16_t>(wParam)), false);
        if (found != LB_ERR && !Multiple(window)) {
            UserChose(window, *state, found, false);
        }
        return 0;
    }
    case LB_ADDSTRING:
        // Passes -1, so an unsorted list appends. The parameter goes in twice, as text and as
        // data, and Insert picks one.
        return Insert(window, *state, -1, reinterpret_cast<const char16_t*>(lParam), lParam,
                      (Style(window) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        // Puts the item where the caller says even when the list has LBS_SORT; -1 appends.
        return Insert(window, *state, static_cast<int32_t>(wParam), reinterpret_cast<const char16_t*>(lParam),
                      lParam, false);
    case LB_DELETESTRING: {
        if (!valid(wParam)) {
            return LB_ERR;
        }
        if (OwnerDrawn(window)) {
            const ItemOwner owner = OwnerOfItems(window);
            DELETEITEMSTRUCT gone{owner.type, owner.id, static_cast<UINT>(wParam), owner.control,
                                  state->items[wParam].data};
            if (owner.parent) {
                // Sent while the item is still in the list, with its data, so the owner can free
                // what the data refers to.
                SendMessageW(owner.parent, WM_DELETEITEM, gone.CtlID, reinterpret_cast<LPARAM>(&gone));
            }
        }
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Removing the current row leaves none selected; removing one above it shifts the index:
        // current 4 becomes 3 after row 2 goes.
        if (state->current == static_cast<LRESULT>(wParam)) {
            state->current = LB_ERR;
        } else if (state->current > static_cast<LRESULT>(wParam)) {
            --state->current;
        }
        // A shorter list may no longer fill the window from the old top, so it is clamped again.
        // Changed then repaints even if the top stayed, because the rows below moved up.
        SetTop(window, *state, state->top);
        Changed(window, *state);
        return static_cast<LRESULT>(state->items.size());
    }
    case LB_RESETCONTENT:
        state->items.clear();
        state->current = LB_ERR;
        state->top = 0;
        Changed(window, *state);
        return 0;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(count);
    case LB_GETTEXT:
        if (!valid(wParam) || !lParam) {
            return LB_ERR;
        }
        if (!HasStrings(window)) {
            // Without strings the "text" is the data value itself, and the length returned is its
            // size in bytes. Copying byte by byte asks no alignment of the caller's buffer.
            std::memcpy(reinterpret_cast<void*>(lParam), &state->items[wParam].data, sizeof(ULONG_PTR));
            return sizeof(ULONG_PTR);
        }
        // The terminator is copied too but not counted in the result: a text of 3 units writes 4.
        // The caller's buffer needs room for LB_GETTEXTLEN plus one.
        std::memcpy(reinterpret_cast<char16_t*>(lParam), state->items[wParam].text.c_str(),
                    (state->items[wParam].text.size() + 1) * sizeof(char16_t));
        return static_cast<LRESULT>(state->items[wParam].text.size());
    case LB_GETTEXTLEN:
        if (!valid(wParam)) {
            return LB_ERR;
        }
        return HasStrings(window) ? static_cast<LRESULT>(state->items[wParam].text.size())
                                  : sizeof(ULONG_PTR);
    case LB_SETCURSEL: {
        if (Multiple(window)) {
            return LB_ERR;
        }
        // Cleared before the index is checked, so -1 is the way to remove the selection; that call
        // returns LB_ERR although it did its work.
        for (ListItem& item : state->items) {
            item.selected = false;
        }
        InvalidateRect(window, nullptr, TRUE);
        if (!valid(wParam)) {
            state->current = LB_ERR;
            return LB_ERR;
        }
        Choose(window, *state, static_cast<LRESULT>(wParam), false);
        return static_cast<LRESULT>(wParam);
    }
    case LB_GETCURSEL:
        // In a multiple list this is the caret, whether or not that row is selected.
        return state->current;
    case LB_SETSEL: {
        if (!Multiple(window)) {
            return LB_ERR;
        }
        const int64_t index = static_cast<int32_t>(lParam);
        // -1 sets or clears all rows and leaves the caret where it is; a single index also moves
        // the caret there.
        if (index == -1) {
            for (ListItem& item : state->items) {
                item.selected = wParam != 0;
            }
        } else if (index < 0 || static_cast<size_t>(index) >= count) {
            return LB_ERR;
        } else {
            state->items[static_cast<size_t>(index)].selected = wParam != 0;
            state->current = static_cast<LRESULT>(index);
        }
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL:
        return valid(wParam) ? (state->items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!Multiple(window)) {
            return LB_ERR;
        }
        return static_cast<LRESULT>(std::count_if(state->items.begin(), state->items.end(),
                                                  [](const ListItem& item) { return item.selected; }));
    case LB_GETSELITEMS: {
        if (!Multiple(window)) {
            return LB_ERR;
        }
        auto* out = reinterpret_cast<int*>(lParam);
        LRESULT written = 0;
        // Stops at the caller's capacity, so with 5 rows selected and room for 3 the first 3
        // indices are written and 3 is returned.
        for (size_t i = 0; i < count && written < static_cast<LRESULT>(wParam); ++i) {
            if (state->items[i].selected) {
                out[written++] = static_cast<int>(i);
            }
        }
        return written;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        if (!HasStrings(window) || !lParam) {
            return LB_ERR;
        }
        const LRESULT found =
            FindItem(state->items, static_cast<int32_t>(wParam), reinterpret_cast<const char16_t*>(lParam),
                     message == LB_FINDSTRINGEXACT);
        if (message == LB_SELECTSTRING && found != LB_ERR) {
            if (Multiple(window)) {
                // Set directly, because Choose without `toggle` would move the caret but not
                // select in a multiple list. Rows already selected stay so.
                state->items[static_cast<size_t>(found)].selected = true;
                state->current = found;
                InvalidateRect(window, nullptr, TRUE);
            } else {
                Choose(window, *state, found, false);
            }
        }
        return found;
    }
    case LB_GETITEMDATA:
        return valid(wParam) ? static_cast<LRESULT>(state->items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wParam)) {
            return LB_ERR;
        }
        state->items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_GETITEMRECT:
        if (!valid(wParam) || !lParam) {
            return LB_ERR;
        }
        *reinterpret_cast<RECT*>(lParam) = ItemRect(window, *state, wParam);
        return TRUE;
    case LB_SETITEMHEIGHT:
        // Zero has to be refused here, since an itemHeight of 0 stands for "not measured yet".
        if (lParam <= 0 || lParam > 255) {
            return LB_ERR;
        }
        if (Style(window) & LBS_OWNERDRAWVARIABLE) {
            if (!valid(wParam)) {
                return LB_ERR;
            }
            state->items[wParam].height = static_cast<int>(lParam);
        } else {
            // Common to all rows, so the index in wParam is not looked at.
            state->itemHeight = static_cast<int>(lParam);
        }
        Changed(window, *state);
        return 0;
    case LB_GETITEMHEIGHT:
        if (Style(window) & LBS_OWNERDRAWVARIABLE) {
            return valid(wParam) ? state->items[wParam].height : LB_ERR;
        }
        // An empty list has no row to ask the owner about, so it answers with the height set
        // earlier or, failing that, the line height.
        return count > 0 ? HeightOf(window, *state, 0)
                         : (state->itemHeight ? state->itemHeight : LineHeight(window, state->font));
    case LB_GETTOPINDEX:
        return state->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list, although it names no item.
        if (!valid(wParam) && !(wParam == 0 && count == 0)) {
            return LB_ERR;
        }
        SetTop(window, *state, static_cast<int>(wParam));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Both classes run the same procedure and differ in name and class style. The second is not
// registered if the first fails.
bool RegisterListBox() {
    // A combo box's dropped list is a list box of its own class name, as code looking for it expects.
    return RegisterControlClass(WC_LISTBOXW, ListProcedure, CS_DBLCLKS | CS_PARENTDC) &&
           RegisterControlClass(kComboListClass, ListProcedure, CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace Velmora::Controls
