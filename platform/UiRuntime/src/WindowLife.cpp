// Creating and destroying windows, with Win32's messages in Win32's order.
#include "UiRuntime/Window.h"

#include "ClipboardState.h"
#include "InputQueue.h"
#include "PaintState.h"
#include "Payloads.h"
#include "ProcessLink.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"

#include <algorithm>
#include <cassert>

namespace Velmora {

namespace {

using Ui::Window;

constexpr int kMaxSide = 16384;
constexpr int kDefaultPosition = 26;

int Side(int value) {
    return std::clamp(value, 0, kMaxSide);
}

// WM_PARENTNOTIFY goes up the chain of parents until a window that asks for none.
void NotifyParents(const std::shared_ptr<Window>& window, WORD event) {
    WPARAM wParam = MAKEWPARAM(event, window->id);
    LPARAM lParam = static_cast<LPARAM>(window->handle);
    for (Window* at = window.get(); (at->style & WS_CHILD) && !(at->exStyle & WS_EX_NOPARENTNOTIFY);) {
        Window* parent = at->parent;
        if (!parent || parent->root) {
            return;
        }
        SendMessageW(Ui::HandleOf(*parent), WM_PARENTNOTIFY, wParam, lParam);
        at = parent;
    }
}

// Unlinks and frees a window whose WM_NCDESTROY was handled: its handle, timers, posted messages and
// payloads, properties and surface go. Its children are freed already.
void Free(const std::shared_ptr<Window>& window) {
    std::vector<uint64_t> payloads;
    Ui::ForgetPaintTree(*window);
    Ui::WindowFreed(*window);
    {
        Ui::WindowSystem& system = Ui::Windows();
        std::lock_guard<std::mutex> guard(system.lock);
        window->destroyed = true;
        Ui::HandleTable::Instance().Remove(window->handle);
        if (window->parent) {
            std::erase(window->parent->children, window);
            window->parent = nullptr;
        }
        if (window->windowClass) {
            --window->windowClass->windows;
        }
        window->properties.clear();
        if (window->queue) {
            window->queue->Forget(window->handle, payloads);
        }
    }
    window->surface.reset();
    Ui::DropPayloads(payloads);
}

std::vector<std::shared_ptr<Window>> ChildrenOf(const Window& window) {
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    return window.children;
}

void SendDestroy(const std::shared_ptr<Window>& window) {
    SendMessageW(Ui::HandleOf(*window), WM_DESTROY, 0, 0);
    for (const auto& child : ChildrenOf(*window)) {
        if (!child->destroyed) {
            child->destroying = true;
            SendDestroy(child);
        }
    }
}

void SendNcDestroy(const std::shared_ptr<Window>& window) {
    for (const auto& child : ChildrenOf(*window)) {
        if (!child->destroyed) {
            SendNcDestroy(child);
        }
    }
    SendMessageW(Ui::HandleOf(*window), WM_NCDESTROY, 0, 0);
    Free(window);
}

// The windows `owner` owns that live on the calling thread.
std::vector<HWND> OwnedWindows(const Window& owner) {
    std::vector<HWND> owned;
    Ui::WindowSystem& system = Ui::Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    for (const auto& window : system.desktop->children) {
        if (window->owner.lock().get() == &owner && Ui::IsOwnThread(*window)) {
            owned.push_back(Ui::HandleOf(*window));
        }
    }
    return owned;
}

void DropTree(const std::shared_ptr<Window>& window, std::vector<uint64_t>& payloads) {
    for (const auto& child : window->children) {
        DropTree(child, payloads);
    }
    window->children.clear();
    Ui::WindowFreed(*window);
    if (window->paintQueued && window->queue) {
        window->paintQueued = false;
        --window->queue->paintCount; // this runs on the window's own thread
    }
    window->destroyed = true;
    Ui::HandleTable::Instance().Remove(window->handle);
    if (window->windowClass) {
        --window->windowClass->windows;
    }
    if (window->queue) {
        window->queue->Forget(window->handle, payloads);
    }
    window->parent = nullptr;
}

// The class the plain top-level windows of CreateTopLevelWindow use.
const char16_t* TopLevelClass() {
    static const char16_t* name = [] {
        static const char16_t kName[] = u"VelmoraTopLevelWindow";
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kName;
        RegisterClassExW(&windowClass);
        return kName;
    }();
    return name;
}

} // namespace

namespace Ui {

void DropWindowsOf(const ThreadQueue* queue, bool shownOnly) {
    std::vector<uint64_t> payloads;
    std::vector<std::shared_ptr<Window>> dropped;
    {
        WindowSystem& system = Windows();
        std::lock_guard<std::mutex> guard(system.lock);
        for (const auto& root : {system.desktop, system.messageRoot}) {
            if (shownOnly && root == system.messageRoot) {
                continue;
            }
            for (auto at = root->children.begin(); at != root->children.end();) {
                if ((*at)->queue.get() != queue) {
                    ++at;
                    continue;
                }
                dropped.push_back(*at);
                DropTree(*at, payloads);
                at = root->children.erase(at);
            }
        }
    }
    for (const auto& window : dropped) {
        window->surface.reset();
    }
    DropPayloads(payloads);
}

} // namespace Ui

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance,
                     void* param) {
    Ui::WindowSystem& system = Ui::Windows();
    std::shared_ptr<Ui::WindowClass> windowClass;
    {
        std::lock_guard<std::mutex> guard(system.lock);
        windowClass = Ui::FindClass(className, instance);
    }
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    std::shared_ptr<Window> parent;
    std::shared_ptr<Window> owner;
    if (parentHandle == HWND_MESSAGE) {
        parent = system.messageRoot;
    } else if (child) {
        if (!parentHandle) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        parent = Ui::LookUpWindow(parentHandle, Ui::Access::OwnThread);
        if (!parent) {
            return nullptr;
        }
    } else {
        parent = system.desktop;
        if (parentHandle) {
            owner = Ui::LookUpWindow(GetAncestor(parentHandle, GA_ROOT), Ui::Access::AnyThread);
            if (!owner) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
    }
    bool messageOnly = parent->messageOnly;
    if (!messageOnly && !Ui::IsUiThread()) {
        // A window that can be shown belongs to the UI thread; elsewhere only message-only windows.
        assert(!Ui::IsRuntimeStarted() && "a window that can be shown, made off the UI thread");
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }

    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->queue = Ui::CurrentQueue();
    window->threadId = GetCurrentThreadId();
    window->procedure = windowClass->procedure;
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    window->id = menu.Value();
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    window->owner = owner;
    window->messageOnly = messageOnly;
    bool overlapped = !child && !(style & WS_POPUP) && !messageOnly;
    if (x == CW_USEDEFAULT) {
        x = overlapped ? Ui::WorkArea().left + kDefaultPosition : 0;
        y = overlapped ? Ui::WorkArea().top + kDefaultPosition : 0;
    }
    if (width == CW_USEDEFAULT) {
        RECT work = Ui::WorkArea();
        width = overlapped ? (work.right - work.left) * 3 / 4 : 0;
        height = overlapped ? (work.bottom - work.top) * 3 / 4 : 0;
    }
    width = Side(width);
    height = Side(height);
    window->handle = Ui::HandleTable::Instance().Add(window);
    if (window->handle == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND handle(window->handle);
    {
        std::lock_guard<std::mutex> guard(system.lock);
        window->rect = RECT{x, y, x + width, y + height};
        window->client = RECT{0, 0, width, height};
        window->normal = window->rect;
        window->parent = parent.get();
        // Children keep creation order (each new one at the bottom); other windows come to the top.
        if (child && !messageOnly) {
            parent->children.push_back(window);
        } else {
            parent->children.insert(parent->children.begin(), window);
        }
        Ui::KeepTopmostFirst(*parent);
        ++windowClass->windows;
    }

    if (!child && !messageOnly && ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
        MINMAXINFO info = Ui::DefaultMinMax(*window);
        SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        width =
            std::clamp(width, std::min(info.ptMinTrackSize.x, info.ptMaxTrackSize.x), info.ptMaxTrackSize.x);
        height =
            std::clamp(height, std::min(info.ptMinTrackSize.y, info.ptMaxTrackSize.y), info.ptMaxTrackSize.y);
        std::lock_guard<std::mutex> guard(system.lock);
        window->rect = RECT{x, y, x + Side(width), y + Side(height)};
        window->client = RECT{0, 0, Side(width), Side(height)};
        window->normal = window->rect;
    }
    CREATESTRUCTW create{param,
                         instance,
                         menu,
                         parentHandle,
                         window->Height(),
                         window->Width(),
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        window->destroying = true;
        SendMessageW(handle, WM_NCDESTROY, 0, 0);
        Free(window);
        return nullptr;
    }
    RECT calculated = window->rect;
    SendMessageW(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calculated));
    {
        std::lock_guard<std::mutex> guard(system.lock);
        RECT& r = window->rect;
        window->client = RECT{std::clamp(calculated.left, r.left, r.right) - r.left,
                              std::clamp(calculated.top, r.top, r.bottom) - r.top,
                              std::clamp(calculated.right, r.left, r.right) - r.left,
                              std::clamp(calculated.bottom, r.top, r.bottom) - r.top};
        window->client.right = std::max(window->client.right, window->client.left);
        window->client.bottom = std::max(window->client.bottom, window->client.top);
    }
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle)) {
        return nullptr; // destroyed while it was being created
    }
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->ClientWidth(), window->ClientHeight()));
    SendMessageW(handle, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(window->rect.left + window->client.left),
                            static_cast<WORD>(window->rect.top + window->client.top)));
    if (child) {
        NotifyParents(window, WM_CREATE);
    }
    if ((style & WS_VISIBLE) && IsWindow(handle)) {
        ShowWindow(handle, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                           : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                   : SW_SHOW);
    }
    return IsWindow(handle) ? handle : nullptr;
}

HWND CreateTopLevelWindow(const char16_t* title, int x, int y, int width, int height) {
    if (!Ui::IsUiThread() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    return CreateWindowExW(0, TopLevelClass(), title, WS_POPUP | WS_VISIBLE, x, y, width, height, HWND(),
                           HMENU(), nullptr, nullptr);
}

BOOL DestroyWindow(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    if (window->root) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (window->destroying) {
        return TRUE; // already on its way (DestroyWindow from its own WM_DESTROY)
    }
    window->destroying = true;
    if (window->style & WS_CHILD) {
        NotifyParents(window, WM_DESTROY);
    }
    if (window->style & WS_VISIBLE) {
        SetWindowPos(handle, HWND(), 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!IsWindow(handle)) {
        return TRUE;
    }
    Ui::WindowDestroying(window);
    Ui::ClipboardWindowGoes(handle);
    for (HWND owned : OwnedWindows(*window)) {
        DestroyWindow(owned);
    }
    SendDestroy(window);
    SendNcDestroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    if (Ui::IsRemoteWindow(window)) {
        return Ui::Remote::IsWindow(window);
    }
    return Ui::FindLiveWindow(window.Value()) ? TRUE : FALSE;
}

} // namespace Velmora
