// The default window procedure and CallWindowProcW.
#include "UiRuntime/Window.h"

#include "WindowTree.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"

#include <algorithm>

namespace Velmora {

namespace {

using Ui::Window;

void SetText(Window& window, const char16_t* text) {
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    window.text = text ? text : u"";
}

LRESULT CopyText(const Window& window, WPARAM count, char16_t* buffer) {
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
        return RECT{rect.left, rect.top, rect.left, rect.top};
    }
    bool menu = window.id != 0 && !(window.style & WS_CHILD);
    RECT insets = Ui::FrameInsets(window.style, window.exStyle, menu, true);
    RECT client{rect.left + insets.left, rect.top + insets.top, rect.right - insets.right,
                rect.bottom - insets.bottom};
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

WPARAM SizeKind(const Window& window) {
    if (window.style & WS_MINIMIZE) {
        return SIZE_MINIMIZED;
    }
    return (window.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void LimitSize(HWND handle, const Window& window, WINDOWPOS& position) {
    if (position.flags & SWP_NOSIZE) {
        return;
    }
    bool tracked = (window.style & WS_THICKFRAME) || !(window.style & (WS_POPUP | WS_CHILD));
    if (!tracked || (window.style & (WS_MINIMIZE | WS_MAXIMIZE)) || window.messageOnly) {
        return;
    }
    MINMAXINFO info = Ui::DefaultMinMax(window);
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    position.cx = std::clamp(position.cx, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x),
                             info.ptMaxTrackSize.x);
    position.cy = std::clamp(position.cy, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y),
                             info.ptMaxTrackSize.y);
}

} // namespace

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
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0] = ClientOf(*window, params->rgrc[0]);
        } else if (lParam) {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            *rect = ClientOf(*window, *rect);
        }
        return 0;
    case WM_SETTEXT:
        SetText(*window, reinterpret_cast<const char16_t*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(*window, wParam, reinterpret_cast<char16_t*>(lParam));
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        return static_cast<LRESULT>(window->text.size());
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = window->windowClass ? window->windowClass->background : HBRUSH();
        RECT client{0, 0, window->ClientWidth(), window->ClientHeight()};
        if (!brush || !FillRect(HDC(static_cast<uint32_t>(wParam)), &client, brush)) {
            return 0;
        }
        return 1;
    }
    case WM_WINDOWPOSCHANGING:
        LimitSize(handle, *window, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(position->flags & SWP_NOCLIENTSIZE)) {
            SendMessageW(handle, WM_SIZE, SizeKind(*window),
                         MAKELPARAM(window->ClientWidth(), window->ClientHeight()));
        }
        if (!(position->flags & SWP_NOCLIENTMOVE) && IsWindow(handle)) {
            SendMessageW(handle, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(window->rect.left + window->client.left),
                                    static_cast<WORD>(window->rect.top + window->client.top)));
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

} // namespace Velmora
