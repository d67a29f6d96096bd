// The UI runtime's windows in the Win32 model: start and stop, window classes, creation and
// destruction, the tree and z-order, geometry, text, longs, properties, subclassing, device contexts,
// the composed screen and its back end (headless or SDL2), PNG snapshots.
//
// Threads: the thread that starts the runtime (the UI thread) owns the back end and every window
// that can be shown; any thread may own message-only windows (parent HWND_MESSAGE). Only a window's
// own thread changes it, paints it or draws on it: such a call from another thread fails with
// ERROR_ACCESS_DENIED (and asserts in debug builds). Queries (IsWindow, the tree, rectangles, text,
// longs, properties, FindWindowW) and the message calls of Messages.h work from any thread. A stale
// handle fails with ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM data);

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_TILED = WS_OVERLAPPED,
    WS_ICONIC = WS_MINIMIZE,
    WS_SIZEBOX = WS_THICKFRAME,
    WS_CHILDWINDOW = WS_CHILD,
    WS_OVERLAPPEDWINDOW =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW,
    WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
};
// Extended window styles.
enum : DWORD {
    WS_EX_DLGMODALFRAME = 0x00000001,
    WS_EX_NOPARENTNOTIFY = 0x00000004,
    WS_EX_TOPMOST = 0x00000008,
    WS_EX_ACCEPTFILES = 0x00000010,
    WS_EX_TRANSPARENT = 0x00000020,
    WS_EX_MDICHILD = 0x00000040,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_WINDOWEDGE = 0x00000100,
    WS_EX_CLIENTEDGE = 0x00000200,
    WS_EX_CONTEXTHELP = 0x00000400,
    WS_EX_RIGHT = 0x00001000,
    WS_EX_LEFT = 0x00000000,
    WS_EX_RTLREADING = 0x00002000,
    WS_EX_LEFTSCROLLBAR = 0x00004000,
    WS_EX_CONTROLPARENT = 0x00010000,
    WS_EX_STATICEDGE = 0x00020000,
    WS_EX_APPWINDOW = 0x00040000,
    WS_EX_LAYERED = 0x00080000,
    WS_EX_NOINHERITLAYOUT = 0x00100000,
    WS_EX_LAYOUTRTL = 0x00400000,
    WS_EX_COMPOSITED = 0x02000000,
    WS_EX_NOACTIVATE = 0x08000000,
    WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE,
    WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
};
// Class styles.
enum : UINT {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008,
    CS_OWNDC = 0x0020,
    CS_CLASSDC = 0x0040,
    CS_PARENTDC = 0x0080,
    CS_NOCLOSE = 0x0200,
    CS_SAVEBITS = 0x0800,
    CS_BYTEALIGNCLIENT = 0x1000,
    CS_BYTEALIGNWINDOW = 0x2000,
    CS_GLOBALCLASS = 0x4000,
    CS_DROPSHADOW = 0x00020000,
};
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Special window handles.
inline constexpr HWND HWND_DESKTOP{};
inline constexpr HWND HWND_TOP{};
inline constexpr HWND HWND_BOTTOM{1u};
inline constexpr HWND HWND_TOPMOST{0xFFFFFFFFu};
inline constexpr HWND HWND_NOTOPMOST{0xFFFFFFFEu};
// The parent of message-only windows: never shown, never found by FindWindowW or EnumWindows.
inline constexpr HWND HWND_MESSAGE{0xFFFFFFFDu};
inline constexpr HWND HWND_BROADCAST{0xFFFFu};

// Window longs (GetWindowLongPtrW); offsets from 0 address the class's cbWndExtra bytes.
enum : int {
    GWLP_WNDPROC = -4,
    GWLP_HINSTANCE = -6,
    GWLP_HWNDPARENT = -8,
    GWLP_ID = -12,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWLP_USERDATA = -21,
    GWL_ID = GWLP_ID,
};
// Class longs (GetClassLongPtrW); offsets from 0 address the cbClsExtra bytes.
enum : int {
    GCLP_MENUNAME = -8,
    GCLP_HBRBACKGROUND = -10,
    GCLP_HCURSOR = -12,
    GCLP_HICON = -14,
    GCLP_HMODULE = -16,
    GCL_CBWNDEXTRA = -18,
    GCL_CBCLSEXTRA = -20,
    GCLP_WNDPROC = -24,
    GCL_STYLE = -26,
    GCW_ATOM = -32,
    GCLP_HICONSM = -34,
};

// SetWindowPos flags.
enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
    SWP_NOCOPYBITS = 0x0100,
    SWP_NOOWNERZORDER = 0x0200,
    SWP_NOSENDCHANGING = 0x0400,
    SWP_NOCLIENTSIZE = 0x0800, // set in WM_WINDOWPOSCHANGED when the client size stayed
    SWP_NOCLIENTMOVE = 0x1000, // set in WM_WINDOWPOSCHANGED when the client origin stayed
    SWP_DEFERERASE = 0x2000,
    SWP_ASYNCWINDOWPOS = 0x4000,
    SWP_STATECHANGED = 0x8000,
    SWP_DRAWFRAME = SWP_FRAMECHANGED,
    SWP_NOREPOSITION = SWP_NOOWNERZORDER,
};
// ShowWindow commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
    SW_FORCEMINIMIZE = 11,
};
// GetWindow relations.
enum : UINT {
    GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5,
    GW_ENABLEDPOPUP = 6,
};
// GetAncestor relations.
enum : UINT { GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3 };
// WINDOWPLACEMENT flags.
enum : UINT { WPF_SETMINPOSITION = 0x1, WPF_RESTORETOMAXIMIZED = 0x2 };

// A class name given as an atom.
inline const char16_t* MAKEINTATOM(ATOM atom) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(atom));
}
// A resource (or system cursor) named by number.
inline const char16_t* MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const void* name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or a COLOR_ index + 1
    const char16_t* lpszMenuName;
    const char16_t* lpszClassName;
    HICON hIconSm;
};
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char16_t* lpszMenuName;
    const char16_t* lpszClassName;
};
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// ---- The runtime and the screen ----

enum class UiBackend { Headless, Sdl };

struct UiRuntimeOptions {
    UiBackend backend = UiBackend::Headless;
    int screenWidth = 1280;
    int screenHeight = 800;
};

// The options from the environment: VELMORA_UI_BACKEND ("headless" or "sdl"; default sdl when
// DISPLAY or WAYLAND_DISPLAY is set, else headless) and VELMORA_SCREEN ("WxH", default 1280x800).
UIRUNTIME_API UiRuntimeOptions UiRuntimeOptionsFromEnvironment();
// Starts the runtime on the calling thread. False when it already runs, the screen size is not
// 1..16384 on each side, or the back end cannot start (nothing is left started).
UIRUNTIME_API bool StartUiRuntime(const UiRuntimeOptions& options);
// Destroys the windows of the UI thread (without messages: their code may be gone) and closes the
// back end. Only the UI thread stops it.
UIRUNTIME_API void StopUiRuntime();
UIRUNTIME_API bool IsUiRuntimeStarted();
// Whether the calling thread is the running runtime's UI thread (the one that started it).
UIRUNTIME_API bool IsUiRuntimeThread();

// ---- Classes ----

// Registers a class of module hInstance (null is the program; any other handle, such as a resource
// module's, is a module of its own); its atom, or 0: ERROR_CLASS_ALREADY_EXISTS (1410) when the
// module has a class of that name (ignoring case), or, with CS_GLOBALCLASS, when the process has a
// global class of that name; ERROR_INVALID_PARAMETER for a bad record. A class without
// CS_GLOBALCLASS is its module's: other modules may register their own of the same name. Classes of
// one name share its atom.
UIRUNTIME_API ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
UIRUNTIME_API ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Unregisters module `instance`'s class of that name (its own, else a global one it registered).
// Fails with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it exist.
UIRUNTIME_API BOOL UnregisterClassW(const char16_t* className, HINSTANCE instance);
// The class CreateWindowExW finds for module `instance`: the module's own, else the global one.
UIRUNTIME_API BOOL GetClassInfoExW(HINSTANCE instance, const char16_t* className, WNDCLASSEXW* windowClass);
UIRUNTIME_API ULONG_PTR GetClassLongPtrW(HWND window, int index);
UIRUNTIME_API ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);
// Copies at most count - 1 units and a NUL; returns the units copied without the NUL, 0 on failure.
UIRUNTIME_API int GetClassNameW(HWND window, char16_t* name, int count);

// ---- Creation and destruction ----

// Creates a window of a registered class (name or MAKEINTATOM): module `instance`'s own class of the
// name, else the process's global one; the window's GWLP_HINSTANCE is `instance`. For a WS_CHILD window
// `parent` is the parent and `menu` its control id (HMENU(id)); for others `parent` is the owner, or
// HWND_MESSAGE for a message-only window. Sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY (children), and shows the window
// for WS_VISIBLE. Null when WM_NCCREATE answers FALSE or WM_CREATE -1 (the window is destroyed
// first, with WM_NCDESTROY), or with ERROR_CANNOT_FIND_WND_CLASS, ERROR_TLW_WITH_WSCHILD,
// ERROR_INVALID_WINDOW_HANDLE (parent), ERROR_ACCESS_DENIED (a window that can be shown, off the
// UI thread or without a runtime). Sizes are cut to 0..16384.
UIRUNTIME_API HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName,
                                   DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                                   HINSTANCE instance, void* param);
// A visible top-level window without a frame whose client area is width x height (1..16384) at
// (x, y) on the screen, white. Null when the runtime does not run or on a bad size.
UIRUNTIME_API HWND CreateTopLevelWindow(const char16_t* title, int x, int y, int width, int height);
// Hides the window, destroys its owned windows, sends WM_DESTROY to it and then its children,
// WM_NCDESTROY to its children and then to it, and frees them: their handles, timers, posted
// messages (and their payloads) and properties go. Its contexts are refused from then on.
UIRUNTIME_API BOOL DestroyWindow(HWND window);
UIRUNTIME_API BOOL IsWindow(HWND window);

// ---- Procedures ----

UIRUNTIME_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls `procedure` (a subclass's saved predecessor); 0 for a null procedure.
UIRUNTIME_API LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam);

// ---- Longs, text, properties ----

// The long at `index` (GWLP_ names or an offset into the extra bytes); 0 with ERROR_INVALID_INDEX for
// a bad index. Setting GWL_STYLE or GWL_EXSTYLE sends WM_STYLECHANGING and WM_STYLECHANGED;
// setting GWLP_WNDPROC subclasses the window and returns the procedure it replaced.
UIRUNTIME_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
UIRUNTIME_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
UIRUNTIME_API LONG GetWindowLongW(HWND window, int index);
UIRUNTIME_API LONG SetWindowLongW(HWND window, int index, LONG value);
// Sends WM_SETTEXT (which DefWindowProcW stores).
UIRUNTIME_API BOOL SetWindowTextW(HWND window, const char16_t* text);
// Sends WM_GETTEXT to a window of the calling thread; reads the stored text of others. Copies at
// most count - 1 units and a NUL; returns the units copied without the NUL.
UIRUNTIME_API int GetWindowTextW(HWND window, char16_t* text, int count);
UIRUNTIME_API int GetWindowTextLengthW(HWND window);
// Properties: names compare ignoring case (or are atoms, MAKEINTATOM); values are kept as given.
UIRUNTIME_API BOOL SetPropW(HWND window, const char16_t* name, HANDLE value);
UIRUNTIME_API HANDLE GetPropW(HWND window, const char16_t* name);
UIRUNTIME_API HANDLE RemovePropW(HWND window, const char16_t* name);

// ---- Tree and z-order ----

// The desktop: the parent of the top-level windows, as large as the screen.
UIRUNTIME_API HWND GetDesktopWindow();
// A child's parent; a top-level WS_POPUP window's owner; else null.
UIRUNTIME_API HWND GetParent(HWND window);
// Moves a window below a new parent (null: the desktop); its rectangle keeps its numbers in the new
// parent's client coordinates. Returns the old parent.
UIRUNTIME_API HWND SetParent(HWND window, HWND parent);
UIRUNTIME_API HWND GetAncestor(HWND window, UINT relation);
// Siblings run in z-order, top first: children in creation order (each new child goes to the
// bottom), top-level windows newest first.
UIRUNTIME_API HWND GetWindow(HWND window, UINT relation);
UIRUNTIME_API HWND GetTopWindow(HWND window);
UIRUNTIME_API BOOL IsChild(HWND parent, HWND window);
UIRUNTIME_API HWND GetDlgItem(HWND parent, int id);
UIRUNTIME_API int GetDlgCtrlID(HWND window);
// Top-level windows by class (name or atom) and title, each null for any; names ignore case.
UIRUNTIME_API HWND FindWindowW(const char16_t* className, const char16_t* windowName);
// Children of `parent` (null: top-level windows; HWND_MESSAGE: message-only windows) after `after`.
UIRUNTIME_API HWND FindWindowExW(HWND parent, HWND after, const char16_t* className,
                                 const char16_t* windowName);
// The windows of a snapshot of the tree taken first, in z-order; the callback's FALSE ends it.
UIRUNTIME_API BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
UIRUNTIME_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data);
UIRUNTIME_API BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM data);
UIRUNTIME_API DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
UIRUNTIME_API BOOL BringWindowToTop(HWND window);
// The pop-up window that `window` owns (directly or not) that was active last, while it is visible;
// else `window` itself.
UIRUNTIME_API HWND GetLastActivePopup(HWND window);
// Restores a minimised window (ShowWindow with SW_RESTORE).
UIRUNTIME_API BOOL OpenIcon(HWND window);

// ---- Geometry and state ----

// Sends WM_WINDOWPOSCHANGING (whose handler may change the record), WM_NCCALCSIZE when the size or
// frame changes, WM_WINDOWPOSCHANGED (DefWindowProcW: WM_SIZE, WM_MOVE). Coordinates are the
// parent's client coordinates (the screen's for top-level windows).
UIRUNTIME_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                                UINT flags);
UIRUNTIME_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Returns whether the window was visible. SW_HIDE and the showing commands send WM_SHOWWINDOW when the
// visibility changes; minimising and maximising change WS_MINIMIZE and WS_MAXIMIZE (a maximised
// top-level window fills the work area, a maximised child its parent's client area).
UIRUNTIME_API BOOL ShowWindow(HWND window, int command);
UIRUNTIME_API BOOL IsWindowVisible(HWND window);
UIRUNTIME_API BOOL IsIconic(HWND window);
UIRUNTIME_API BOOL IsZoomed(HWND window);
UIRUNTIME_API BOOL IsWindowEnabled(HWND window);
// Sends WM_ENABLE when the state changes. Returns TRUE when the window was disabled before.
UIRUNTIME_API BOOL EnableWindow(HWND window, BOOL enable);
UIRUNTIME_API BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
UIRUNTIME_API BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// The window rectangle in screen coordinates.
UIRUNTIME_API BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, width, height) of the client area.
UIRUNTIME_API BOOL GetClientRect(HWND window, RECT* rect);
UIRUNTIME_API BOOL ClientToScreen(HWND window, POINT* point);
UIRUNTIME_API BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from one window's client coordinates to another's (null: the screen); returns the
// horizontal offset in the low word and the vertical in the high word; 0 with an error on failure.
UIRUNTIME_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The window rectangle that holds `rect` as its client rectangle for the styles (classic metrics:
// frame 4, dialog frame 3, border 1, caption 19, tool caption 15, client edge 2, static edge 1,
// menu 19).
UIRUNTIME_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- Device contexts ----

// A context over the window's client surface; for a null window, a context over the screen (the
// runtime's owner thread) or, elsewhere, an information context for fonts and measures. Ended with
// ReleaseDC. A context outlives a resize: it then draws on the new surface, clipped to all of it.
UIRUNTIME_API HDC GetDC(HWND window);
// A context over the whole window, frame included (for WM_NCPAINT).
UIRUNTIME_API HDC GetWindowDC(HWND window);
// Returns 1 when the context was released, 0 when it is not a context of that window.
UIRUNTIME_API int ReleaseDC(HWND window, HDC dc);

// ---- The screen and snapshots ----

// Composes the top-level windows with their visible children (bottom of the z-order first) onto the
// screen and shows it through the back end (SDL2: uploaded to a streaming texture and presented).
// False when the runtime does not run.
UIRUNTIME_API bool PresentScreen();
// The colour (0x00RRGGBB) the back end last showed at screen pixel (x, y), read back from the native
// window; false for the headless back end (its screen is read with SnapshotScreen).
UIRUNTIME_API bool ReadPresentedPixel(int x, int y, uint32_t& colour);
// Whether the display shows 720 by 480 YUY2 pictures: SDL2 when its renderer could make a YUY2
// texture; headless only after SetHeadlessYuy2Pictures(true). False when the runtime does not run.
// Any thread may ask.
UIRUNTIME_API bool DisplayShowsYuy2Pictures();
// What the headless back end answers from now on (a test's display; false at first).
UIRUNTIME_API void SetHeadlessYuy2Pictures(bool shows);
// Writes the window (frame included) with its visible children, or the composed screen, as a PNG
// file (created or replaced). What is written is what the windows last painted.
UIRUNTIME_API bool SnapshotWindow(HWND window, const char16_t* path);
UIRUNTIME_API bool SnapshotScreen(const char16_t* path);

} // namespace Velmora
