// "Static": text (left, centred, right, simple, no wrap), rectangles and frames, etched lines,
// bitmaps and icons, owner-drawn statics; SS_NOTIFY clicks.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"

namespace Velmora::Controls {

namespace {

// One of these belongs to a window from WM_NCCREATE to WM_NCDESTROY. Both images are plain handles
// that this code never deletes: whoever sets an image stays responsible for it, which is why the
// set messages hand back the previous one.
struct StaticState : Common {
    HBITMAP bitmap{};
    HICON icon{};
};

// The type bits hold a number, not separate flags, so they must be masked and then compared for
// equality. SS_ICON is 3, which has the bits of both SS_CENTER (1) and SS_RIGHT (2), so a plain &
// test would confuse them.
DWORD Kind(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & SS_TYPEMASK;
}

// Draws over a background that PaintStatic has already filled. With no image set, or one of the
// other type, nothing is drawn and the plain background stays.
void PaintImage(HWND window, StaticState& state, HDC dc, const RECT& client) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    if (Kind(window) == SS_ICON && state.icon) {
        const int size = GetSystemMetrics(SM_CXICON);
        // An image larger than the window gets a negative offset and is cut evenly at both sides:
        // a size of 32 in a client width of 20 gives (20 - 32) / 2 = -6.
        const int x = (style & SS_CENTERIMAGE) ? (client.right - size) / 2 : 0;
        const int y = (style & SS_CENTERIMAGE) ? (client.bottom - size) / 2 : 0;
        DrawIconEx(dc, x, y, state.icon, 0, 0, 0, HBRUSH(), DI_NORMAL);
        return;
    }
    if (Kind(window) == SS_BITMAP && state.bitmap) {
        BITMAP info{};
        GetObjectW(HGDIOBJ(state.bitmap), sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        // BitBlt copies from a device context, not from a bitmap, so the bitmap is selected into a
        // temporary one. The old object goes back before DeleteDC, so the bitmap is free to be
        // selected again at the next paint.
        HGDIOBJ old = Select(memory, state.bitmap);
        const int x = (style & SS_CENTERIMAGE) ? (client.right - info.bmWidth) / 2 : 0;
        const int y = (style & SS_CENTERIMAGE) ? (client.bottom - info.bmHeight) / 2 : 0;
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void PaintStatic(HWND window, StaticState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const DWORD kind = Kind(window);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // The parent draws the whole control, so the branch returns before any colour is asked for or
    // background filled. The item structure can live on the stack because SendMessageW returns
    // only after the parent has handled it.
    if (kind == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(window) ? 0 : ODS_DISABLED;
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = client;
        if (HWND parent = GetParent(window)) {
            SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        }
        return;
    }
    // Rectangles, frames and etched lines use system colours alone and return here, so the parent
    // gets no WM_CTLCOLORSTATIC for them.
    switch (kind) {
    case SS_BLACKRECT:
        FillSolid(dc, client, GetSysColor(COLOR_3DDKSHADOW));
        return;
    case SS_GRAYRECT:
        FillSolid(dc, client, GetSysColor(COLOR_BTNSHADOW));
        return;
    case SS_WHITERECT:
        FillSolid(dc, client, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    case SS_BLACKFRAME:
        Frame(dc, client, GetSysColor(COLOR_3DDKSHADOW));
        return;
    case SS_GRAYFRAME:
        Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
        return;
    case SS_WHITEFRAME:
        Frame(dc, client, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    case SS_ETCHEDHORZ: {
        // An etched line is a dark and a light line side by side, so the strip is two pixels thick
        // whatever the height of the window.
        RECT line{client.left, client.top, client.right, client.top + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    case SS_ETCHEDVERT: {
        RECT line{client.left, client.top, client.left + 2, client.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    case SS_ETCHEDFRAME: {
        RECT frame = client;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        return;
    }
    default:
        break;
    }
    // Asked before any text is drawn, so that the parent's choice of colours is in the device
    // context by then. The grey for a disabled control is set later and overrides the parent's
    // text colour.
    HBRUSH brush = AskColours(window, WM_CTLCOLORSTATIC, dc);
    if (kind == SS_ICON || kind == SS_BITMAP) {
        FillRect(dc, &client, brush);
        PaintImage(window, state, dc, client);
        return;
    }
    // SS_SIMPLE puts down its glyphs alone. WM_ERASEBKGND paints nothing either, so what lies
    // behind such a control is left as it is.
    if (kind != SS_SIMPLE) {
        FillRect(dc, &client, brush);
    }
    HGDIOBJ oldFont = Select(dc, FontOr(state.font));
    const std::u16string text = WindowText(window);
    uint32_t format = 0;
    switch (kind) {
    case SS_CENTER:
        format = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format = DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format = DT_LEFT | DT_SINGLELINE;
        break;
    // SS_LEFT and any type not named above end up here as left-aligned, wrapped text.
    default:
        format = DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so word breaking has to be taken out: an
    // SS_CENTER static with this style becomes one line, centred both ways.
    if (style & SS_CENTERIMAGE) {
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    }
    if (style & SS_ENDELLIPSIS) {
        format |= DT_END_ELLIPSIS;
    }
    // Without this the text would be drawn on boxes of the device context's background colour
    // instead of on the brush already filled in.
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(window)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT area = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    SelectObject(dc, oldFont);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = StateOf<StaticState>(window);
    // Messages can arrive before WM_NCCREATE has attached the state. They go to the default
    // handler, so the cases below may use the state without checking it.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE: {
        AttachState<StaticState>(window);
        const DWORD style = reinterpret_cast<const CREATESTRUCTW*>(lParam)->style;
        if ((style & SS_TYPEMASK) == SS_ICON || (style & SS_TYPEMASK) == SS_BITMAP) {
            // an image's name is no text to show
            CREATESTRUCTW create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
            create.lpszName = u"";
            // The default handler stores the window text from this altered copy, so an image
            // control starts with empty text while the caller's structure stays untouched.
            return DefWindowProcW(window, message, wParam, reinterpret_cast<LPARAM>(&create));
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        FreeState<StaticState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT passes the pointer on to the window beneath, so without SS_NOTIFY the
        // control does not get mouse clicks by hit testing.
        return (GetWindowLongW(window, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    // The click is reported on release. A double click therefore sends STN_CLICKED, then
    // STN_DBLCLK at the second press, then STN_CLICKED again at the second release.
    case WM_LBUTTONUP:
        if (GetWindowLongW(window, GWL_STYLE) & SS_NOTIFY) {
            Notify(window, STN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLongW(window, GWL_STYLE) & SS_NOTIFY) {
            Notify(window, STN_DBLCLK);
        }
        return 0;
    case WM_ENABLE:
        if (GetWindowLongW(window, GWL_STYLE) & SS_NOTIFY) {
            Notify(window, wParam ? STN_ENABLE : STN_DISABLE);
        }
        // Repainted with or without SS_NOTIFY, because PaintStatic greys the text of a disabled
        // control.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (lParam) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SETTEXT: {
        // The default handler stores the text first; the repaint then reads it back from the
        // window, as no copy is kept in the state.
        LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return answer;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased. PaintStatic fills it during WM_PAINT, which avoids a
        // flash between erasing and drawing.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintStatic(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    // wParam picks the slot, not the window's style: a bitmap given to an SS_ICON static is stored
    // but not drawn. An unknown image type changes neither slot and answers 0.
    case STM_SETIMAGE: {
        LRESULT old = 0;
        if (wParam == IMAGE_BITMAP) {
            old = static_cast<LRESULT>(state->bitmap.Value());
            state->bitmap = HBITMAP(static_cast<uint32_t>(lParam));
        } else if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
            old = static_cast<LRESULT>(state->icon.Value());
            state->icon = HICON(static_cast<uint32_t>(lParam));
        }
        InvalidateRect(window, nullptr, TRUE);
        return old;
    }
    case STM_GETIMAGE:
        // Any type other than IMAGE_BITMAP is answered with the icon, which also covers cursors,
        // since STM_SETIMAGE keeps those in the icon slot.
        return static_cast<LRESULT>(wParam == IMAGE_BITMAP ? state->bitmap.Value() : state->icon.Value());
    // The handle comes in wParam here, where STM_SETIMAGE takes it in lParam.
    case STM_SETICON: {
        LRESULT old = static_cast<LRESULT>(state->icon.Value());
        state->icon = HICON(static_cast<uint32_t>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return old;
    }
    case STM_GETICON:
        return static_cast<LRESULT>(state->icon.Value());
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterStatic() {
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; without it STN_DBLCLK would not
    // go out.
    return RegisterControlClass(WC_STATICW, StaticProcedure, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace Velmora::Controls
