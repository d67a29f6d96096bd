// Window shapes and layered windows: a window region cuts a window to its pixels (the cut-out belongs
// to what lies beneath, for the pointer and the screen); a layered window (WS_EX_LAYERED) is composed
// with a constant alpha, a colour key, or a picture with its own alpha (UpdateLayeredWindow); with
// WS_EX_TRANSPARENT too, the pointer goes through it. WS_EX_TOPMOST windows stay above the others
// (SetWindowPos with HWND_TOPMOST and HWND_NOTOPMOST).
#pragma once

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

// Gives the window the region (window coordinates; null: none). The runtime then owns the region: its
// handle names nothing any more. Redraws when asked.
UIRUNTIME_API int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into `region`; answers its kind, ERROR when the window has none.
UIRUNTIME_API int GetWindowRgn(HWND window, HRGN region);

enum : DWORD { LWA_COLORKEY = 0x00000001, LWA_ALPHA = 0x00000002 };
enum : DWORD { ULW_COLORKEY = 0x00000001, ULW_ALPHA = 0x00000002, ULW_OPAQUE = 0x00000004 };

// A layered window's look: pixels of `key` left out (LWA_COLORKEY; the pointer goes through them),
// the rest at `alpha` (LWA_ALPHA). FALSE for a window without WS_EX_LAYERED.
UIRUNTIME_API BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
UIRUNTIME_API BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
// Shows a layered window as a picture of its own: the source context's pixels at `sourcePoint`, of
// `size`, placed at `position` (screen; null: where it is), blended by `blend` (with AC_SRC_ALPHA the
// source's premultiplied alpha, from a 32-bit DIB section) or keyed by `key` (ULW_COLORKEY). The
// window's own painting no longer shows until SetLayeredWindowAttributes is called.
UIRUNTIME_API BOOL UpdateLayeredWindow(HWND window, HDC screen, const POINT* position, const SIZE* size,
                                       HDC source, const POINT* sourcePoint, COLORREF key,
                                       const BLENDFUNCTION* blend, DWORD flags);

} // namespace Velmora
