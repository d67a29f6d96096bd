// The seam through which the scroll bars of a window's frame (WS_VSCROLL, WS_HSCROLL) are drawn and
// tracked by the layer that owns the scroll bar controls. The runtime lays the frame out and fills
// the bars' areas; with a provider installed it hands each area to the provider after filling it, and
// WM_SYSCOMMAND SC_VSCROLL or SC_HSCROLL (what a press on a bar becomes) runs the provider's tracking.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

class NonClientScrollBars {
public:
    virtual ~NonClientScrollBars() = default;
    // Draws bar `bar` (SB_HORZ 0, SB_VERT 1) of `window` into its window context `dc`, in `area`
    // (window coordinates).
    virtual void Paint(HWND window, HDC dc, int bar, const RECT& area) = 0;
    // Tracks a press on a bar: `command` is the WM_SYSCOMMAND's (SC_VSCROLL + HTVSCROLL, SC_HSCROLL +
    // HTHSCROLL), `lParam` the press's screen point.
    virtual void Track(HWND window, WPARAM command, LPARAM lParam) = 0;
};

// Installs the provider for every window of the process (null: none); answers the previous one.
UIRUNTIME_API NonClientScrollBars* SetNonClientScrollBars(NonClientScrollBars* provider);
UIRUNTIME_API NonClientScrollBars* GetNonClientScrollBars();

} // namespace Velmora
