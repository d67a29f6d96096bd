// Focus, activation and capture of a thread, in Win32's message order, and what happens to them when
// a window is hidden, disabled or destroyed.
#include "UiRuntime/Input.h"

#include "InputQueue.h"
#include "ProcessLink.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Window.h"

#include <atomic>

namespace Velmora {

namespace Ui {

namespace {

// The UI thread's active window, for GetForegroundWindow on any thread.
std::atomic<uint32_t> g_foreground{0};

// Turns handle 0, a dead window and a window of another thread alike into null, so callers need
// one test.
std::shared_ptr<Window> LiveOwn(uint32_t handle) {
    std::shared_ptr<Window> window = handle ? FindLiveWindow(handle) : nullptr;
    return window && IsOwnThread(*window) ? window : nullptr;
}

// True for the ancestor itself as well as for windows below it. Handle 0 gives false, so "no
// focus" or "no capture" is within no window.
bool Within(const Window& ancestor, uint32_t handle) {
    std::shared_ptr<Window> window = LiveOwn(handle);
    if (!window) {
        return false;
    }
    std::lock_guard<std::mutex> guard(Windows().lock);
    return window.get() == &ancestor || IsDescendant(ancestor, *window);
}

// Moves the focus without activating: WM_KILLFOCUS to the old one, WM_SETFOCUS to the new one.
void MoveFocus(InputState& state, uint32_t handle) {
    uint32_t old = state.focus;
    if (old == handle) {
        return;
    }
    // The new focus is stored before any message goes out, so a WM_KILLFOCUS handler that asks
    // GetFocus already sees it.
    state.focus = handle;
    if (old && IsWindow(HWND(old))) {
        SendMessageW(HWND(old), WM_KILLFOCUS, handle, 0);
    }
    // The WM_KILLFOCUS handler may itself have called SetFocus. That nested call has sent its own
    // messages, and a WM_SETFOCUS from here would name a window that no longer has the focus.
    if (state.focus != handle) {
        return; // moved again meanwhile
    }
    if (handle && IsWindow(HWND(handle))) {
        SendMessageW(HWND(handle), WM_SETFOCUS, old, 0);
    }
}

void AnnounceActivation(bool active) {
    // The handles are collected under the lock and the messages sent after it is released. A
    // handler may call back into functions that take the same non-recursive mutex.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        for (const auto& window : Windows().desktop->children) {
            if (IsOwnThread(*window)) {
                windows.push_back(HandleOf(*window));
            }
        }
    }
    for (HWND window : windows) {
        SendMessageW(window, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

bool IsTop(const Window& window) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    const auto& tops = Windows().desktop->children;
    return !tops.empty() && tops.front().get() == &window;
}

// The window that takes activation from one going away: its owner, else the topmost other window
// that can be active.
std::shared_ptr<Window> Successor(const Window& leaving) {
    // The owner is preferred even if it is a tool window; the search below passes tool windows
    // over. With no candidate the result is null, and Activate then leaves the thread with no
    // active window.
    std::shared_ptr<Window> owner = leaving.owner.lock();
    if (owner && !owner->destroyed && IsOwnThread(*owner) && CanActivate(*owner)) {
        return owner;
    }
    std::vector<std::shared_ptr<Window>> tops;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // Works on a copy because CanActivate takes the lock itself and would deadlock if it were
        // still held here. The shared pointers also keep the windows alive during the walk.
        tops = Windows().desktop->children;
    }
    for (const auto& window : tops) {
        if (window.get() != &leaving && !window->destroying && IsOwnThread(*window) && CanActivate(*window) &&
            !(window->exStyle & WS_EX_TOOLWINDOW)) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

// Takes the window lock, so a caller must not hold it. A minimised window passes, since its style
// is not tested for that.
bool CanActivate(const Window& window) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return !window.destroyed && !window.messageOnly && !(window.style & WS_CHILD) &&
           (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) &&
           !(window.exStyle & WS_EX_NOACTIVATE);
}

// The order is: state, messages to the old window, WM_ACTIVATEAPP, z-order, messages to the new
// window, focus. Each message can run code that activates something else, so the state is checked
// again after them. Activating the window that is already active does nothing.
void Activate(const std::shared_ptr<Window>& window, WORD how) {
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    InputState& state = queue->input;
    uint32_t oldHandle = state.active;
    uint32_t newHandle = window ? window->handle : 0;
    if (oldHandle == newHandle) {
        return;
    }
    state.active = newHandle;
    // Just the UI thread publishes its active window as the foreground window; activation on other
    // threads stays private to their queue.
    if (IsUiThread()) {
        g_foreground = newHandle;
    }
    HWND old(oldHandle);
    if (oldHandle && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, newHandle);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), newHandle);
    }
    // WM_ACTIVATEAPP goes out when the thread gains its first active window or loses its last.
    // From 0 to A it is sent with TRUE and from A to 0 with FALSE; from A to B it is not sent.
    if ((oldHandle == 0) != (newHandle == 0)) {
        AnnounceActivation(newHandle != 0);
    }
    if (state.active != newHandle) {
        return; // activation moved on while the old window was told
    }
    if (!window) {
        MoveFocus(state, 0);
        return;
    }
    if (window->destroyed) {
        return;
    }
    HWND handle = HandleOf(*window);
    {
        // Every owner up the chain records this window, so GetLastActivePopup can answer for an
        // indirect owner too.
        std::lock_guard<std::mutex> guard(Windows().lock);
        std::shared_ptr<Window> owner = window->owner.lock();
        while (owner) {
            owner->lastActivePopup = newHandle;
            owner = owner->owner.lock();
        }
    }
    // SWP_NOACTIVATE keeps the raise from starting another activation inside this one.
    if (!IsTop(*window)) {
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SendMessageW(handle, WM_NCACTIVATE, TRUE, oldHandle);
    SendMessageW(handle, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(handle) ? 1 : 0), oldHandle);
    // A WM_ACTIVATE handler often sets the focus to a child. The window itself gets the focus only
    // if none of its own windows has it by now, and not while it is minimised.
    if (state.active == newHandle && IsWindow(handle) && !IsIconic(handle) && !Within(*window, state.focus)) {
        MoveFocus(state, newHandle);
    }
}

void WindowHidden(const std::shared_ptr<Window>& window) {
    InputState& state = CurrentQueue()->input;
    // Capture and focus are let go before activation passes on, so the successor is activated
    // after this window has given up its input.
    if (Within(*window, state.capture)) {
        ReleaseCapture();
    }
    if (Within(*window, state.focus)) {
        uint32_t parent = 0;
        if (window->style & WS_CHILD) {
            std::lock_guard<std::mutex> guard(Windows().lock);
            // The focus of a hidden child goes to its parent. A child directly under the root, or
            // a window without WS_CHILD, leaves the thread without focus until activation moves.
            parent = window->parent && !window->parent->root ? window->parent->handle : 0;
        }
        MoveFocus(state, parent);
    }
    PassActivationOn(window);
}

// Does nothing unless the window is the active one, so callers need not check first.
void PassActivationOn(const std::shared_ptr<Window>& window) {
    if (CurrentQueue()->input.active == window->handle) {
        Activate(Successor(*window), WA_ACTIVE);
    }
}

// Unlike hiding, disabling drops the focus instead of handing it to the parent, and it leaves the
// active window as it is.
void WindowDisabled(const std::shared_ptr<Window>& window) {
    InputState& state = CurrentQueue()->input;
    if (Within(*window, state.focus)) {
        MoveFocus(state, 0);
    }
    if (Within(*window, state.capture)) {
        ReleaseCapture();
    }
}

// Must run while the window can still be found by its handle, because Within looks up live
// windows. What is left after that is cleared by WindowFreed.
void WindowDestroying(const std::shared_ptr<Window>& window) {
    InputState& state = CurrentQueue()->input;
    if (Within(*window, state.capture)) {
        ReleaseCapture();
    }
    if (Within(*window, state.focus)) {
        MoveFocus(state, 0);
    }
    PassActivationOn(window);
}

// Clears the remaining references without sending messages, since the window can no longer receive
// them. A stale handle left here would still be reported by GetFocus or GetCapture.
void WindowFreed(const Window& window) {
    if (!window.queue || !IsOwnThread(window)) {
        return;
    }
    InputState& state = window.queue->input;
    for (uint32_t* handle : {&state.focus, &state.capture, &state.clickWindow}) {
        if (*handle == window.handle) {
            *handle = 0;
        }
    }
    if (state.active == window.handle) {
        state.active = 0;
        if (IsUiThread()) {
            g_foreground = 0;
        }
    }
    if (state.tracked == window.handle) {
        state.tracked = 0;
        state.trackFlags = 0;
        // The largest time value stands for no hover being due.
        state.hoverDue = UINT64_MAX;
    }
}

} // namespace Ui

HWND SetFocus(HWND handle) {
    std::shared_ptr<Ui::ThreadQueue> queue = Ui::CurrentQueue();
    Ui::InputState& state = queue->input;
    // Taken before activation, which may move the focus itself. A null result can mean either
    // failure or that no window had the focus.
    HWND previous(state.focus);
    if (!handle) {
        Ui::MoveFocus(state, 0);
        return previous;
    }
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !Ui::IsOwnThread(*window) || window->messageOnly) {
        if (window) {
            SetLastError(ERROR_ACCESS_DENIED);
        }
        return HWND();
    }
    // A window of a minimised or disabled chain takes no focus.
    std::shared_ptr<Ui::Window> top;
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        // Walks from the window up to the root; the last window below the root becomes `top`. For
        // a button in a dialog, the button is passed and the dialog is chosen.
        for (Ui::Window* at = window.get(); at && !at->root; at = at->parent) {
            if (at->style & (WS_MINIMIZE | WS_DISABLED)) {
                return HWND();
            }
            if (!at->parent || at->parent->root) {
                top = Ui::FindLiveWindow(at->handle);
            }
        }
    }
    if (!top) {
        return HWND();
    }
    if (top->handle != state.active) {
        Ui::Activate(top, WA_ACTIVE);
        // Activation has sent messages whose handlers may have destroyed the target or activated
        // another window, so both are checked before the focus moves.
        if (!IsWindow(handle) || top->handle != state.active) {
            return HWND();
        }
    }
    // Activate may have given the focus to `top`. In that case `top` receives WM_SETFOCUS and then
    // WM_KILLFOCUS before the requested child gets its WM_SETFOCUS.
    Ui::MoveFocus(state, handle.Value());
    return previous;
}

HWND GetFocus() {
    return HWND(Ui::CurrentQueue()->input.focus);
}

HWND SetActiveWindow(HWND handle) {
    Ui::InputState& state = Ui::CurrentQueue()->input;
    HWND previous(state.active);
    if (!handle) {
        Ui::Activate(nullptr, WA_INACTIVE);
        return previous;
    }
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !Ui::IsOwnThread(*window)) {
        if (window) {
            SetLastError(ERROR_ACCESS_DENIED);
        }
        return HWND();
    }
    // A child or message-only window cannot become active; the call changes nothing and still
    // returns the current active window.
    if ((window->style & WS_CHILD) || window->messageOnly) {
        return previous;
    }
    Ui::Activate(window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    return HWND(Ui::CurrentQueue()->input.active);
}

BOOL SetForegroundWindow(HWND handle) {
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::SetForegroundWindow(handle);
    }
    // A child stands for its top-level window, which is the one activated.
    HWND top = GetAncestor(handle, GA_ROOT);
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(top ? top : handle, Ui::Access::AnyThread);
    if (!window || !Ui::IsOwnThread(*window) || window->messageOnly) {
        return FALSE;
    }
    Ui::Activate(window, WA_ACTIVE);
    return TRUE;
}

HWND GetLastActivePopup(HWND handle) {
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::GetLastActivePopup(handle);
    }
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return HWND();
    }
    std::shared_ptr<Ui::Window> popup = Ui::FindLiveWindow(window->lastActivePopup);
    if (!popup || !IsWindowVisible(HWND(popup->handle))) {
        return handle;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // The recorded popup counts only if this window is still among its owners, since ownership is
    // read afresh here. Otherwise the window itself is the answer.
    for (std::shared_ptr<Ui::Window> owner = popup->owner.lock(); owner; owner = owner->owner.lock()) {
        if (owner == window) {
            return HWND(popup->handle);
        }
    }
    return handle;
}

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL) {
    if (attach == 0 || attachTo == 0 || attach == attachTo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HWND GetForegroundWindow() {
    return HWND(Ui::g_foreground.load());
}

HWND SetCapture(HWND handle) {
    Ui::InputState& state = Ui::CurrentQueue()->input;
    HWND previous(state.capture);
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !Ui::IsOwnThread(*window)) {
        return HWND();
    }
    // Stored before the previous holder is told, so its WM_CAPTURECHANGED handler sees the new
    // holder. Capturing again for the same window sends no message.
    state.capture = handle.Value();
    if (previous && previous != handle && IsWindow(previous)) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(handle.Value()));
    }
    return previous;
}

BOOL ReleaseCapture() {
    Ui::InputState& state = Ui::CurrentQueue()->input;
    HWND previous(state.capture);
    if (!previous) {
        return TRUE;
    }
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
    // release and does not recurse.
    state.capture = 0;
    if (IsWindow(previous)) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    if (Ui::IsUiThread()) {
        Ui::FeedPointerMove(Ui::CursorPosition()); // the windows under the pointer hear of it again
    }
    return TRUE;
}

HWND GetCapture() {
    return HWND(Ui::CurrentQueue()->input.capture);
}

} // namespace Velmora
