// The window tree: window classes, windows, the desktop and message-only roots, the lock that guards
// them, lookups by handle with the thread rule, coordinates and surfaces.
#pragma once

#include "HandleTable.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <cairo.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Ui {

class ThreadQueue;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr; // the module that registered it; null is the program
    bool global = false;          // registered with CS_GLOBALCLASS: found from every module
    HICON icon;
    HICON smallIcon;
    HCURSOR cursor;
    HBRUSH background;
    const char16_t* menuName = nullptr; // as registered (a resource name or id)
    std::u16string menuNameText;        // the copy a name points into
    std::vector<uint8_t> extra;
    int windows = 0; // windows of the class not yet destroyed
};

enum class WindowArea { Client, Whole };

// A window. Fields that other threads read (the tree, rectangles, styles, text, properties, life)
// change under WindowSystem::lock on the window's own thread; the painting fields belong to the
// window's thread alone.
struct Window : UiObject {
    Window() : UiObject(ObjectKind::Window) {}
    ~Window() override;

    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    int ClientWidth() const { return client.right - client.left; }
    int ClientHeight() const { return client.bottom - client.top; }
    // The pixels of the client area or of the whole window; no bits without a surface.
    PixelBuffer Buffer(WindowArea area) const;

    uint32_t handle = 0;
    std::shared_ptr<WindowClass> windowClass;
    std::shared_ptr<ThreadQueue> queue; // null for the desktop and the message-only root
    DWORD threadId = 0;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    UINT_PTR id = 0; // a child's control id, or a top-level window's menu
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    Window* parent = nullptr; // the parent holds the child, so a linked child's parent is alive
    std::weak_ptr<Window> owner;
    uint32_t lastActivePopup = 0;                  // of a window that owns others: the owned one active last
    std::vector<std::shared_ptr<Window>> children; // z-order, top first
    RECT rect{};   // in the parent's client coordinates (the screen's for top-level windows)
    RECT client{}; // relative to the window's top-left corner
    RECT normal{}; // the restored rectangle while minimised or maximised
    bool restoreToMaximized = false;
    bool messageOnly = false;
    bool root = false;       // the desktop or the message-only root
    bool destroying = false; // DestroyWindow began
    std::atomic<bool> destroyed{false};
    std::vector<std::pair<std::u16string, HANDLE>> properties;

    cairo_region_t* update = nullptr; // client coordinates; null while valid
    bool erase = false;
    bool frame = false;
    bool internalPaint = false;
    bool paintQueued = false; // counted in its queue's paintCount
    bool activeFrame = false; // the frame is drawn active (WM_NCACTIVATE)
    LRESULT pressedButton = 0; // the caption button drawn pressed (its hit code)
    std::shared_ptr<cairo_surface_t> surface;

    // The shape and the layered look (under the tree lock).
    cairo_region_t* shape = nullptr; // SetWindowRgn's, window coordinates; null: the whole rectangle
    DWORD layeredFlags = 0;          // LWA_ALPHA, LWA_COLORKEY
    COLORREF colourKey = 0;
    BYTE layeredAlpha = 255;
    std::shared_ptr<cairo_surface_t> layeredPicture; // UpdateLayeredWindow's, premultiplied ARGB
    DWORD pictureFlags = 0;                          // ULW_ALPHA, ULW_COLORKEY, ULW_OPAQUE
    COLORREF pictureKey = 0;
    BYTE pictureAlpha = 255;
};

struct WindowSystem {
    std::mutex lock;
    std::shared_ptr<Window> desktop;
    std::shared_ptr<Window> messageRoot;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
};

// The process's tree, with its two roots made on first use.
WindowSystem& Windows();

enum class Access { AnyThread, OwnThread };
// The live window of a handle, or null with ERROR_INVALID_WINDOW_HANDLE. OwnThread also refuses a
// window of another thread (ERROR_ACCESS_DENIED, asserting in debug builds) and the roots.
std::shared_ptr<Window> LookUpWindow(HWND window, Access access);
// The same without errors or the thread rule.
std::shared_ptr<Window> FindLiveWindow(uint32_t handle);
bool IsOwnThread(const Window& window);
inline HWND HandleOf(const Window& window) {
    return HWND(window.handle);
}

// These read the tree: the caller holds the lock or is the window's thread.
POINT ScreenOrigin(const Window& window);
POINT ClientScreenOrigin(const Window& window);
bool IsShown(const Window& window); // itself and every ancestor WS_VISIBLE, none minimised
bool IsDescendant(const Window& ancestor, const Window& window);
// The window's thread only: makes the surface (white) of the window's size when it has none.
void EnsureSurface(Window& window);
// The cursor's position on the screen, which messages record.
POINT CursorPosition();
void SetCursorPosition(POINT position);
// The work area of the screen (its whole rectangle for now).
RECT WorkArea();
// The screen's size, as the runtime started it (1280 x 800 before it runs).
SIZE ScreenSize();
void SetScreenSize(int width, int height);
// Destroys the windows of `queue` without messages (its thread ends, or with `shownOnly` the runtime
// stops: the windows that can be shown).
void DropWindowsOf(const ThreadQueue* queue, bool shownOnly);
// The class of a name (ignoring case) or atom (MAKEINTATOM) for module `instance`: the module's own
// class, else the process's global one; the caller holds the tree lock.
std::shared_ptr<WindowClass> FindClass(const char16_t* name, HINSTANCE instance);
// The default track sizes and maximised place of a top-level window.
MINMAXINFO DefaultMinMax(const Window& window);
// Keeps the desktop's WS_EX_TOPMOST windows above the others, each band in its order; the caller
// holds the tree lock.
void KeepTopmostFirst(Window& parent);
// Layered windows and shapes: true when the pointer at `point` (window coordinates) goes through the
// window to what lies beneath (outside its region, a colour-keyed or clear pixel, or a layered window
// with WS_EX_TRANSPARENT). The window's thread only.
bool PointerGoesThrough(const Window& window, POINT point);
// Composes the window with its shown children at (x, y) of `cr`, cut to its region and blended as a
// layered window asks; the caller holds the tree lock.
void ComposeWindow(cairo_t* cr, const Window& window, int x, int y);
// The frame around the client area for the styles.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars);

} // namespace Velmora::Ui
