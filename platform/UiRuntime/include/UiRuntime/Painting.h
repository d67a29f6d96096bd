// Painting in the Win32 model: update regions that collect invalidations until the window's thread
// takes WM_PAINT, BeginPaint and EndPaint, redrawing, scrolling.
//
// Each window keeps its own surface; a parent's painting never covers its children, which the
// screen and SnapshotWindow lay over it. Threads: the window's own thread only (see Window.h).
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // TRUE when WM_ERASEBKGND left the background to the painter
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// RedrawWindow flags.
enum : UINT {
    RDW_INVALIDATE = 0x0001,
    RDW_INTERNALPAINT = 0x0002,
    RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008,
    RDW_NOINTERNALPAINT = 0x0010,
    RDW_NOERASE = 0x0020,
    RDW_NOCHILDREN = 0x0040,
    RDW_ALLCHILDREN = 0x0080,
    RDW_UPDATENOW = 0x0100,
    RDW_ERASENOW = 0x0200,
    RDW_FRAME = 0x0400,
    RDW_NOFRAME = 0x0800,
};
// ScrollWindowEx flags.
enum : UINT {
    SW_SCROLLCHILDREN = 0x0001,
    SW_INVALIDATE = 0x0002,
    SW_ERASE = 0x0004,
    SW_SMOOTHSCROLL = 0x0010
};

// Starts painting: sends WM_NCPAINT when the frame is to be drawn, takes the update region (the
// window is valid from then on), sends WM_ERASEBKGND when erasing was asked, and returns a context
// clipped to that region; rcPaint is its bounding box. Ended with EndPaint.
UIRUNTIME_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
UIRUNTIME_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Adds the client rectangle (null: the whole client area) to the update region, with erasing when
// `erase`. Only visible windows collect invalidations. A null window invalidates every top-level
// window. Children without WS_CLIPCHILDREN on their parent are invalidated with it.
UIRUNTIME_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
UIRUNTIME_API BOOL ValidateRect(HWND window, const RECT* rect);
// The bounding box of the update region (client coordinates); nonzero when it is not empty. With
// `erase`, WM_ERASEBKGND is sent now when erasing was asked.
UIRUNTIME_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// The same with regions (client coordinates; null: the client area). GetUpdateRgn copies the update
// region into `region` and answers its kind.
UIRUNTIME_API BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
UIRUNTIME_API BOOL ValidateRgn(HWND window, HRGN region);
UIRUNTIME_API int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT now to the window and its children that have an update region.
UIRUNTIME_API BOOL UpdateWindow(HWND window);
// Invalidates or validates the region when one is given (client coordinates), else the rectangle
// (null: the client area). See the RDW_ flags.
UIRUNTIME_API BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// Moves the client pixels of `scroll` (null: the client area) by (dx, dy) inside `clip` (null: the
// client area); the part uncovered is invalidated with SW_INVALIDATE (erased with SW_ERASE) and its
// box is stored in `updated`; an update region inside the rectangle moves along. SW_SCROLLCHILDREN
// moves the children inside `scroll` too. `updateRegion` (when given) receives the uncovered area.
// Returns its kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
UIRUNTIME_API int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip,
                                 HRGN updateRegion, RECT* updated, UINT flags);
// ScrollWindowEx with SW_INVALIDATE | SW_ERASE, and children moving when `scroll` is null.
UIRUNTIME_API BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);

} // namespace Velmora
