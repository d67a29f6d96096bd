// The default window procedure and CallWindowProcW.
#include "UiRuntime/Window.h"

#include "InputQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"

#include <algorithm>

namespace Velmora {

namespace {

using Ui::Window;

// A null text is stored as an empty one. The lock is the one CopyText and WM_GETTEXTLENGTH take,
// so a reader doesn't meet a half-written string.
void SetText(Window& window, const char16_t* text) {
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    window.text = text ? text : u"";
}

// The count includes the terminator, the result doesn't: five characters of text with a count of 4
// copy three, add the terminator and return 3.
LRESULT CopyText(const Window& window, WPARAM count, char16_t* buffer) {
    // A count of 0 has to be refused here, because the subtraction below would wrap to a huge
    // size.
    if (!buffer || count == 0) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    size_t copied = std::min(window.text.size(), static_cast<size_t>(count) - 1);
    std::copy_n(window.text.data(), copied, buffer);
    buffer[copied] = u'\0';
    return static_cast<LRESULT>(copied);
}

// The client rectangle of a window rectangle (parent coordinates) for the window's styles; an iconic
// window has none.
RECT ClientOf(const Window& window, const RECT& rect) {
    if (window.style & WS_MINIMIZE) {
        // The empty rectangle stays at the window's top left corner.
        return RECT{rect.left, rect.top, rect.left, rect.top};
    }
    // Only a window without WS_CHILD has its id read as a menu; a child with a nonzero id gets no
    // menu space.
    bool menu = window.id != 0 && !(window.style & WS_CHILD);
    RECT insets = Ui::FrameInsets(window.style, window.exStyle, menu, true);
    RECT client{rect.left + insets.left, rect.top + insets.top, rect.right - insets.right,
                rect.bottom - insets.bottom};
    // A window smaller than its frame gets an empty client area instead of an inverted one. With
    // left 0, right 10 and insets of 8 on both sides, the edges come out as 8 and 2, and right is
    // raised to 8.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

WPARAM SizeKind(const Window& window) {
    // Tested first, so a window with both style bits set counts as minimized.
    if (window.style & WS_MINIMIZE) {
        return SIZE_MINIMIZED;
    }
    return (window.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Changes the proposed size in place, before the move takes effect. Moves without a size change
// and windows that can't be tracked keep what was proposed.
void LimitSize(HWND handle, const Window& window, WINDOWPOS& position) {
    if (position.flags & SWP_NOSIZE) {
        return;
    }
    // The limits concern windows with a sizing frame and overlapped ones, which are neither popup
    // nor child.
    bool tracked = (window.style & WS_THICKFRAME) || !(window.style & (WS_POPUP | WS_CHILD));
    if (!tracked || (window.style & (WS_MINIMIZE | WS_MAXIMIZE)) || window.messageOnly) {
        return;
    }
    // The defaults are filled in before the message goes out, so a window procedure that ignores
    // it leaves usable limits, and one that handles it changes only what it wants.
    MINMAXINFO info = Ui::DefaultMinMax(window);
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // std::clamp needs a lower bound no greater than the upper, and a window may answer otherwise.
    // With a minimum of 200 and a maximum of 150, both bounds become 150, so the maximum wins.
    position.cx = std::clamp(position.cx, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x),
                             info.ptMaxTrackSize.x);
    position.cy = std::clamp(position.cy, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y),
                             info.ptMaxTrackSize.y);
}

// Null for a window without WS_CHILD and for one directly under the root, which is where messages
// handed upwards stop.
HWND ParentOf(const Window& window) {
    if (!(window.style & WS_CHILD)) {
        return HWND();
    }
    // Held only for the lookup. Callers send to the parent after it is released, so the parent's
    // procedure can take the same lock, as WM_GETTEXT does.
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    return window.parent && !window.parent->root ? Ui::HandleOf(*window.parent) : HWND();
}

// WM_SETCURSOR: the parent may set it first; then the class cursor in the client area, the sizing
// shapes on a sizing frame, the arrow elsewhere.
LRESULT SetCursorFor(const Window& window, LPARAM lParam) {
    HWND parent = ParentOf(window);
    if (parent && SendMessageW(parent, WM_SETCURSOR, window.handle, lParam)) {
        return TRUE;
    }
    // The hit code is signed but travels in an unsigned word: HTERROR, -2, arrives as 0xFFFE and
    // matches its case only after this cast.
    auto hit = static_cast<int16_t>(LOWORD(lParam));
    const char16_t* shape = IDC_ARROW;
    switch (hit) {
    case HTCLIENT: {
        HCURSOR cursor = window.windowClass ? window.windowClass->cursor : HCURSOR();
        if (!cursor) {
            // Without a class cursor nothing is set, which leaves the shape to the window's own
            // code.
            return FALSE;
        }
        SetCursor(cursor);
        return TRUE;
    }
    case HTERROR:
        if (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN ||
            HIWORD(lParam) == WM_MBUTTONDOWN) {
            MessageBeep(0);
        }
        return FALSE;
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    // The null instance selects the system cursors, whose handles are shared, so nothing has to be
    // destroyed afterwards.
    SetCursor(LoadCursorW(nullptr, shape));
    return TRUE;
}

// WM_CTLCOLOR*: window colours for edits and lists, button face for the rest.
LRESULT ControlColour(UINT message, WPARAM wParam) {
    // The colours are set on the control's own context, which wParam carries; the returned brush
    // is for its background and matches the background colour, except for scroll bars.
    HDC dc(static_cast<uint32_t>(wParam));
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    if (message == WM_CTLCOLORSCROLLBAR) {
        return static_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR).Value());
    }
    return static_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE).Value());
}

// Presses on the frame: a drag of the caption or the sizing frame, a caption button.
void FramePress(const std::shared_ptr<Window>& window, WPARAM hit, LPARAM lParam) {
    HWND handle = Ui::HandleOf(*window);
    switch (hit) {
    case HTCAPTION:
        // System commands keep their low four bits free for details such as the hit code: SC_MOVE,
        // 0xF010, plus HTCAPTION, 2, is 0xF012.
        SendMessageW(handle, WM_SYSCOMMAND, SC_MOVE + static_cast<WPARAM>(HTCAPTION), lParam);
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        if (window->style & WS_THICKFRAME) {
            // The hit codes and the WMSZ_ edges run in the same order, so a shift converts them:
            // HTLEFT, 10, becomes 1 and HTBOTTOMRIGHT, 17, becomes 8, giving 0xF008 for the lower
            // right corner.
            SendMessageW(handle, WM_SYSCOMMAND, SC_SIZE + (hit - static_cast<WPARAM>(HTLEFT) + WMSZ_LEFT),
                         lParam);
        }
        break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP:
        // The command follows only if tracking the press answers true; otherwise the press has no
        // further effect.
        if (Ui::TrackCaptionButton(window, static_cast<LRESULT>(hit))) {
            WPARAM command = hit == HTCLOSE                  ? SC_CLOSE
                             : hit == HTHELP                 ? SC_CONTEXTHELP
                             : hit == HTMINBUTTON            ? SC_MINIMIZE
                             : (window->style & WS_MAXIMIZE) ? SC_RESTORE
                                                             : SC_MAXIMIZE;
            // The minimize and maximize buttons count only with their style bits; close and help
            // need none here.
            bool allowed = hit == HTCLOSE || hit == HTHELP ||
                           (hit == HTMINBUTTON && (window->style & WS_MINIMIZEBOX)) ||
                           (hit == HTMAXBUTTON && (window->style & WS_MAXIMIZEBOX));
            if (allowed) {
                SendMessageW(handle, WM_SYSCOMMAND, command, lParam);
            }
        }
        break;
    case HTVSCROLL:
    case HTHSCROLL:
        // The hit code goes into the low bits again: SC_VSCROLL, 0xF070, plus HTVSCROLL, 7, is
        // 0xF077.
        SendMessageW(handle, WM_SYSCOMMAND, (hit == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) + hit, lParam);
        break;
    default:
        break;
    }
}

// The keyboard's way into the menus: Alt or F10 pressed and released alone is SC_KEYMENU 0 to the
// top-level window, Alt with a character SC_KEYMENU with the character (Alt+Space from a child goes
// to its parent as WM_SYSCHAR, so the top-level window's system menu gets it); Alt+F4 closes.
void MenuKeys(HWND handle, const Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr LPARAM kAlt = LPARAM(1) << 29;
    constexpr LPARAM kWasDown = LPARAM(1) << 30;
    // Press and release arrive in separate calls, so the pending key is kept in the queue's input
    // state. 0 means that none is pending.
    UINT& menuKey = Ui::CurrentQueue()->input.menuKey;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (lParam & kWasDown) {
            return; // a repeat changes nothing
        }
        if (wParam == VK_MENU) {
            // GetKeyState is negative while a key is down, so F10 counts only with Shift and
            // Control up; the kAlt test rules out Alt.
            menuKey = VK_MENU;
        } else if (wParam == VK_F10 && !(lParam & kAlt) && GetKeyState(VK_SHIFT) >= 0 &&
                   GetKeyState(VK_CONTROL) >= 0) {
            menuKey = VK_F10;
        } else {
            // Another key between press and release cancels the pending one: Alt down, F down, Alt
            // up sends no SC_KEYMENU 0.
            menuKey = 0;
            if (wParam == VK_F4 && (lParam & kAlt)) {
                // The keys go to the window with the focus, often a child, but it is its top-level
                // window that closes.
                HWND top = GetAncestor(handle, GA_ROOT);
                SendMessageW(top ? top : handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
        return;
    case WM_SYSKEYUP:
        if (menuKey != 0 && menuKey == wParam) {
            // Cleared before the send, so that key messages handled during it start without a
            // pending key.
            menuKey = 0;
            HWND top = GetAncestor(handle, GA_ROOT);
            SendMessageW(top ? top : handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return;
    default: // WM_SYSCHAR
        // A character shows that Alt was part of a combination, so its release must no longer open
        // the menu.
        menuKey = 0;
        // Tab and Escape (0x1B) are left out, as are characters typed without Alt.
        if (!(lParam & kAlt) || wParam == 0 || wParam == u'\t' || wParam == 0x1B) {
            return;
        }
        if (wParam == u' ' && (window.style & WS_CHILD)) {
            if (HWND parent = ParentOf(window)) {
                SendMessageW(parent, WM_SYSCHAR, wParam, lParam);
            }
            return;
        }
        SendMessageW(handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return;
    }
}

// The default answers to input, focus, activation and frame messages.
LRESULT InputDefaults(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND handle = Ui::HandleOf(*window);
    switch (message) {
    case WM_NCHITTEST:
        return Ui::HitTestFrame(*window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        Ui::PaintFrame(window);
        return 0;
    case WM_NCACTIVATE:
        // The new state is stored before the frame is painted; TRUE lets the activation change go
        // on.
        window->activeFrame = wParam != FALSE;
        Ui::PaintFrame(window);
        return TRUE;
    case WM_ACTIVATE:
        // A minimized window is activated without getting the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !(window->style & WS_MINIMIZE)) {
            SetFocus(handle);
        }
        return 0;
    case WM_MOUSEACTIVATE: {
        HWND parent = ParentOf(*window);
        if (parent) {
            LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam);
            // Any nonzero answer of the parent decides; 0 leaves the choice to this window's
            // style.
            if (answer) {
                return answer;
            }
        }
        return (window->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    case WM_SETCURSOR:
        return SetCursorFor(*window, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU: {
        HWND parent = ParentOf(*window);
        // Each default procedure on the way passes the message one parent up, until a window
        // handles it or the top level answers 0.
        return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_RBUTTONUP: {
        // WM_RBUTTONUP comes in client coordinates, while WM_CONTEXTMENU carries screen ones. They
        // may be negative, so only the low 16 bits are packed: -5 travels as 0xFFFB and reads as
        // -5 again once sign-extended.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(handle, &point);
        SendMessageW(handle, WM_CONTEXTMENU, handle.Value(),
                     MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        FramePress(window, wParam, lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A second click on the caption toggles between maximized and restored, but only with a
        // maximize box; on the system menu icon it closes the window.
        if (wParam == HTCAPTION && (window->style & WS_MAXIMIZEBOX)) {
            SendMessageW(handle, WM_SYSCOMMAND, (window->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                         lParam);
        } else if (wParam == HTSYSMENU) {
            SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The mask strips the detail bits before the comparison.
        if ((wParam & 0xFFF0) == SC_KEYMENU && (window->style & WS_CHILD)) {
            // The menu a key names is the top-level window's.
            HWND top = GetAncestor(handle, GA_ROOT);
            // Sending to this same window would bring the message straight back here.
            if (top && top != handle) {
                SendMessageW(top, WM_SYSCOMMAND, wParam, lParam);
            }
            return 0;
        }
        Ui::SystemCommand(window, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        MenuKeys(handle, *window, message, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        // F1 alone asks the window with the focus for help.
        if (wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
            SendMessageW(handle, WM_HELP, 0, 0);
        }
        return 0;
    case WM_HELP: {
        // Unanswered help goes to the parent of a child and to the owner of a top-level window.
        HWND next = (window->style & WS_CHILD) ? ParentOf(*window) : GetWindow(handle, GW_OWNER);
        return next ? SendMessageW(next, WM_HELP, wParam, lParam) : 0;
    }
    case WM_CANCELMODE:
        // A capture held by another window is left alone.
        if (GetCapture() == handle) {
            ReleaseCapture();
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return ControlColour(message, wParam);
    default:
        return 0;
    }
}

} // namespace

// Works only on windows that the lookup grants with OwnThread access; for others each message
// answers 0. The shared pointer keeps the Window object alive through the nested sends below, even
// if one of them destroys the window.
LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetText(*window, create ? create->lpszName : nullptr);
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (wParam) {
            // With wParam set, the first rectangle goes in as the window's and comes out as its
            // client area; otherwise lParam is a single rectangle treated the same way.
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0] = ClientOf(*window, params->rgrc[0]);
        } else if (lParam) {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            *rect = ClientOf(*window, *rect);
        }
        return 0;
    case WM_SETTEXT:
        SetText(*window, reinterpret_cast<const char16_t*>(lParam));
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole value is compared: a
        // window with only a border has no title to repaint.
        if ((window->style & WS_CAPTION) == WS_CAPTION) {
            Ui::PaintFrame(window);
        }
        return TRUE;
    case WM_GETTEXT:
        return CopyText(*window, wParam, reinterpret_cast<char16_t*>(lParam));
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        // The terminator isn't counted, so a buffer for WM_GETTEXT needs one character more.
        return static_cast<LRESULT>(window->text.size());
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty pair marks the window as painted; without it WM_PAINT would keep coming back.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = window->windowClass ? window->windowClass->background : HBRUSH();
        // Small values are colour numbers, not handles. COLOR_WINDOW, 5, is stored as 6 so that
        // colour 0 can be told from no brush at all.
        if (brush && brush.Value() <= COLOR_MENUBAR + 1) {
            brush = GetSysColorBrush(static_cast<int>(brush.Value()) - 1); // a COLOR_ index + 1
        }
        RECT client{0, 0, window->ClientWidth(), window->ClientHeight()};
        if (!brush || !FillRect(HDC(static_cast<uint32_t>(wParam)), &client, brush)) {
            // Tells the sender that the background is still unerased.
            return 0;
        }
        return 1;
    }
    case WM_WINDOWPOSCHANGING:
        LimitSize(handle, *window, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        // WM_SIZE and WM_MOVE are sent from here, so a window procedure that handles
        // WM_WINDOWPOSCHANGED without passing it on doesn't get them by this route.
        if (!(position->flags & SWP_NOCLIENTSIZE)) {
            SendMessageW(handle, WM_SIZE, SizeKind(*window),
                         MAKELPARAM(window->ClientWidth(), window->ClientHeight()));
        }
        // The WM_SIZE handler may have destroyed the window, so it is looked up again before the
        // second message.
        if (!(position->flags & SWP_NOCLIENTMOVE) && IsWindow(handle)) {
            SendMessageW(handle, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(window->rect.left + window->client.left),
                                    static_cast<WORD>(window->rect.top + window->client.top)));
        }
        return 0;
    }
    case WM_CLOSE:
        // A window procedure that wants to ask first or stay open has to answer WM_CLOSE itself.
        DestroyWindow(handle);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    default:
        return InputDefaults(window, message, wParam, lParam);
    }
}

// Calls the procedure directly on the current thread, with no queue or window lookup between; a
// null procedure answers 0.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

} // namespace Velmora
