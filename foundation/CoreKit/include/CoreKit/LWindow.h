// LWindow: a checked window handle used to draw and measure.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

namespace Velmora {

// Does not own the window; copies freely (a copy checks the handle again). A window counts as valid
// while it exists and is enabled. Used on the window's thread.
class COREKIT_API LWindow {
public:
    // Throws InvalidWindowException ("LWindow::checkValidWindow") for an invalid or disabled window.
    explicit LWindow(HWND window);
    LWindow(const LWindow& other);
    LWindow& operator=(const LWindow& other) = default;

    // Checks, then returns the handle.
    HWND GetHwnd() const;
    // Checks, then a device context of the window, which the caller ends with ReleaseDC; throws
    // InvalidWindowException ("LWindow::GetDC") when none can be had.
    HDC GetDC() const;
    // Checks, then the client rectangle; throws InvalidWindowException ("LWindow::GetRect") on failure.
    RECT GetRect() const;

private:
    void checkValidWindow() const;

    HWND m_window;
};

} // namespace Velmora
