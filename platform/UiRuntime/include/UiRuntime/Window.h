// The UI runtime's windows: start and stop, top-level windows with a client surface each, their
// device contexts, the composed screen and its back end (headless or SDL2), PNG snapshots.
//
// Threads: the thread that starts the runtime owns it, every window and the back end; window calls
// from another thread fail (and assert in debug builds). GetDC(nullptr) works on any thread.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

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
// Destroys the remaining windows and closes the back end. Only the owner thread stops it.
UIRUNTIME_API void StopUiRuntime();
UIRUNTIME_API bool IsUiRuntimeStarted();

// A visible top-level window whose client area is width x height (1..16384) at (x, y) on the
// screen, its surface filled white. Null when the runtime does not run or on a bad size.
UIRUNTIME_API HWND CreateTopLevelWindow(const char16_t* title, int x, int y, int width, int height);
// Destroys the window; its handle and its contexts are refused from then on.
UIRUNTIME_API bool DestroyWindow(HWND window);
UIRUNTIME_API bool IsWindow(HWND window);
UIRUNTIME_API bool IsWindowEnabled(HWND window);
// Returns true when the window was disabled before the call, as Win32 does.
UIRUNTIME_API bool EnableWindow(HWND window, bool enable);
// (0, 0, width, height) of the client area.
UIRUNTIME_API bool GetClientRect(HWND window, RECT* rect);
// A context over the window's client surface; for a null window, a context over the screen (the
// runtime's owner thread) or, elsewhere, an information context for fonts and measures. Ended with
// ReleaseDC.
UIRUNTIME_API HDC GetDC(HWND window);
// Returns 1 when the context was released, 0 when it is not a context of that window.
UIRUNTIME_API int ReleaseDC(HWND window, HDC dc);

// Composes the top-level windows (in creation order) onto the screen and shows it through the back
// end (SDL2: uploaded to a streaming texture and presented). False when the runtime does not run.
UIRUNTIME_API bool PresentScreen();
// The colour (0x00RRGGBB) the back end last showed at screen pixel (x, y), read back from the native
// window; false for the headless back end (its screen is read with SnapshotScreen).
UIRUNTIME_API bool ReadPresentedPixel(int x, int y, uint32_t& colour);
// Writes the window's client surface, or the composed screen, as a PNG file (created or replaced).
UIRUNTIME_API bool SnapshotWindow(HWND window, const char16_t* path);
UIRUNTIME_API bool SnapshotScreen(const char16_t* path);

} // namespace Velmora
