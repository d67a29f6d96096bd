// The video renderer's child window of its owner.
#include "VideoWindow.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora::FilterGraphInternal {

constexpr char16_t kVideoWindowClass[] = u"VelmoraVideoRenderer";
// The window's own messages, posted by any thread and carried out by its thread.
constexpr UINT kPictureMessage = WM_APP + 1;
constexpr UINT kPlaceMessage = WM_APP + 2;
constexpr UINT kCloseMessage = WM_APP + 3;

// What the renderer and its window share; the window holds it as long as it lives.
struct VideoWindow::State {
    std::mutex lock;
    uintptr_t owner = 0;
    RECT place{};
    bool visible = false;
    std::vector<BYTE> picture;
    LONG width = 0;
    LONG height = 0;
    HWND window{};     // once made, on the owner's thread
    HHOOK hook{};      // while it waits to be made
    DWORD thread = 0;  // the owner's
    bool gone = false; // the renderer let it go: not made, or closed
    bool picturePosted = false;
};

namespace {

// The windows waiting to be made, of any thread.
std::mutex g_waitingLock;
std::vector<std::shared_ptr<VideoWindow::State>> g_waiting;

std::shared_ptr<VideoWindow::State>* StateOf(HWND window) {
    return reinterpret_cast<std::shared_ptr<VideoWindow::State>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// On the window's thread: the place and visibility the renderer was given.
void PlaceNow(HWND window, VideoWindow::State& state) {
    RECT place{};
    bool visible = false;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        place = state.place;
        visible = state.visible;
    }
    SetWindowPos(window, HWND{}, place.left, place.top, std::max<LONG>(place.right - place.left, 1),
                 std::max<LONG>(place.bottom - place.top, 1), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

void Paint(HWND window, VideoWindow::State& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.picture.empty()) {
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        } else {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = state.width;
            info.bmiHeader.biHeight = state.height; // bottom-up
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, state.width, state.height,
                          state.picture.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    EndPaint(window, &paint);
}

LRESULT VideoWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<VideoWindow::State>* held = StateOf(window);
    switch (message) {
    case WM_PAINT:
        if (held != nullptr) {
            Paint(window, **held);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1; // the picture fills the window
    case kPictureMessage:
        if (held != nullptr) {
            {
                std::lock_guard<std::mutex> guard((*held)->lock);
                (*held)->picturePosted = false;
            }
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case kPlaceMessage:
        if (held != nullptr) {
            PlaceNow(window, **held);
        }
        return 0;
    case kCloseMessage:
        DestroyWindow(window);
        return 0;
    case WM_NCDESTROY:
        if (held != nullptr) {
            {
                std::lock_guard<std::mutex> guard((*held)->lock);
                (*held)->window = HWND{};
            }
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete held;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// On the owner's thread: makes the window of `state` (unless it was let go meanwhile).
void Make(const std::shared_ptr<VideoWindow::State>& state) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = VideoWindowProcedure;
    windowClass.lpszClassName = kVideoWindowClass;
    RegisterClassW(&windowClass); // once a runtime; later calls find it there
    uintptr_t owner = 0;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        if (state->hook) {
            UnhookWindowsHookEx(state->hook);
            state->hook = HHOOK{};
        }
        if (state->gone) {
            return;
        }
        owner = state->owner;
    }
    const HWND made = CreateWindowExW(0, kVideoWindowClass, u"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                                      HWND(static_cast<uint32_t>(owner)), HMENU{}, HINSTANCE{}, nullptr);
    if (!made) {
        return;
    }
    SetWindowLongPtrW(
        made, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(new (std::nothrow) std::shared_ptr<VideoWindow::State>(state)));
    if (StateOf(made) == nullptr) {
        DestroyWindow(made);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->window = made;
    }
    PlaceNow(made, *state);
    InvalidateRect(made, nullptr, FALSE);
}

// The message hook of an owner's thread: makes the windows waiting for that thread.
LRESULT MakeWaitingWindows(int code, WPARAM wParam, LPARAM lParam) {
    std::vector<std::shared_ptr<VideoWindow::State>> mine;
    {
        std::lock_guard<std::mutex> guard(g_waitingLock);
        const DWORD thread = GetCurrentThreadId();
        for (auto at = g_waiting.begin(); at != g_waiting.end();) {
            if ((*at)->thread == thread) {
                mine.push_back(*at);
                at = g_waiting.erase(at);
            } else {
                ++at;
            }
        }
    }
    for (const auto& state : mine) {
        Make(state);
    }
    return CallNextHookEx(HHOOK{}, code, wParam, lParam);
}

} // namespace

VideoWindow::~VideoWindow() {
    std::lock_guard<std::mutex> guard(m_lock);
    Drop(m_state);
    m_state.reset();
}

std::shared_ptr<VideoWindow::State> VideoWindow::Current() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void VideoWindow::Drop(const std::shared_ptr<State>& state) {
    if (!state) {
        return;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->gone = true;
    if (state->window) {
        PostMessageW(state->window, kCloseMessage, 0, 0);
    }
}

void VideoWindow::Place(uintptr_t owner, const RECT& place, bool visible) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<BYTE> picture;
    LONG width = 0;
    LONG height = 0;
    if (m_state) {
        std::lock_guard<std::mutex> stateGuard(m_state->lock);
        if (m_state->owner == owner) {
            m_state->place = place;
            m_state->visible = visible;
            if (m_state->window) {
                PostMessageW(m_state->window, kPlaceMessage, 0, 0);
            }
            return;
        }
        // Another owner: this window goes, and one is made in the new owner with the picture.
        picture = m_state->picture;
        width = m_state->width;
        height = m_state->height;
    }
    Drop(m_state);
    m_state.reset();
    const HWND ownerWindow(static_cast<uint32_t>(owner));
    if (owner == 0 || !IsUiRuntimeStarted() || !IsWindow(ownerWindow)) {
        return;
    }
    auto state = std::make_shared<State>();
    state->owner = owner;
    state->place = place;
    state->visible = visible;
    state->picture = std::move(picture);
    state->width = width;
    state->height = height;
    state->thread = GetWindowThreadProcessId(ownerWindow, nullptr);
    // The hook is there before the state waits, so that the hook that makes the window finds it.
    state->hook = SetWindowsHookExW(WH_GETMESSAGE, MakeWaitingWindows, HINSTANCE{}, state->thread);
    if (!state->hook) {
        return;
    }
    {
        std::lock_guard<std::mutex> waitingGuard(g_waitingLock);
        g_waiting.push_back(state);
    }
    m_state = state;
    PostMessageW(ownerWindow, WM_NULL, 0, 0); // the owner's thread takes it, and the hook runs
}

void VideoWindow::Show(const BYTE* bits, LONG width, LONG height) {
    const std::shared_ptr<State> state = Current();
    if (!state) {
        return;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    state->picture.resize(size);
    if (size > 0) {
        std::memcpy(state->picture.data(), bits, size);
    }
    state->width = width;
    state->height = height;
    if (state->window && !state->picturePosted) {
        state->picturePosted = PostMessageW(state->window, kPictureMessage, 0, 0) != FALSE;
    }
}

uintptr_t VideoWindow::Handle() const {
    const std::shared_ptr<State> state = Current();
    if (!state) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    return state->window.Value();
}

} // namespace Velmora::FilterGraphInternal
