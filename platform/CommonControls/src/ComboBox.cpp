// "ComboBox": a drop-down (an edit with a list) or a drop-down list (the chosen item shown), the list
// a pop-up list box below the field. The user's choice sends CBN_SELCHANGE; dropping sends
// CBN_DROPDOWN, closing CBN_CLOSEUP; CB_SETCURSEL and CB_SELECTSTRING notify nobody.
#include "ListBoxModel.h"

#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstring>

namespace Velmora::Controls {

namespace {

constexpr int kEditId = 1001;
// Upper limit of rows shown at once; DropDown shows fewer when the items or the creation height
// call for it.
constexpr int kDroppedRows = 8;

// State of one combo box. Items, their data and the selection live in the `list` window alone, so
// the CB_ messages are mostly passed to it as LB_ messages. `edit` is null for a drop-down list,
// and code tests it to tell the two forms apart. `dropped` decides whether DroppedListProcedure
// steps in front of the list.
struct ComboState : Common {
    HWND edit{};
    HWND list{};
    bool dropped = false;
    bool focused = false;
    int fieldHeight = 0;
    int droppedHeight = 0; // the height the window was made with: the field and its list
    DWORD barStyle = 0;    // the scroll bar styles given, which are the list's
};

int ButtonWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

LRESULT ToList(ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(state.list, message, wParam, lParam);
}

bool ListHasStrings(const ComboState& state) {
    return (static_cast<DWORD>(GetWindowLongW(state.list, GWL_STYLE)) & LBS_HASSTRINGS) != 0;
}

// The item's text; none for an item without strings, which only its owner can draw.
std::u16string ItemText(ComboState& state, LRESULT index) {
    if (!ListHasStrings(state)) {
        return {};
    }
    const LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    // One unit more than the length, for the NUL that LB_GETTEXT writes: "MP3" needs 4 units and
    // is then cut back to 3. A negative length, the answer for a bad index, has already returned
    // an empty text.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The field shows the current item.
void ShowCurrent(HWND window, ComboState& state) {
    const LRESULT current = ToList(state, LB_GETCURSEL, 0, 0);
    if (state.edit) {
        // Without a selection (a negative index) the edit is emptied. The selection from 0 to -1
        // then marks the whole text, so typing replaces it.
        const std::u16string text = current >= 0 ? ItemText(state, current) : std::u16string();
        SetWindowTextW(state.edit, text.c_str());
        SendMessageW(state.edit, 0x00B1 /* EM_SETSEL */, 0, -1);
    }
    InvalidateRect(window, nullptr, TRUE);
}

// `chosen` picks the notification and nothing else: the selection was already made by UserSelect
// and is not changed here.
void CloseUp(HWND window, ComboState& state, bool chosen) {
    if (!state.dropped) {
        return;
    }
    // Cleared before the list is hidden and the capture released. Those steps can send
    // WM_CAPTURECHANGED, which would otherwise come back here and notify the parent twice.
    state.dropped = false;
    ShowWindow(state.list, SW_HIDE);
    if (GetCapture() == state.list || GetCapture() == window) {
        ReleaseCapture();
    }
    Notify(window, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(window, CBN_CLOSEUP);
    InvalidateRect(window, nullptr, TRUE);
}

// The window is as tall as its field (the font's line and the edges); the list hangs below it.
void FitField(HWND window, ComboState& state) {
    // A 16 pixel line gives a field of 24, and an edit of 18 placed 3 pixels in from the top. In a
    // field 120 wide with a 17 pixel button the edit is 120 - 6 - 17 = 97 wide; the lower limit of
    // 1 keeps tiny fields from a negative size.
    state.fieldHeight = LineHeight(window, state.font) + 8;
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, HWND(), 0, 0, rect.right - rect.left, state.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (state.edit) {
        SetWindowPos(state.edit, HWND(), 3, 3,
                     std::max(1, static_cast<int>(rect.right - rect.left) - 6 - ButtonWidth()),
                     std::max(1, state.fieldHeight - 6), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void DropDown(HWND window, ComboState& state) {
    if (state.dropped) {
        return;
    }
    // Sent before the items are counted, so a parent may fill the list in its handler and have it
    // sized for the new items.
    Notify(window, CBN_DROPDOWN);
    RECT field{};
    GetWindowRect(window, &field);
    const LRESULT count = ToList(state, LB_GETCOUNT, 0, 0);
    const int rowHeight = static_cast<int>(std::max<LRESULT>(1, ToList(state, LB_GETITEMHEIGHT, 0, 0)));
    // The height the window was created with limits the list. Created 100 high with a field of 24
    // and rows of 16, it has room for 74 pixels, so 4 rows, and the list is 4 * 16 + 2 = 66 high.
    // At least one row's height is kept, so the upper bound of the clamp below never falls under
    // 1; an empty list shows one blank row.
    const int room = std::max(rowHeight, state.droppedHeight - state.fieldHeight - 2);
    const int rows =
        static_cast<int>(std::clamp<LRESULT>(count, 1, std::min(kDroppedRows, room / rowHeight)));
    SetWindowPos(state.list, HWND_TOP, field.left, field.bottom, field.right - field.left,
                 rows * rowHeight + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Set before the capture moves to the list, since DroppedListProcedure handles pointer
    // messages itself only while this is true. The capture is what lets it see clicks outside the
    // list.
    state.dropped = true;
    SetCapture(state.list);
    InvalidateRect(window, nullptr, TRUE);
}

// Used for choices made with the pointer or the keys. Choosing the current item again does
// nothing, so moving within one row sends no repeated CBN_SELCHANGE. The field is updated before
// the notification, so the parent's handler reads the new text.
void UserSelect(HWND window, ComboState& state, LRESULT index) {
    if (index < 0 || index == ToList(state, LB_GETCURSEL, 0, 0)) {
        return;
    }
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowCurrent(window, state);
    Notify(window, CBN_SELCHANGE);
}

void Paint(HWND window, ComboState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    RECT field = client;
    DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT button{field.right - ButtonWidth(), field.top, field.right, field.bottom};
    PushBox(dc, button, state.dropped);
    RECT glyph = button;
    if (state.dropped) {
        OffsetRect(&glyph, 1, 1);
    }
    Arrow(dc, glyph, 1, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The edit covers the rest of the field and paints its own text.
    if (state.edit) {
        return;
    }
    RECT text{field.left, field.top, button.left, field.bottom};
    HBRUSH brush = AskColours(window, WM_CTLCOLOREDIT, dc);
    FillRect(dc, &text, brush);
    HGDIOBJ oldFont = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    const LRESULT current = ToList(state, LB_GETCURSEL, 0, 0);
    RECT inner = text;
    InflateRect(&inner, -1, -1);
    // While the list is down its selected row shows the choice, so the field is not highlighted as
    // well.
    const bool highlighted = state.focused && !state.dropped;
    if (GetWindowLongW(window, GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // the field's item is drawn by the parent, as the list's rows are
        if (current >= 0) {
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_COMBOBOX;
            draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
            draw.itemID = static_cast<UINT>(current);
            draw.itemAction = ODA_DRAWENTIRE;
            // ODS_COMBOBOXEDIT lets the parent tell the field from a row of the list, as both
            // arrive as WM_DRAWITEM.
            draw.itemState = ODS_COMBOBOXEDIT | (highlighted ? ODS_SELECTED | ODS_FOCUS : 0) |
                             (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
            draw.hwndItem = window;
            draw.hDC = dc;
            draw.rcItem = inner;
            draw.itemData =
                static_cast<ULONG_PTR>(ToList(state, LB_GETITEMDATA, static_cast<WPARAM>(current), 0));
            if (HWND parent = GetParent(window)) {
                SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
            }
        }
        Select(dc, oldFont);
        return;
    }
    if (highlighted) {
        FillSolid(dc, inner, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!IsWindowEnabled(window)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (current >= 0) {
        // DT_NOPREFIX below keeps an "&" in the item as a character instead of underlining the
        // next one.
        const std::u16string shown = ItemText(state, current);
        RECT label = inner;
        label.left += 2;
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (highlighted) {
        DrawFocusRect(dc, &inner);
    }
    Select(dc, oldFont);
}

// The dropped list's own procedure in front of the list box's: a click outside closes it, a release
// inside chooses, Enter and Escape end it.
WNDPROC g_listProcedure = nullptr;

LRESULT DroppedListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // The property holds the combo box's handle value as a pointer-sized number, not a pointer to
    // anything. While the list is not dropped, everything goes on to the list's former procedure.
    HWND combo(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetPropW(list, kComboOwnerProperty))));
    ComboState* state = combo ? StateOf<ComboState>(combo) : nullptr;
    if (state && state->dropped) {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            RECT client{};
            GetClientRect(list, &client);
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (!PtInRect(&client, point)) {
                if (message == WM_LBUTTONDOWN) {
                    CloseUp(combo, *state, false);
                }
                // A release outside is swallowed and leaves the list open. That is the usual end
                // of the click that dropped it: the press was on the field, but the list has the
                // capture by then.
                return 0;
            }
            // the row under the pointer is chosen; the list never takes the focus
            const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
            const LRESULT height = std::max<LRESULT>(1, SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
            // With row 3 at the top and rows of 16 pixels, a pointer at y = 40 is on row 3 + 40 /
            // 16 = 5. A point below the last item gives an index past the count and selects
            // nothing.
            const LRESULT index = top + point.y / height;
            if (index < SendMessageW(list, LB_GETCOUNT, 0, 0)) {
                // Runs on moves too, so the selection follows the pointer and the parent gets
                // CBN_SELCHANGE for each new row, before the button is released.
                UserSelect(combo, *state, index);
            }
            if (message == WM_LBUTTONUP) {
                CloseUp(combo, *state, true);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_F4) {
                CloseUp(combo, *state, wParam != VK_ESCAPE);
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Without the capture the list would miss clicks elsewhere and stay open, so it closes
            // when another window takes it. A release by CloseUp does not reach this line, as
            // `dropped` is false by then.
            if (HWND(static_cast<uint32_t>(lParam)) != list) {
                CloseUp(combo, *state, false);
            }
            return 0;
        default:
            break;
        }
    }
    return CallWindowProcW(g_listProcedure, list, message, wParam, lParam);
}

LRESULT ComboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = StateOf<ComboState>(window);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE: {
        ComboState* fresh = AttachState<ComboState>(window);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        // The scroll bar styles are moved from the combo box to its list: remembered here for
        // WM_CREATE and removed before the default procedure runs, so the field gets no bars.
        fresh->barStyle = static_cast<DWORD>(style) & (WS_VSCROLL | WS_HSCROLL);
        SetWindowLongW(window, GWL_STYLE, style & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const DWORD style = static_cast<DWORD>(create->style);
        // Must be read before FitField shrinks the window to its field; afterwards the height
        // meant for the list would be lost.
        state->droppedHeight = create->cy;
        // an owner-drawn combo box keeps strings only when asked to (else each item is its data)
        DWORD listStyle = WS_POPUP | WS_BORDER | state->barStyle | LBS_NOTIFY;
        if (!(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS)) {
            listStyle |= LBS_HASSTRINGS;
        }
        if (style & CBS_SORT) {
            listStyle |= LBS_SORT;
        }
        if (style & CBS_OWNERDRAWFIXED) {
            listStyle |= LBS_OWNERDRAWFIXED;
        }
        if (style & CBS_OWNERDRAWVARIABLE) {
            listStyle |= LBS_OWNERDRAWVARIABLE;
        }
        // a pop-up's id is its menu: the list has none (a menu band would cover its last row)
        state->list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass, u"", listStyle, 0,
                                      0, 10, 10, GetAncestor(window, GA_ROOT), HMENU(), nullptr, nullptr);
        if (!state->list) {
            // Makes the creation fail, since nearly every message handled here needs the list.
            return -1;
        }
        SetPropW(state->list, kComboOwnerProperty,
                 reinterpret_cast<HANDLE>(static_cast<uintptr_t>(window.Value())));
        // Saved before the replacement goes in, because DroppedListProcedure passes messages on
        // through it from then on.
        g_listProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(state->list, GWLP_WNDPROC));
        SetWindowLongPtrW(state->list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DroppedListProcedure));
        // The low two bits are a number: 1 is CBS_SIMPLE, 2 CBS_DROPDOWN and 3 CBS_DROPDOWNLIST,
        // which gets no edit. The height of 10 given to the edit is provisional; FitField sets the
        // real one.
        if ((style & 0x3) == CBS_DROPDOWN || (style & 0x3) == CBS_SIMPLE) {
            RECT client{};
            GetClientRect(window, &client);
            state->edit = CreateWindowExW(0, WC_EDITW, create->lpszName ? create->lpszName : u"",
                                          WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3,
                                          std::max(1, static_cast<int>(client.right) - 6 - ButtonWidth()), 10,
                                          window, HMENU(kEditId), nullptr, nullptr);
        }
        FitField(window, *state);
        return 0;
    }
    case WM_DESTROY:
        if (state->list) {
            // The list is a pop-up, not a child, so it does not go away with the combo box by
            // itself. The edit is a child and does.
            DestroyWindow(state->list);
            state->list = HWND();
        }
        return 0;
    case WM_NCDESTROY:
        FreeState<ComboState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so that WM_KEYDOWN
        // can change the selection with them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (state->edit) {
            SendMessageW(state->edit, WM_SETFONT, wParam, lParam);
        }
        SendMessageW(state->list, WM_SETFONT, wParam, FALSE);
        // The field's height follows from the font's line height, so a new font resizes the window
        // and its edit.
        FitField(window, *state);
        if (lParam) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_CTLCOLORLISTBOX: {
        // the list's colours come from the combo box's parent
        HWND parent = GetParent(window);
        return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
        state->focused = true;
        if (state->edit) {
            SetFocus(state->edit);
        }
        InvalidateRect(window, nullptr, TRUE);
        Notify(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        CloseUp(window, *state, false);
        InvalidateRect(window, nullptr, TRUE);
        Notify(window, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        // The focus is settled before the list drops, since a later WM_KILLFOCUS would close it
        // again. A focus already in the edit stays there.
        if (GetFocus() != window && !(state->edit && GetFocus() == state->edit)) {
            SetFocus(window);
        }
        if (state->dropped) {
            CloseUp(window, *state, false);
        } else {
            DropDown(window, *state);
        }
        return 0;
    case WM_KEYDOWN: {
        const LRESULT current = ToList(*state, LB_GETCURSEL, 0, 0);
        const LRESULT count = ToList(*state, LB_GETCOUNT, 0, 0);
        if (wParam == VK_F4) {
            state->dropped ? CloseUp(window, *state, true) : DropDown(window, *state);
        } else if (wParam == VK_UP && count > 0) {
            // Without a selection `current` is -1, and both Up (max(0, -2)) and Down (min(count -
            // 1, 0)) choose item 0. At either end the limit gives the current index, which
            // UserSelect ignores.
            UserSelect(window, *state, std::max<LRESULT>(0, current - 1));
        } else if (wParam == VK_DOWN && count > 0) {
            UserSelect(window, *state, std::min<LRESULT>(count - 1, current + 1));
        } else if (wParam == VK_HOME && count > 0) {
            UserSelect(window, *state, 0);
        } else if (wParam == VK_END && count > 0) {
            UserSelect(window, *state, count - 1);
        }
        return 0;
    }
    case WM_CHAR:
        if (!state->edit && wParam >= u' ') {
            // The search starts after the current item and wraps round, so typing the same letter
            // again steps through the items that begin with it. The temporary string lives until
            // the whole call has returned.
            const LRESULT found =
                ToList(*state, LB_FINDSTRING, static_cast<WPARAM>(ToList(*state, LB_GETCURSEL, 0, 0)),
                       reinterpret_cast<LPARAM>(std::u16string(1, static_cast<char16_t>(wParam)).c_str()));
            if (found >= 0) {
                UserSelect(window, *state, found);
            }
        }
        return 0;
    case WM_COMMAND: {
        const HWND from(static_cast<uint32_t>(lParam));
        if (from == state->list && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowCurrent(window, *state);
            Notify(window, CBN_SELCHANGE);
        } else if (from == state->edit && HIWORD(wParam) == EN_CHANGE) {
            Notify(window, CBN_EDITCHANGE);
        } else if (from == state->edit && HIWORD(wParam) == EN_UPDATE) {
            Notify(window, CBN_EDITUPDATE);
        }
        return 0;
    }
    case WM_SETTEXT:
        if (state->edit) {
            return SendMessageW(state->edit, message, wParam, lParam);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (state->edit) {
            return SendMessageW(state->edit, message, wParam, lParam);
        }
        // A drop-down list reports its current item as its text, and an empty text without a
        // selection, whatever WM_SETTEXT stored.
        const LRESULT current = ToList(*state, LB_GETCURSEL, 0, 0);
        return AnswerText(current >= 0 ? ItemText(*state, current) : std::u16string(), message, wParam,
                          lParam);
    }
    case CB_ADDSTRING:
        return ToList(*state, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(*state, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return ToList(*state, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        ToList(*state, LB_RESETCONTENT, 0, 0);
        ShowCurrent(window, *state);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(*state, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return ToList(*state, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
        // An index of -1 removes the selection, and ShowCurrent then clears the field.
        const LRESULT answer = ToList(*state, LB_SETCURSEL, wParam, 0);
        ShowCurrent(window, *state);
        return answer;
    }
    case CB_GETLBTEXT:
        return ToList(*state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(*state, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING:
        return ToList(*state, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(*state, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const LRESULT found = ToList(*state, LB_FINDSTRING, wParam, lParam);
        // When nothing matches, the selection and the field stay as they were and the negative
        // answer goes back to the caller.
        if (found >= 0) {
            ToList(*state, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            ShowCurrent(window, *state);
        }
        return found;
    }
    case CB_GETITEMDATA:
        return ToList(*state, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return ToList(*state, LB_SETITEMDATA, wParam, lParam);
    case CB_SHOWDROPDOWN:
        // Closing this way reports CBN_SELENDCANCEL. Asking for the state the list is already in
        // does nothing and sends nothing.
        wParam ? DropDown(window, *state) : CloseUp(window, *state, false);
        return TRUE;
    case CB_GETITEMHEIGHT:
        // The index -1 stands for the field in Win32 and is no row of the list, so it is answered
        // with the height of row 0.
        return ToList(*state, LB_GETITEMHEIGHT, wParam == static_cast<WPARAM>(-1) ? 0 : wParam, 0);
    case CB_SETITEMHEIGHT:
        return ToList(*state, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETDROPPEDSTATE:
        return state->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        return state->edit ? SendMessageW(state->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL:
        return state->edit ? SendMessageW(state->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // The low word is the start and the high word the end. Widening them through int16_t keeps
        // 0xFFFF as -1, which EM_SETSEL understands: 0xFFFF0000 becomes 0 and -1 and selects the
        // whole text.
        return state->edit ? (SendMessageW(state->edit, EM_SETSEL,
                                           static_cast<WPARAM>(
                                               static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)))),
                                           static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))),
                              TRUE)
                           : CB_ERR;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterComboBox() {
    // The list's class, kComboListClass, has to be registered as well before a combo box is made;
    // otherwise WM_CREATE cannot make the list and fails.
    return RegisterControlClass(WC_COMBOBOXW, ComboProcedure, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace Velmora::Controls
