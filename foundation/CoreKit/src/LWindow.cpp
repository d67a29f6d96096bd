// LWindow: the window checks over the UI runtime.
#include "CoreKit/LWindow.h"

#include "CoreKit/Exceptions.h"
#include "UiRuntime/Window.h"

namespace Velmora {

// Guards a window handle by checking that the window is enabled, at construction and again before
// each use, since its state can change in between. A failed check throws InvalidWindowException,
// as does a failed call for the device context or client rectangle.
LWindow::LWindow(HWND window) : m_window(window) {
    checkValidWindow();
}

LWindow::LWindow(const LWindow& other) : m_window(other.m_window) {
    checkValidWindow();
}

void LWindow::checkValidWindow() const {
    if (!IsWindowEnabled(m_window)) {
        throw InvalidWindowException("LWindow::checkValidWindow");
    }
}

HWND LWindow::GetHwnd() const {
    checkValidWindow();
    return m_window;
}

HDC LWindow::GetDC() const {
    checkValidWindow();
    // The qualifier is needed because the member GetDC hides the free function.
    HDC dc = Velmora::GetDC(m_window);
    if (!dc) {
        throw InvalidWindowException("LWindow::GetDC");
    }
    return dc;
}

RECT LWindow::GetRect() const {
    checkValidWindow();
    RECT rect{};
    if (!GetClientRect(m_window, &rect)) {
        throw InvalidWindowException("LWindow::GetRect");
    }
    return rect;
}

} // namespace Velmora
