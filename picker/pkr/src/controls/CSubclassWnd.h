// Message hooks on windows the picker does not own: any number of hooks on one window form a chain,
// the newest first; each passes a message on to the next and finally to the procedure the window had
// before it was hooked. One shared procedure serves every hooked window.
#pragma once

#include "Mfc/AfxWin.h"

namespace Velmora {

class CSubclassWnd : public CObject {
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    // Does not unhook: owners unhook first, or leave it to the window's destruction.
    ~CSubclassWnd() override = default;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: this hook becomes the first of its chain. With null: it leaves its chain (the
    // last one out puts the window's procedure back). Answers 1.
    BOOL HookWindow(CWnd* window);
    bool IsHooked() const { return m_pWndHooked != nullptr; }
    CWnd* GetHookedWindow() const { return m_pWndHooked; }

    // Passes the message on: to the next hook, else to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // From screen coordinates to the hooked window's (its window rectangle's top-left corner); 0 when
    // the window is gone.
    virtual BOOL ScreenToWindowRect(RECT* rect);
    virtual BOOL ScreenToWindowPoint(POINT* point);

protected:
    // Passes on the message being handled now (the thread's last-message record).
    LRESULT Default();

private:
    static LRESULT HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pWndHooked = nullptr;
    // The hooked window's handle, which outlives a temporary window object.
    HWND m_hooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr;
    CSubclassWnd* m_pNext = nullptr;
};

} // namespace Velmora
