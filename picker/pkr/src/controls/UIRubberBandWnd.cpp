/*
 * Paints a window in a single colour, either as a see-through layered pop-up or as an opaque
 * child. The constructor's choice, held as a function pointer, decides both the styles in Create
 * and the alpha set during WM_CREATE.
 */
#include "controls/UIRubberBandWnd.h"

#include "controls/PKRMemDC.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

namespace Velmora {

UIRubberBandWnd::UIRubberBandWnd(bool layered)
    : m_setLayered(layered ? &SetLayeredWindowAttributes : nullptr) {}

BOOL UIRubberBandWnd::Create(COLORREF colour, CWnd* view) {
    // Stored before the window exists, so that the first paint already has it.
    m_colour = colour;
    const char16_t* windowClass = AfxRegisterWndClass(0, nullptr);
    if (m_setLayered) {
        // A pop-up owned by the view, placed in screen coordinates (with WS_CHILD the runtime would make
        // it a child of the view).
        return CWnd::CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, windowClass, nullptr,
                              WS_POPUP, RECT{}, view, 0);
    }
    return CWnd::Create(windowClass, nullptr, WS_CHILD, RECT{}, view, 0);
}

LRESULT UIRubberBandWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A layered window stays invisible until its attributes are set, so this is done as soon
        // as creation has succeeded.
        if (result != -1 && m_setLayered) {
            m_setLayered(GetSafeHwnd(), 0, kAlpha, LWA_ALPHA);
        }
        return result;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased; WM_PAINT covers the whole client area anyway, and
        // erasing first would flicker.
        return 1;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) {
            RECT client{};
            GetClientRect(&client);
            HBRUSH brush = CreateSolidBrush(m_colour);
            FillRect(dc, &client, brush);
            DeleteObject(HGDIOBJ(brush));
        });
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
