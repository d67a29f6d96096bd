// The window tree's roots, lookups, coordinates, surfaces and frames.
#include "WindowTree.h"

#include "SystemMetrics.h"
#include "ThreadQueue.h"

#include "UiRuntime/Metrics.h"

#include <algorithm>
#include <cassert>

namespace Velmora::Ui {

namespace {

std::atomic<int> g_screenWidth{1280};
std::atomic<int> g_screenHeight{800};
// Both coordinates share one atomic, x in the upper 32 bits and y in the lower, so a reader can't
// get the x of one move with the y of another.
std::atomic<uint64_t> g_cursor{0};

// Runs while Windows() is still making its static, so it must not call Windows() itself. Only the
// desktop enters the handle table; the message-only root keeps handle 0, which HandleOf turns into
// a null HWND.
std::shared_ptr<Window> MakeRoot(bool desktop) {
    auto root = std::make_shared<Window>();
    root->root = true;
    root->messageOnly = !desktop;
    root->style = WS_VISIBLE;
    if (desktop) {
        root->text = u"";
        root->rect = RECT{0, 0, g_screenWidth.load(), g_screenHeight.load()};
        root->client = root->rect;
        root->handle = HandleTable::Instance().Add(root);
    }
    return root;
}

} // namespace

// The two regions are raw cairo pointers that the window owns; the surfaces release themselves
// through their shared_ptr.
Window::~Window() {
    if (update) {
        cairo_region_destroy(update);
    }
    if (shape) {
        cairo_region_destroy(shape);
    }
}

// Does nothing for a parent other than the desktop. The partition must be stable to keep z-order
// within each band: A, T1, B, T2 with T1 and T2 topmost becomes T1, T2, A, B.
void KeepTopmostFirst(Window& parent) {
    if (parent.root && !parent.messageOnly) {
        std::stable_partition(
            parent.children.begin(), parent.children.end(),
            [](const std::shared_ptr<Window>& window) { return (window->exStyle & WS_EX_TOPMOST) != 0; });
    }
}

// The bits belong to the surface, so the result must not be kept across an EnsureSurface that
// replaces it.
PixelBuffer Window::Buffer(WindowArea area) const {
    if (!surface) {
        return PixelBuffer{};
    }
    uint8_t* bits = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    int width = cairo_image_surface_get_width(surface.get());
    int height = cairo_image_surface_get_height(surface.get());
    if (area == WindowArea::Whole) {
        return PixelBuffer{bits, width, height, stride, 32};
    }
    // The client rectangle is cut to the surface, whose size may differ from the window's current
    // one. With a 100 x 80 surface and a client area of (4, 24) to (96, 90), the bottom becomes 80
    // and the buffer is 92 x 56, starting 24 rows down and 16 bytes in. The stride stays that of
    // the whole surface.
    RECT inside{std::max(client.left, 0), std::max(client.top, 0), std::min(client.right, width),
                std::min(client.bottom, height)};
    if (inside.right <= inside.left || inside.bottom <= inside.top) {
        return PixelBuffer{};
    }
    return PixelBuffer{bits + static_cast<ptrdiff_t>(inside.top) * stride +
                           static_cast<ptrdiff_t>(inside.left) * 4,
                       inside.right - inside.left, inside.bottom - inside.top, stride, 32};
}

WindowSystem& Windows() {
    static WindowSystem* system = [] {
        auto* made = new WindowSystem; // outlives every static that may hold a handle
        made->desktop = MakeRoot(true);
        made->messageRoot = MakeRoot(false);
        return made;
    }();
    return *system;
}

// A handle can still be in the table after its window was destroyed, hence the second test; the
// flag is atomic and needs no tree lock. The returned pointer keeps the object in memory but
// doesn't stop a later destruction.
std::shared_ptr<Window> FindLiveWindow(uint32_t handle) {
    auto found = HandleTable::Instance().FindAs<Window>(handle, ObjectKind::Window);
    return found && !found->destroyed ? found : nullptr;
}

// A root has no queue, so this is false for it on every thread.
bool IsOwnThread(const Window& window) {
    return window.queue && window.queue.get() == CurrentQueue().get();
}

std::shared_ptr<Window> LookUpWindow(HWND window, Access access) {
    std::shared_ptr<Window> found = FindLiveWindow(window.Value());
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (access == Access::OwnThread && !IsOwnThread(*found)) {
        // The roots belong to no thread; another thread's window is the caller's fault.
        assert(found->root && "a window call off the window's thread");
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return found;
}

// A rectangle is relative to the parent's client area, so each ancestor below the root adds its
// own position and its client offset. A child at (10, 20) in a top-level window at (100, 50) whose
// client area starts at (4, 24) is at (114, 94) on the screen.
POINT ScreenOrigin(const Window& window) {
    POINT origin{window.rect.left, window.rect.top};
    for (const Window* parent = window.parent; parent && !parent->root; parent = parent->parent) {
        origin.x += parent->rect.left + parent->client.left;
        origin.y += parent->rect.top + parent->client.top;
    }
    return origin;
}

POINT ClientScreenOrigin(const Window& window) {
    if (window.root) {
        return POINT{0, 0};
    }
    POINT origin = ScreenOrigin(window);
    return POINT{origin.x + window.client.left, origin.y + window.client.top};
}

bool IsShown(const Window& window) {
    // The loop stops before a root, so the last line decides for the roots themselves: the desktop
    // counts as shown, the message-only root doesn't.
    for (const Window* at = &window; at && !at->root; at = at->parent) {
        if (!(at->style & WS_VISIBLE) || (at->style & WS_MINIMIZE) || at->messageOnly) {
            return false;
        }
    }
    return !window.root || !window.messageOnly;
}

// Starts at the parent, so a window is not its own descendant; SetParent tests for that case
// separately.
bool IsDescendant(const Window& ancestor, const Window& window) {
    for (const Window* at = window.parent; at; at = at->parent) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

// Also replaces a surface whose size no longer fits. A window without area keeps whatever surface
// it had.
void EnsureSurface(Window& window) {
    int width = window.Width();
    int height = window.Height();
    if (window.messageOnly || window.root || width < 1 || height < 1) {
        return;
    }
    if (window.surface && cairo_image_surface_get_width(window.surface.get()) == width &&
        cairo_image_surface_get_height(window.surface.get()) == height) {
        return;
    }
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface, not null, and it must still be released. The
    // window then keeps its earlier surface, so callers may find an old size or none.
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return;
    }
    // White goes down first, so growing from 100 to 120 pixels wide leaves a white strip 20 pixels
    // wide at the right of the copied picture.
    cairo_t* cr = cairo_create(made);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (window.surface) {
        // What was drawn stays where it fits; the rest is to be painted.
        cairo_surface_flush(window.surface.get());
        cairo_set_source_surface(cr, window.surface.get(), 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(made);
    window.surface = std::shared_ptr<cairo_surface_t>(made, cairo_surface_destroy);
}

POINT CursorPosition() {
    uint64_t packed = g_cursor.load();
    return POINT{static_cast<int32_t>(packed >> 32), static_cast<int32_t>(packed & 0xFFFFFFFF)};
}

// The cast through uint32_t keeps a negative y from sign-extending over x: (5, -1) is stored as
// 0x00000005FFFFFFFF, and CursorPosition casts each half back to a signed value.
void SetCursorPosition(POINT position) {
    g_cursor =
        (static_cast<uint64_t>(static_cast<uint32_t>(position.x)) << 32) | static_cast<uint32_t>(position.y);
}

SIZE ScreenSize() {
    return SIZE{g_screenWidth.load(), g_screenHeight.load()};
}

// The size is stored before Windows() is called, because a first call makes the desktop from these
// values. The lock then covers the desktop's rectangles, which other threads read.
void SetScreenSize(int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
    ResetMonitors(width, height);
    WindowSystem& system = Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    system.desktop->rect = RECT{0, 0, width, height};
    system.desktop->client = system.desktop->rect;
}

RECT WorkArea() {
    return PrimaryWorkArea();
}

// The default track sizes and maximised place of a top-level window.
MINMAXINFO DefaultMinMax(const Window& window) {
    RECT work = WorkArea();
    RECT insets = FrameInsets(window.style, window.exStyle, false, false);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{work.right - work.left + insets.left + insets.right,
                           work.bottom - work.top + insets.left + insets.right};
    info.ptMaxPosition = POINT{work.left - insets.left, work.top - insets.left};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

RECT FrameInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars) {
    const int kFrame = GetSystemMetrics(SM_CXFRAME);
    const int kDialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
    const int kBorder = GetSystemMetrics(SM_CXBORDER);
    const int kCaption = GetSystemMetrics(SM_CYCAPTION);
    const int kToolCaption = GetSystemMetrics(SM_CYSMCAPTION);
    const int kClientEdge = GetSystemMetrics(SM_CXEDGE);
    const int kMenu = GetSystemMetrics(SM_CYMENU);
    const int kScrollBar = GetSystemMetrics(SM_CXVSCROLL);
    int edge = 0;
    // One of the three edges applies, the sizing frame before the dialog frame before the thin
    // border; the client and static edges below are added to it.
    if (style & WS_THICKFRAME) {
        edge = kFrame;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        edge = kDialogFrame;
    } else if (style & WS_BORDER) {
        edge = kBorder;
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        edge += kClientEdge;
    }
    if (exStyle & WS_EX_STATICEDGE) {
        edge += kBorder;
    }
    RECT insets{edge, edge, edge, edge};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; a plain nonzero
    // test would give a merely bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets.top += (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
    }
    // A child window's id is a control id and not a menu, so it gets no menu row. With an edge of
    // 4, a caption of 22 and a menu of 20, a top-level window's top inset is 46.
    if (menu && !(style & WS_CHILD)) {
        insets.top += kMenu;
    }
    // The vertical bar takes its room at the right and the horizontal one at the bottom, both with
    // the same thickness.
    if (scrollBars && (style & WS_VSCROLL)) {
        insets.right += kScrollBar;
    }
    if (scrollBars && (style & WS_HSCROLL)) {
        insets.bottom += kScrollBar;
    }
    return insets;
}

} // namespace Velmora::Ui
