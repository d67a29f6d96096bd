// The translucent band a press on the list view's empty space pulls open: a layered pop-up of the
// band colour at alpha 64 (a plain child where the runtime has no layered windows).
#pragma once

#include "Mfc/AfxWin.h"

namespace Velmora {

class UIRubberBandWnd : public CWnd {
public:
    static constexpr BYTE kAlpha = 64;

    // Layered when `layered` and the runtime has SetLayeredWindowAttributes.
    explicit UIRubberBandWnd(bool layered = true);
    // A zero rectangle; `view` is the parent.
    BOOL Create(COLORREF colour, CWnd* view);
    COLORREF GetColour() const { return m_colour; }
    bool IsLayered() const { return m_setLayered != nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL (*m_setLayered)(HWND, COLORREF, BYTE, DWORD);
    COLORREF m_colour = 0;
};

} // namespace Velmora
