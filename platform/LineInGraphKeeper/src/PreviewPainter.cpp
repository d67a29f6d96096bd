// PreviewPainter: the pictures of a decode thread drawn by the window's thread through a message hook.
#include "LineInGraphKeeper/PreviewPainter.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Velmora::LineInGraph {

// State that the thread offering pictures and the window's thread both touch, guarded by `lock`.
// The painter owns it through a shared_ptr, so a paint in progress can keep it alive after the
// painter is gone. `lock` and the registry's lock are never held together.
struct PreviewPainter::Shared {
    uint64_t token = 0;
    mutable std::mutex lock;
    HWND window;
    DWORD thread = 0; // the window's thread, whose hook this painter uses
    bool hidden = false;
    bool posted = false; // a frame message is on its way to the window
    // Holds at most one picture: a newer one replaces one not drawn yet, so a slow window skips
    // pictures instead of queueing them.
    std::optional<PlacedPicture> pending;
};

namespace {

// The painters by token (the frame message's wParam), and the one hook each window thread gets.
struct Registry {
    std::mutex lock;
    uint64_t nextToken = 1;
    // Weak, so the registry does not prolong a painter's life; a message with a stale token simply
    // finds nothing.
    std::unordered_map<uint64_t, std::weak_ptr<PreviewPainter::Shared>> painters;
    struct ThreadHook {
        HHOOK hook;
        int users = 0;
    };
    std::unordered_map<DWORD, ThreadHook> hooks;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry; // outlives every painter, also at exit
    return *registry;
}

UINT FrameMessage() {
    static const UINT message = RegisterWindowMessageW(u"LineInGraphKeeperFrame");
    return message;
}

// Runs on the window's thread. For a 320 x 240 client with the picture at rows 30 to 210, the bars
// are rows 0 to 30 and 210 to 240; the side bars have no width and are skipped.
void Draw(const PlacedPicture& picture, HWND window) {
    HDC dc = GetDC(window);
    if (!dc) {
        return;
    }
    // The bars beside a picture of another shape than the window's.
    const HBRUSH black(GetStockObject(BLACK_BRUSH));
    const RECT& c = picture.client;
    const RECT& p = picture.place;
    const RECT bars[] = {{c.left, c.top, c.right, p.top},
                         {c.left, p.bottom, c.right, c.bottom},
                         {c.left, p.top, p.left, p.bottom},
                         {p.right, p.top, c.right, p.bottom}};
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) {
            FillRect(dc, &bar, black);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Source and target sizes are equal because PlaceFrame already scaled the picture, so this
    // copies pixel for pixel. GDI expects rows padded to 4 bytes, which is how PlaceFrame lays out
    // `bits`.
    StretchDIBits(dc, p.left, p.top, picture.width, picture.height, 0, 0, picture.width, picture.height,
                  picture.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
}

// Resolves the token to a living painter, takes its pending picture and draws it. The shared_ptr
// taken here keeps the state valid even if the painter is destroyed meanwhile.
void PaintFor(uint64_t token, HWND window) {
    std::shared_ptr<PreviewPainter::Shared> shared;
    {
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        auto found = registry.painters.find(token);
        if (found != registry.painters.end()) {
            shared = found->second.lock();
        }
    }
    if (!shared) {
        return;
    }
    std::optional<PlacedPicture> picture;
    {
        std::lock_guard guard(shared->lock);
        // Cleared before drawing, so a picture offered while this one is drawn posts a message of
        // its own.
        shared->posted = false;
        // The painter may have been hidden or attached elsewhere after the message was posted, so
        // both are checked again.
        if (shared->hidden || shared->window != window) {
            shared->pending.reset();
            return;
        }
        // Takes the picture out under the lock and draws after releasing it, so Offer does not
        // wait for GDI.
        picture.swap(shared->pending);
    }
    if (picture) {
        Draw(*picture, window);
    }
}

LRESULT FrameHook(int code, WPARAM wParam, LPARAM lParam) {
    // Acts only when the message is really taken off the queue; a peek that leaves it there would
    // show the same message again.
    if (code == HC_ACTION && (wParam & PM_REMOVE) != 0 && lParam != 0) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        // RegisterWindowMessageW returns 0 on failure, and 0 is also WM_NULL, so without the
        // second test ordinary null messages would be taken for frames.
        if (message->message == FrameMessage() && FrameMessage() != 0) {
            const uint64_t token = message->wParam;
            message->message = WM_NULL; // the window's procedure has nothing to do with it
            PaintFor(token, message->hwnd);
        }
    }
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}

// Hooks `thread` once for all its painters; false when it cannot be hooked (no such thread).
bool UseThreadHook(DWORD thread) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.hooks.find(thread);
    if (found != registry.hooks.end()) {
        ++found->second.users;
        return true;
    }
    // No module handle is passed, which Windows allows only for a thread of this process, so the
    // window must belong to this process.
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &FrameHook, nullptr, thread);
    if (!hook) {
        return false;
    }
    registry.hooks[thread] = {hook, 1};
    return true;
}

// Gives back one use and unhooks at the last. With two painters on a thread, the first call lowers
// `users` from 2 to 1 and returns; the second reaches 0 and removes the hook. A thread without an
// entry is ignored.
void DropThreadHook(DWORD thread) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.hooks.find(thread);
    if (found == registry.hooks.end() || --found->second.users > 0) {
        return;
    }
    UnhookWindowsHookEx(found->second.hook);
    registry.hooks.erase(found);
}

} // namespace

namespace {

// The largest rectangle of `aspect` (width / height) centred in `client`.
RECT Letterbox(const RECT& client, double aspect) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    int placedWidth = width;
    int placedHeight = static_cast<int>(width / aspect + 0.5);
    if (placedHeight > height) {
        placedHeight = height;
        placedWidth = static_cast<int>(height * aspect + 0.5);
    }
    // Extreme aspects can round a side down to 0; at least one pixel is kept so the scaler gets a
    // valid size.
    placedWidth = std::clamp(placedWidth, 1, std::max(width, 1));
    placedHeight = std::clamp(placedHeight, 1, std::max(height, 1));
    const int left = client.left + (width - placedWidth) / 2;
    const int top = client.top + (height - placedHeight) / 2;
    return RECT{left, top, left + placedWidth, top + placedHeight};
}

} // namespace

// Scales a decoded frame to its letterboxed size as BGR24. Returns nothing for an empty client, an
// empty frame, a non-positive aspect or a scaler failure. The caller keeps `scaler` between calls
// and frees it in the end.
std::optional<PlacedPicture> PlaceFrame(const AVFrame& frame, const RECT& client, double aspect,
                                        SwsContext*& scaler) {
    if (client.right <= client.left || client.bottom <= client.top || frame.width <= 0 || frame.height <= 0 ||
        aspect <= 0) {
        return std::nullopt;
    }
    PlacedPicture picture;
    picture.client = client;
    picture.place = Letterbox(client, aspect);
    picture.width = picture.place.right - picture.place.left;
    picture.height = picture.place.bottom - picture.place.top;
    // Rounds the row up to a multiple of 4 bytes: 321 pixels are 963 bytes, stored in 964.
    picture.stride = (picture.width * 3 + 3) & ~3;
    // Reuses the context while sizes and format stay the same, otherwise frees it and makes
    // another, so the caller's pointer must be replaced by the result, null included.
    scaler = sws_getCachedContext(scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                  picture.width, picture.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
    if (!scaler) {
        return std::nullopt;
    }
    picture.bits.resize(static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height));
    uint8_t* planes[4] = {picture.bits.data(), nullptr, nullptr, nullptr};
    int strides[4] = {picture.stride, 0, 0, 0};
    if (sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0) {
        return std::nullopt;
    }
    return picture;
}

PreviewPainter::PreviewPainter() : m_shared(std::make_shared<Shared>()) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    m_shared->token = registry.nextToken++;
    registry.painters[m_shared->token] = m_shared;
}

PreviewPainter::~PreviewPainter() {
    // Detaches first, giving back the thread hook. This must happen before the registry lock is
    // taken, because DropThreadHook locks the same non-recursive mutex.
    Attach(HWND());
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.painters.erase(m_shared->token);
}

// Moves the painter to another window, or to none for null. Attaching the same window again only
// ends hiding. If the thread cannot be found or hooked, the painter stays without a window and
// Offer discards pictures.
void PreviewPainter::Attach(HWND window) {
    DWORD oldThread = 0;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->hidden = false;
        if (m_shared->window == window) {
            return;
        }
        oldThread = m_shared->thread;
        m_shared->thread = 0;
        m_shared->window = HWND();
        m_shared->pending.reset();
    }
    if (oldThread != 0) {
        DropThreadHook(oldThread);
    }
    const DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    if (thread == 0 || !UseThreadHook(thread)) {
        return;
    }
    std::lock_guard guard(m_shared->lock);
    // Set only once the hook is held, so a nonzero `thread` means this painter owes exactly one
    // DropThreadHook for it.
    m_shared->window = window;
    m_shared->thread = thread;
}

// Null both when hidden and when no window is attached; IsHidden tells the two apart.
HWND PreviewPainter::Window() const {
    std::lock_guard guard(m_shared->lock);
    return m_shared->hidden ? HWND() : m_shared->window;
}

// Hiding discards the waiting picture, so after showing again nothing is drawn until the next
// Offer.
void PreviewPainter::SetHidden(bool hidden) {
    std::lock_guard guard(m_shared->lock);
    m_shared->hidden = hidden;
    if (hidden) {
        m_shared->pending.reset();
    }
}

bool PreviewPainter::IsHidden() const {
    std::lock_guard guard(m_shared->lock);
    return m_shared->hidden;
}

// Stores the picture for the window's thread and posts a message only if none is under way;
// otherwise that message will pick up the newer picture.
void PreviewPainter::Offer(PlacedPicture&& picture) {
    HWND window;
    {
        std::lock_guard guard(m_shared->lock);
        if (m_shared->hidden || !m_shared->window) {
            return;
        }
        m_shared->pending = std::move(picture);
        if (m_shared->posted) {
            return;
        }
        m_shared->posted = true;
        window = m_shared->window;
    }
    if (!PostMessageW(window, FrameMessage(), m_shared->token, 0)) {
        // The post failed, for instance because the window is gone or its queue is full. Clearing
        // the flag lets the next Offer try again.
        std::lock_guard guard(m_shared->lock);
        m_shared->posted = false;
    }
}

} // namespace Velmora::LineInGraph
