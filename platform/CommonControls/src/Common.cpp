// The controls' shared pieces and the registration of their classes.
#include "ControlsInternal.h"

#include "UiRuntime/Rect.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstdlib>

namespace Velmora {

namespace Controls {

// Gives the controls one set of helpers for registering window classes, answering text messages,
// scrolling, talking to the parent, editing labels in place and painting. InitCommonControls runs
// the registrations. The shared registration routine reports success for a name that already
// exists and leaves that class as it is, so repeating it is harmless. For scrolling, ScrollRequest
// turns a message into a wanted position that may lie outside the range, and FitScrollBar clamps a
// position and updates the bar. A label edit reports its end to its parent through a posted
// kEndLabelEdit. The painting helpers create and delete their own brushes, so callers own none.
bool RegisterControlClass(const char16_t* name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW existing{};
    if (GetClassInfoExW(nullptr, name, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    // StateOf, AttachState and FreeState keep their pointer at extra byte 0, so the class must
    // reserve room for it.
    windowClass.cbWndExtra = sizeof(void*);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

LRESULT AnswerText(const std::u16string& text, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXTLENGTH) {
        return static_cast<LRESULT>(text.size());
    }
    // Rejecting a zero count here also keeps the subtraction below from wrapping round to a huge
    // size.
    if (wParam == 0 || !lParam) {
        return 0;
    }
    // One unit is held back for the terminator: with wParam 5 and a text of 7 units, 4 are copied,
    // the fifth becomes 0 and the answer is 4.
    const size_t count = std::min(static_cast<size_t>(wParam) - 1, text.size());
    std::copy_n(text.data(), count, reinterpret_cast<char16_t*>(lParam));
    reinterpret_cast<char16_t*>(lParam)[count] = 0;
    return static_cast<LRESULT>(count);
}

int FitScrollBar(HWND window, int bar, int total, int page, int position) {
    const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // A page of zero or less counts as no bar needed, and the position then falls back to 0. When
    // this is true, total - page is positive, which std::clamp needs for its bounds to be in
    // order.
    const bool needed = total > page && page > 0;
    const int kept = needed ? std::clamp(position, 0, total - page) : 0;
    if (((static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & bit) != 0) != needed) {
        ShowScrollBar(window, bar, needed ? TRUE : FALSE);
    }
    if (needed) {
        // With the maximum at total - 1, the last position the bar can reach is total - page. For
        // total 100 and page 30 that is 70, so a position of 90 is kept as 70.
        SCROLLINFO info{
            sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, total - 1, static_cast<UINT>(page), kept, 0};
        SetScrollInfo(window, bar, &info, TRUE);
    }
    return kept;
}

int ScrollRequest(HWND window, int bar, WPARAM wParam, int line, int page) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, bar, &info);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return info.nPos - line;
    case SB_LINEDOWN:
        return info.nPos + line;
    case SB_PAGEUP:
        // The page is taken as at least 1, so paging still moves when the view is too small to
        // hold a unit.
        return info.nPos - std::max(1, page);
    case SB_PAGEDOWN:
        return info.nPos + std::max(1, page);
    case SB_THUMBTRACK:
        return info.nTrackPos;
    case SB_THUMBPOSITION:
        return HIWORD(wParam);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // This is the end of the range, past the last position a full page allows; FitScrollBar
        // brings it back to total - page.
        return info.nMax;
    default:
        return -1;
    }
}

void Notify(HWND control, WORD code) {
    // The combo box's handle, stored as a property on its list, takes precedence over GetParent,
    // so the list's notifications reach the combo box.
    HANDLE combo = GetPropW(control, kComboOwnerProperty);
    HWND parent =
        combo ? HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(combo))) : GetParent(control);
    if (parent) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     static_cast<LPARAM>(control.Value()));
    }
}

LRESULT NotifyParent(HWND control, UINT code, void* header) {
    // The caller's structure must begin with an NMHDR, since the header is filled in through this
    // cast. SendMessageW returns only after the parent has answered, so the structure may live on
    // the caller's stack.
    auto* nm = static_cast<NMHDR*>(header);
    nm->hwndFrom = control;
    nm->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    nm->code = code;
    HWND parent = GetParent(control);
    if (!parent) {
        parent = GetWindow(control, GW_OWNER);
    }
    return parent ? SendMessageW(parent, WM_NOTIFY, nm->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

HBRUSH AskColours(HWND control, UINT message, HDC dc) {
    // A combo box's list asks the combo box, which asks its own parent.
    HANDLE combo = GetPropW(control, kComboOwnerProperty);
    HWND parent =
        combo ? HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(combo))) : GetParent(control);
    LRESULT answer = 0;
    if (parent) {
        answer = SendMessageW(parent, message, static_cast<WPARAM>(dc.Value()),
                              static_cast<LPARAM>(control.Value()));
    }
    // A zero answer means the parent chose no brush, so the message goes to the control's own
    // default handling, with the same dc.
    if (answer == 0) {
        answer = DefWindowProcW(control, message, static_cast<WPARAM>(dc.Value()),
                                static_cast<LPARAM>(control.Value()));
    }
    return HBRUSH(static_cast<uint32_t>(answer));
}

HFONT FontOr(HFONT font) {
    return font ? font : HFONT(GetStockObject(DEFAULT_GUI_FONT).Value());
}

std::u16string WindowText(HWND window) {
    // The extra unit makes room for the terminator. The resize below then cuts the string to the
    // count actually copied, which drops the terminator and leaves an empty string for a window
    // without text.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int LineHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = Select(dc, FontOr(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, u"Ag", 2, &size);
    // The previous font goes back before the DC is released, so the DC does not keep the caller's
    // font selected.
    Select(dc, old);
    ReleaseDC(window, dc);
    return size.cy > 0 ? size.cy : 13;
}

namespace {

// All label edits share this one pointer, which works because each is created from the same
// WC_EDITW class.
WNDPROC g_editProcedure = nullptr;

// The label's edit: Enter keeps the text, Escape cancels, leaving it keeps the text.
LRESULT LabelEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | CallWindowProcW(g_editProcedure, edit, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // Posting rather than sending lets the edit finish with this key before its parent
            // acts, which matters if the parent destroys the edit in response.
            PostMessageW(GetParent(edit), kEndLabelEdit, wParam == VK_RETURN, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // Translating the key press also yields a character, which is swallowed here so the edit
        // does not process Enter or Escape as input.
        if (wParam == u'\r' || wParam == 0x1B) {
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        // This can follow an Enter or Escape already posted, once the focus moves away, so a
        // parent may receive more than one kEndLabelEdit for an edit.
        PostMessageW(GetParent(edit), kEndLabelEdit, TRUE, 0);
        break;
    default:
        break;
    }
    return CallWindowProcW(g_editProcedure, edit, message, wParam, lParam);
}

} // namespace

HWND CreateLabelEdit(HWND owner, const std::u16string& text, const RECT& rect, HFONT font) {
    // The box is 20 wider than the label and at least 60: a label 30 wide gives 60, one 100 wide
    // gives 120.
    HWND edit =
        CreateWindowExW(0, WC_EDITW, text.c_str(), WS_CHILD | WS_BORDER | WS_VISIBLE | ES_AUTOHSCROLL,
                        rect.left, rect.top, std::max(60, static_cast<int>(rect.right - rect.left) + 20),
                        rect.bottom - rect.top, owner, HMENU(1), nullptr, nullptr);
    if (!edit) {
        return HWND();
    }
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(FontOr(font).Value()), 0);
    // The old procedure has to be stored before the messages below, because LabelEditProcedure
    // forwards them through it.
    g_editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelEditProcedure)));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    Delete(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    Delete(brush);
}

void Arrow(HDC dc, const RECT& rect, int direction, COLORREF colour) {
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    // Rows of 7, 5, 3 and 1 pixels.
    for (int row = 0; row < 4; ++row) {
        // The half-width shrinks from 3 to 0, and each line spans 2 * half + 1 pixels. Pointing
        // up, the 7-pixel base lies at cy + 1 and the tip at cy - 2; the other directions mirror
        // or turn this. A direction outside 0 to 2 points right.
        const int half = 3 - row;
        RECT line{};
        switch (direction) {
        case 0:
            line = RECT{cx - half, cy + 1 - row, cx + half + 1, cy + 2 - row};
            break;
        case 1:
            line = RECT{cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row};
            break;
        case 2:
            line = RECT{cx + 1 - row, cy - half, cx + 2 - row, cy + half + 1};
            break;
        default:
            line = RECT{cx - 2 + row, cy - half, cx - 1 + row, cy + half + 1};
            break;
        }
        FillSolid(dc, line, colour);
    }
}

// A tick of three-pixel-high strokes: down from (box+3, +5) to (+5, +7), up to (+9, +3).
void DrawCheckMark(HDC dc, const RECT& box, COLORREF colour) {
    for (int i = 0; i < 7; ++i) {
        const int x = box.left + 3 + i;
        // The strokes meet without a gap: i = 2 starts at top + 7, i = 3 at top + 6, and i = 6
        // ends the rise at top + 3.
        const int y = i < 3 ? box.top + 5 + i : box.top + 7 - (i - 2);
        RECT stroke{x, y, x + 1, y + 3};
        FillSolid(dc, stroke, colour);
    }
}

void PushBox(HDC dc, const RECT& rect, bool pressed) {
    // The work is done on a copy, because the pressed case shrinks it by one pixel to fill inside
    // the frame.
    RECT inside = rect;
    if (pressed) {
        Frame(dc, inside, GetSysColor(COLOR_BTNSHADOW));
        InflateRect(&inside, -1, -1);
        FillSolid(dc, inside, GetSysColor(COLOR_BTNFACE));
    } else {
        DrawEdge(dc, &inside, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

} // namespace Controls

// Computes a * b / c rounded to nearest, with halves going away from zero: 7 * 3 / 2 gives (21 +
// 1) / 2 = 11, and -7 * 3 / 2 gives -11. Rounding works on magnitudes and the sign is put back
// afterwards. The result -1 stands for a zero divisor or an overflow, but it can also be a genuine
// quotient.
int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    // Widening before multiplying keeps the full product, so only the final quotient has to fit in
    // 32 bits.
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t half = std::llabs(c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}

BOOL InitCommonControls() {
    if (!IsUiRuntimeStarted()) {
        return FALSE;
    }
    // The chain stops at the first registration that fails. Those after it are not attempted, and
    // those before it are not undone.
    bool all = Controls::RegisterButton() && Controls::RegisterStatic() && Controls::RegisterEdit() &&
               Controls::RegisterListBox() && Controls::RegisterComboBox() && Controls::RegisterScrollBar() &&
               Controls::RegisterDialogClass() && Controls::RegisterProgress() &&
               Controls::RegisterTrackbar() && Controls::RegisterUpDown() && Controls::RegisterTooltips() &&
               Controls::RegisterListView() && Controls::RegisterTreeView() && Controls::RegisterDateTime() &&
               Controls::RegisterHeader();
    return all ? TRUE : FALSE;
}

} // namespace Velmora
