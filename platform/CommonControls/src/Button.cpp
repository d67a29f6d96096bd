// "Button": push and default push buttons, check boxes (two and three states, automatic or not),
// radio buttons and their groups, group boxes and owner-drawn buttons.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

namespace Velmora::Controls {

namespace {

// State of one "Button" window: WM_NCCREATE attaches it and WM_NCDESTROY frees it. Pointer, key
// and BM_ messages change `pushed` through SetPushed and `check` through BM_SETCHECK; both just
// ask for a repaint, and PaintButton draws what the state says at that time.
struct ButtonState : Common {
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // held down by the pointer or the space bar
    bool tracking = false; // the pointer holds it
    bool focused = false;
    HGDIOBJ image{};
};

constexpr int kBoxSize = 13;

// The kind is a number in the style's low bits, not a set of flags, so it is masked out and
// compared whole. It is read afresh on each call because BM_SETSTYLE can change it while the
// window lives.
DWORD Kind(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsCheckKind(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
           kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// The other automatic radio buttons of the group lose their check.
void UncheckGroup(HWND window) {
    HWND parent = GetParent(window);
    HWND start = window;
    // Walks back to the sibling whose WS_GROUP opens the group, or to the first sibling when none
    // has it. The window itself is tested too, so a button that carries WS_GROUP is its own start.
    for (HWND at = window; at; at = GetWindow(at, GW_HWNDPREV)) {
        start = at;
        if (GetWindowLongW(at, GWL_STYLE) & WS_GROUP) {
            break;
        }
    }
    (void)parent;
    // Goes forward until the next WS_GROUP, which opens another group. With siblings A (WS_GROUP),
    // B, C and D (WS_GROUP), a click on C starts at A, clears A and B and stops at D.
    for (HWND at = start; at; at = GetWindow(at, GW_HWNDNEXT)) {
        if (at != start && (GetWindowLongW(at, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        // The style bits of another window class can happen to equal BS_AUTORADIOBUTTON, so the
        // dialog code must confirm a radio button before BM_SETCHECK is sent. Losing the check
        // also costs the sibling its WS_TABSTOP.
        if (at != window && Kind(at) == BS_AUTORADIOBUTTON &&
            SendMessageW(at, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            SendMessageW(at, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Shared end of a pointer click, a space bar click and BM_CLICK. The automatic kinds change their
// check before the notification, so a parent handling BN_CLICKED reads the new value; the others
// leave the check to the parent. `state` must not be used after Notify, since the handler may
// destroy the window and its state.
void Click(HWND window, ButtonState& state) {
    switch (Kind(window)) {
    case BS_AUTOCHECKBOX:
        SendMessageW(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Steps from unchecked (0) to checked (1) to indeterminate (2) and round again: (2 + 1) %
        // 3 is 0.
        SendMessageW(window, BM_SETCHECK, (state.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(window);
        break;
    default:
        break;
    }
    Notify(window, BN_CLICKED);
}

// Repaints on a real change only, so a repeating space bar or a pointer moving inside the button
// causes no redraw.
void SetPushed(HWND window, ButtonState& state, bool pushed) {
    if (state.pushed != pushed) {
        state.pushed = pushed;
        Repaint(window);
    }
}

// The parent draws during the send: `item` lives on this stack frame and `dc` belongs to the paint
// in progress, so the parent must not keep either. Without a parent nothing is drawn.
void PaintOwnerDrawn(HWND window, ButtonState& state, HDC dc) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (state.pushed ? ODS_SELECTED : 0) | (state.focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    item.hwndItem = window;
    item.hDC = dc;
    GetClientRect(window, &item.rcItem);
    HWND parent = GetParent(window);
    if (parent) {
        SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
}

void PaintButton(HWND window, ButtonState& state, HDC dc) {
    const DWORD kind = Kind(window);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    RECT client{};
    GetClientRect(window, &client);
    if (kind == BS_OWNERDRAW) {
        PaintOwnerDrawn(window, state, dc);
        return;
    }
    const bool pushLike = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
    // The parent may set text colours while it answers, so the grey of a disabled button is set
    // after this call; set before, it could be lost.
    HBRUSH brush = AskColours(window, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
    HGDIOBJ oldFont = Select(dc, FontOr(state.font));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const std::u16string text = WindowText(window);
    if (kind == BS_GROUPBOX) {
        FillRect(dc, &client, brush);
        SIZE size{};
        GetTextExtentPoint32W(dc, u"Ag", 2, &size);
        RECT frame{client.left, client.top + size.cy / 2, client.right, client.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            RECT label{client.left + 8, client.top, client.right - 8, client.top + size.cy};
            RECT measured = label;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                      DT_SINGLELINE | DT_CALCRECT);
            RECT behind{label.left - 2, label.top, measured.right + 2, label.bottom};
            FillRect(dc, &behind, brush);
            SetBkMode(dc, TRANSPARENT);
            if (!enabled) {
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            }
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_LEFT);
        }
        Select(dc, oldFont);
        return;
    }
    if (pushLike) {
        // A check box or radio button with BS_PUSHLIKE stays down as long as it is checked, not
        // just while it is held.
        const bool pressed = state.pushed || (IsCheckKind(kind) && state.check == BST_CHECKED);
        RECT box = client;
        if (kind == BS_DEFPUSHBUTTON) {
            Frame(dc, box, GetSysColor(COLOR_WINDOWFRAME));
            InflateRect(&box, -1, -1);
        }
        PushBox(dc, box, pressed);
        RECT label = box;
        if (pressed) {
            OffsetRect(&label, 1, 1);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (state.focused) {
            RECT focus = client;
            InflateRect(&focus, -4, -4);
            DrawFocusRect(dc, &focus);
        }
        Select(dc, oldFont);
        return;
    }
    // Check boxes and radio buttons: the mark beside the text.
    FillRect(dc, &client, brush);
    const bool left = (style & BS_LEFTTEXT) != 0;
    const int top = (client.bottom - client.top - kBoxSize) / 2;
    // The right side follows from the left one, which depends on BS_LEFTTEXT, so the next line
    // fills it in. In a client 23 pixels high the box starts at (23 - 13) / 2 = 5.
    RECT box{left ? client.right - kBoxSize : client.left, top, 0, top + kBoxSize};
    box.right = box.left + kBoxSize;
    const COLORREF inside = GetSysColor(enabled && !state.pushed ? COLOR_WINDOW : COLOR_BTNFACE);
    if (IsRadio(kind)) {
        HBRUSH fill = CreateSolidBrush(inside);
        HGDIOBJ oldBrush = Select(dc, fill);
        HPEN pen = CreatePen(0, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldPen = Select(dc, pen);
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        // The old pen and brush go back first, since an object still selected into a device
        // context must not be deleted.
        Select(dc, oldPen);
        Select(dc, oldBrush);
        Delete(pen);
        Delete(fill);
        if (state.check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            oldBrush = Select(dc, dot);
            HGDIOBJ nullPen = Select(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
            Select(dc, nullPen);
            Select(dc, oldBrush);
            Delete(dot);
        }
    } else {
        RECT edge = box;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        // BF_ADJUST has shrunk `edge` to the area inside the sunken border, so this fill leaves
        // the border intact.
        FillSolid(dc, edge, state.check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : inside);
        if (state.check != BST_UNCHECKED) {
            DrawCheckMark(dc, box,
                          GetSysColor(state.check == BST_INDETERMINATE || !enabled ? COLOR_BTNSHADOW
                                                                                   : COLOR_WINDOWTEXT));
        }
    }
    RECT label = client;
    if (left) {
        label.right = box.left - 4;
    } else {
        label.left = box.right + 4;
    }
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
              DT_SINGLELINE | DT_VCENTER | (left ? DT_RIGHT : DT_LEFT));
    if (state.focused && !text.empty()) {
        RECT measured = label;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        // DT_CALCRECT gives a size, not the centred position, so the vertical place is worked out
        // again: a 15 pixel line in a 21 pixel client gives 2 to 19, one pixel beyond the text
        // above and below.
        RECT focus{label.left - 1, (client.bottom - height) / 2 - 1,
                   label.left + (measured.right - measured.left) + 1,
                   (client.bottom - height) / 2 + height + 1};
        DrawFocusRect(dc, &focus);
    }
    Select(dc, oldFont);
}

// Tells the dialog code how to treat the button: which one is the default, which ones are radio
// buttons (UncheckGroup relies on that answer) and that a group box is mere decoration.
LRESULT DialogCodeOf(HWND window) {
    switch (Kind(window)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = StateOf<ButtonState>(window);
    // Past this test `state` is null in WM_NCCREATE alone, so the other cases use it unchecked.
    // Messages before the state exists get the default handling.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE:
        AttachState<ButtonState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<ButtonState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCodeOf(window);
    case WM_NCHITTEST:
        if (Kind(window) == BS_GROUPBOX) {
            // Lets the pointer through to the controls that a group box surrounds; otherwise it
            // could take their clicks.
            return HTTRANSPARENT;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (lParam) {
            Repaint(window);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintButton(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text or enabled state first; PaintButton reads both
        // back from the window.
        LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
        Repaint(window);
        return answer;
    }
    case WM_SETFOCUS:
        state->focused = true;
        Repaint(window);
        if (GetWindowLongW(window, GWL_STYLE) & BS_NOTIFY) {
            Notify(window, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        // Drops a press of the space bar that was not released yet, so moving the focus away in
        // the middle does not click.
        SetPushed(window, *state, false);
        Repaint(window);
        if (GetWindowLongW(window, GWL_STYLE) & BS_NOTIFY) {
            Notify(window, BN_KILLFOCUS);
        }
        return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; handled as a
    // press, it still clicks.
    case WM_LBUTTONDBLCLK:
        if (Kind(window) == BS_GROUPBOX) {
            return 0;
        }
        SetFocus(window);
        SetCapture(window);
        state->tracking = true;
        SetPushed(window, *state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking) {
            RECT client{};
            GetClientRect(window, &client);
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The capture delivers moves from outside too, so the button rises when the pointer
            // leaves and goes down again when it returns.
            SetPushed(window, *state, PtInRect(&client, point) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            // `pushed` is saved before it is cleared, because a release outside must not click.
            // `tracking` ends before ReleaseCapture, so the WM_CAPTURECHANGED that it causes is
            // ignored.
            const bool pushed = state->pushed;
            state->tracking = false;
            ReleaseCapture();
            SetPushed(window, *state, false);
            if (pushed) {
                Click(window, *state);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state->tracking && HWND(static_cast<uint32_t>(lParam)) != window) {
            state->tracking = false;
            SetPushed(window, *state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            SetPushed(window, *state, true);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYUP:
        // Needs the press to have begun here: a space bar pressed in another control and released
        // in this one does not click.
        if (wParam == VK_SPACE && state->pushed) {
            SetPushed(window, *state, false);
            Click(window, *state);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case BM_CLICK:
        if (IsWindowEnabled(window) && Kind(window) != BS_GROUPBOX) {
            Click(window, *state);
        }
        return 0;
    case BM_GETCHECK:
        return IsCheckKind(Kind(window)) || (GetWindowLongW(window, GWL_STYLE) & BS_PUSHLIKE) ? state->check
                                                                                              : 0;
    case BM_SETCHECK: {
        const DWORD kind = Kind(window);
        if (!IsCheckKind(kind)) {
            return 0;
        }
        UINT check = static_cast<UINT>(wParam);
        // Two-state kinds have no third state, so a request for it counts as checked.
        if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) {
            check = BST_CHECKED;
        }
        if (state->check != check) {
            state->check = check;
            Repaint(window);
        }
        if (IsRadio(kind)) {
            // the checked radio button takes the group's tab stop
            LONG style = GetWindowLongW(window, GWL_STYLE);
            SetWindowLongW(window, GWL_STYLE,
                           check == BST_CHECKED ? (style | WS_TABSTOP)
                                                : (style & ~static_cast<LONG>(WS_TABSTOP)));
        }
        return 0;
    }
    case BM_GETSTATE:
        // Combines the check with the held and focus bits: checked (1), pushed (4) and focused (8)
        // answer 13.
        return static_cast<LRESULT>(state->check | (state->pushed ? BST_PUSHED : 0) |
                                    (state->focused ? BST_FOCUS : 0));
    case BM_SETSTATE:
        SetPushed(window, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Only the kind changes (a default push button becoming a plain one and back).
        LONG style = GetWindowLongW(window, GWL_STYLE);
        SetWindowLongW(window, GWL_STYLE,
                       (style & ~static_cast<LONG>(BS_TYPEMASK)) | static_cast<LONG>(wParam & BS_TYPEMASK));
        if (lParam) {
            Repaint(window);
        }
        return 0;
    }
    case BM_SETIMAGE: {
        HGDIOBJ old = state->image;
        state->image = HGDIOBJ(static_cast<uint32_t>(lParam));
        Repaint(window);
        // The former handle is answered and not deleted, so its owner can release it.
        return static_cast<LRESULT>(old.Value());
    }
    case BM_GETIMAGE:
        return static_cast<LRESULT>(state->image.Value());
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterButton() {
    return RegisterControlClass(WC_BUTTONW, ButtonProcedure, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace Velmora::Controls
