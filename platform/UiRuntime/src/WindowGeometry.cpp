// Window geometry and show states: SetWindowPos and its messages, showing, minimising and
// maximising, placements, rectangles and coordinate mapping, enabling.
#include "UiRuntime/Window.h"

#include "InputQueue.h"
#include "PaintState.h"
#include "ProcessLink.h"
#include "WindowTree.h"

#include "UiRuntime/Messages.h"

#include <algorithm>

namespace Velmora {

namespace {

using Ui::Window;

constexpr int kMaxSide = 16384;
constexpr int kIconicPosition = -32000;
constexpr int kIconicWidth = 160;
constexpr int kIconicHeight = 24;

int Side(int value) {
    return std::clamp(value, 0, kMaxSide);
}

RECT Offset(RECT rect, int dx, int dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Puts the window at its new place among its siblings; the caller holds the tree lock.
void Reorder(const std::shared_ptr<Window>& window, HWND insertAfter) {
    Window* parent = window->parent;
    if (!parent) {
        return;
    }
    auto& siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), window);
    if (self == siblings.end()) {
        return;
    }
    siblings.erase(self);
    if (insertAfter == HWND_TOPMOST) {
        window->exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        window->exStyle &= ~WS_EX_TOPMOST;
    }
    if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(window);
        Ui::KeepTopmostFirst(*parent);
        return;
    }
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& sibling) { return sibling->handle == insertAfter.Value(); });
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
        after == siblings.end()) {
        siblings.insert(siblings.begin(), window);
    } else {
        siblings.insert(after + 1, window);
    }
    Ui::KeepTopmostFirst(*parent);
}

// The client rectangle inside `rect` (both in parent coordinates), kept within it, relative to it.
RECT ClientWithin(const RECT& calculated, const RECT& rect) {
    RECT client{std::clamp(calculated.left, rect.left, rect.right) - rect.left,
                std::clamp(calculated.top, rect.top, rect.bottom) - rect.top,
                std::clamp(calculated.right, rect.left, rect.right) - rect.left,
                std::clamp(calculated.bottom, rect.top, rect.bottom) - rect.top};
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

// Applies a position record that WM_WINDOWPOSCHANGING may have changed, then reports it with
// WM_WINDOWPOSCHANGED.
void Apply(const std::shared_ptr<Window>& window, WINDOWPOS position) {
    HWND handle = Ui::HandleOf(*window);
    RECT oldRect = window->rect;
    RECT oldClient = window->client;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    RECT newRect = oldRect;
    if (!(position.flags & SWP_NOMOVE)) {
        newRect = Offset(oldRect, position.x - oldRect.left, position.y - oldRect.top);
    }
    if (!(position.flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + Side(position.cx);
        newRect.bottom = newRect.top + Side(position.cy);
    }
    bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                 newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
    RECT newClient = oldClient;
    if (sized || (position.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{{newRect, oldRect, Offset(oldClient, oldRect.left, oldRect.top)}, &position};
        SendMessageW(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        newClient = ClientWithin(params.rgrc[0], newRect);
    }
    if (window->destroyed) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        window->rect = newRect;
        window->client = newClient;
        if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            window->normal = newRect;
        }
        if (!(position.flags & SWP_NOZORDER)) {
            Reorder(window, position.hwndInsertAfter);
        }
        if (position.flags & SWP_SHOWWINDOW) {
            window->style |= WS_VISIBLE;
        } else if (position.flags & SWP_HIDEWINDOW) {
            window->style &= ~WS_VISIBLE;
        }
    }
    bool visible = (window->style & WS_VISIBLE) != 0;
    if (!window->messageOnly) {
        if (sized || (visible && !wasVisible)) {
            Ui::EnsureSurface(*window);
        }
        if (wasVisible && !visible) {
            Ui::ForgetPaintTree(*window);
        } else if (visible && !wasVisible) {
            Ui::InvalidateShownTree(*window);
        } else if ((sized || (position.flags & SWP_FRAMECHANGED)) && !(position.flags & SWP_NOREDRAW)) {
            UINT classStyle = window->windowClass ? window->windowClass->style : 0;
            int oldWidth = oldClient.right - oldClient.left;
            int oldHeight = oldClient.bottom - oldClient.top;
            bool whole = (classStyle & CS_HREDRAW && newClient.right - newClient.left != oldWidth) ||
                         (classStyle & CS_VREDRAW && newClient.bottom - newClient.top != oldHeight) ||
                         newClient.left != oldClient.left || newClient.top != oldClient.top;
            if (whole) {
                Ui::AddRectToUpdate(*window, nullptr, true, true);
            } else {
                // What the window grew by is new; what it had keeps its pixels.
                RECT right{oldWidth, 0, kMaxSide, kMaxSide};
                RECT below{0, oldHeight, kMaxSide, kMaxSide};
                Ui::AddRectToUpdate(*window, &right, true, true);
                Ui::AddRectToUpdate(*window, &below, true, true);
            }
        }
    }
    position.x = newRect.left;
    position.y = newRect.top;
    position.cx = newRect.right - newRect.left;
    position.cy = newRect.bottom - newRect.top;
    bool sameClientSize = newClient.right - newClient.left == oldClient.right - oldClient.left &&
                          newClient.bottom - newClient.top == oldClient.bottom - oldClient.top;
    bool sameClientPlace = newRect.left + newClient.left == oldRect.left + oldClient.left &&
                           newRect.top + newClient.top == oldRect.top + oldClient.top;
    if (sameClientSize && !(position.flags & SWP_STATECHANGED)) {
        position.flags |= SWP_NOCLIENTSIZE;
    }
    if (sameClientPlace) {
        position.flags |= SWP_NOCLIENTMOVE;
    }
    SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (wasVisible && !visible && !window->destroyed) {
        Ui::WindowHidden(window);
    }
}

BOOL Position(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    if (window->root) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    WINDOWPOS position{
        handle, insertAfter, x, y, Side(width), Side(height), flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)};
    if (flags & SWP_NOMOVE) {
        position.x = window->rect.left;
        position.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = window->Width();
        position.cy = window->Height();
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (window->destroyed) {
            return FALSE;
        }
    }
    Apply(window, position);
    if (!(position.flags & SWP_NOACTIVATE) && !window->destroyed && !(window->style & WS_CHILD) &&
        Ui::CanActivate(*window)) {
        Ui::Activate(window, WA_ACTIVE);
    }
    return TRUE;
}

// Where a maximised window goes: the work area for top-level windows, the parent's client area for
// children, each with the frame outside.
RECT MaximisedRect(const std::shared_ptr<Window>& window) {
    if (window->style & WS_CHILD) {
        RECT insets = Ui::FrameInsets(window->style, window->exStyle, false, false);
        const Window* parent = window->parent;
        int width = parent ? parent->ClientWidth() : 0;
        int height = parent ? parent->ClientHeight() : 0;
        return RECT{-insets.left, -insets.top, width + insets.right, height + insets.bottom};
    }
    MINMAXINFO info = Ui::DefaultMinMax(*window);
    SendMessageW(Ui::HandleOf(*window), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
}

void SetState(const std::shared_ptr<Window>& window, DWORD state) {
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    bool wasMaximised = (window->style & WS_MAXIMIZE) != 0;
    if (state == WS_MINIMIZE) {
        window->restoreToMaximized = wasMaximised;
    }
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        window->normal = window->rect;
    }
    window->style = (window->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
}

void ShowAt(const std::shared_ptr<Window>& window, const RECT& rect, bool activate) {
    UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED |
                 (activate ? 0u : UINT{SWP_NOACTIVATE});
    Position(Ui::HandleOf(*window), HWND(), rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, flags);
}

void Minimise(const std::shared_ptr<Window>& window, bool activate) {
    if (window->style & WS_MINIMIZE) {
        return;
    }
    SetState(window, WS_MINIMIZE);
    ShowAt(window,
           RECT{kIconicPosition, kIconicPosition, kIconicPosition + kIconicWidth,
                kIconicPosition + kIconicHeight},
           activate);
}

void Maximise(const std::shared_ptr<Window>& window) {
    if (window->style & WS_MAXIMIZE) {
        return;
    }
    SetState(window, WS_MAXIMIZE);
    ShowAt(window, MaximisedRect(window), true);
}

void Restore(const std::shared_ptr<Window>& window) {
    if ((window->style & WS_MINIMIZE) && window->restoreToMaximized) {
        Maximise(window);
        return;
    }
    RECT normal = window->normal;
    SetState(window, 0);
    ShowAt(window, normal, true);
}

bool Iconic(const Window& window) {
    return (window.style & WS_MINIMIZE) != 0;
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return Position(window, insertAfter, x, y, width, height, flags & ~SWP_STATECHANGED);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, HWND(), x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT{SWP_NOREDRAW}));
}

BOOL BringWindowToTop(HWND window) {
    if (Ui::IsRemoteWindow(window)) {
        return Ui::Remote::BringWindowToTop(window);
    }
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL OpenIcon(HWND window) {
    return ShowWindow(window, SW_RESTORE);
}

BOOL ShowWindow(HWND handle, int command) {
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::ShowWindow(handle, command);
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || window->root) {
        return FALSE;
    }
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    auto announce = [&](bool show) {
        if (show != wasVisible) {
            SendMessageW(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        }
    };
    switch (command) {
    case SW_HIDE:
        if (wasVisible) {
            announce(false);
            Position(handle, HWND(), 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        announce(true);
        Minimise(window, command == SW_SHOWMINIMIZED);
        if (command != SW_SHOWMINIMIZED && !window->destroyed) {
            Ui::PassActivationOn(window); // the next window takes over
        }
        break;
    case SW_SHOWMAXIMIZED:
        announce(true);
        Maximise(window);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            announce(true);
            Restore(window);
            break;
        }
        [[fallthrough]];
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        if (!wasVisible) {
            announce(true);
            UINT activate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE ? UINT{SWP_NOACTIVATE} : 0u;
            Position(handle, HWND(), 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate);
        }
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
    std::shared_ptr<Window> window = Ui::FindLiveWindow(handle.Value());
    if (!window) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    for (const Window* at = window.get(); at && !at->root; at = at->parent) {
        if (!(at->style & WS_VISIBLE)) {
            return FALSE;
        }
    }
    return window->messageOnly ? FALSE : TRUE;
}

BOOL IsIconic(HWND handle) {
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::IsIconic(handle);
    }
    std::shared_ptr<Window> window = Ui::FindLiveWindow(handle.Value());
    return window && Iconic(*window) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
    std::shared_ptr<Window> window = Ui::FindLiveWindow(handle.Value());
    return window && (window->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) {
        return wasDisabled ? TRUE : FALSE;
    }
    if (!enable) {
        SendMessageW(handle, WM_CANCELMODE, 0, 0);
    }
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        window->style = enable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
    }
    if (!enable) {
        Ui::WindowDisabled(window);
    }
    SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !placement) {
        if (window) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = window->restoreToMaximized ? UINT{WPF_RESTORETOMAXIMIZED} : 0u;
    placement->showCmd = Iconic(*window)                 ? SW_SHOWMINIMIZED
                         : (window->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                         : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // Top-level windows give workspace coordinates: the work area's top-left is (0, 0).
    RECT normal = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? window->normal : window->rect;
    RECT work = Ui::WorkArea();
    placement->rcNormalPosition = (window->style & WS_CHILD) ? normal : Offset(normal, -work.left, -work.top);
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || !placement) {
        if (window) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    RECT work = Ui::WorkArea();
    RECT normal = (window->style & WS_CHILD) ? placement->rcNormalPosition
                                             : Offset(placement->rcNormalPosition, work.left, work.top);
    bool minimisedOrMaximised = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        window->normal = normal;
        window->restoreToMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    }
    int command = static_cast<int>(placement->showCmd);
    bool normalCommand = command != SW_SHOWMINIMIZED && command != SW_MINIMIZE &&
                         command != SW_SHOWMINNOACTIVE && command != SW_SHOWMAXIMIZED &&
                         command != SW_FORCEMINIMIZE;
    if (normalCommand && !minimisedOrMaximised) {
        SetWindowPos(handle, HWND(), normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(handle, command);
    return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !rect) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    POINT origin = window->root ? POINT{0, 0} : Ui::ScreenOrigin(*window);
    *rect = RECT{origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height()};
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !rect) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    *rect = RECT{0, 0, window->ClientWidth(), window->ClientHeight()};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    SetLastError(ERROR_SUCCESS);
    std::shared_ptr<Window> source = from ? Ui::LookUpWindow(from, Ui::Access::AnyThread) : nullptr;
    std::shared_ptr<Window> target = to ? Ui::LookUpWindow(to, Ui::Access::AnyThread) : nullptr;
    if ((from && !source) || (to && !target)) {
        return 0;
    }
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        if (source) {
            fromOrigin = Ui::ClientScreenOrigin(*source);
        }
        if (target) {
            toOrigin = Ui::ClientScreenOrigin(*target);
        }
    }
    int dx = fromOrigin.x - toOrigin.x;
    int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) {
        SetLastError(point ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapWindowPoints(window, HWND(), point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!point || !IsWindow(window)) {
        SetLastError(point ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MapWindowPoints(HWND(), window, point, 1);
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT insets = Ui::FrameInsets(style, exStyle, menu != FALSE, false);
    *rect = RECT{rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
                 rect->bottom + insets.bottom};
    return TRUE;
}

} // namespace Velmora
