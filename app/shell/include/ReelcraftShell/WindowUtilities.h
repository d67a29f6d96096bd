// Window-level utilities of the program: the process-wide default fonts, the colour-swatch button
// painter, hooks that several objects can put on one window (`CSubclassWnd`), the edit hook that
// limits text length and tames the input method, and the program's empty operation.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

// What a virtual operation overridden to do nothing calls.
RLQSHELL_API void EmptyMethod();

// The fonts of the owner-drawn pages: Tahoma 9 point (-12 pixels) at weight 400, 600 and underlined,
// and Tahoma 8 point (-11 pixels) antialiased. Heights are fixed at 96 pixels an inch.
class RLQSHELL_API ATDefaultFont {
public:
    // The process's object, made on the first call; it lives until the process ends.
    static ATDefaultFont* GetInstance();

    CFont* GetNormalFont() { return &m_normal; }
    CFont* GetSemiboldFont() { return &m_semibold; }
    CFont* GetUnderlineFont() { return &m_underline; }
    CFont* GetSmallFont() { return &m_small; }
    const CString& GetFaceName() const { return m_faceName; }

    ATDefaultFont(const ATDefaultFont&) = delete;
    ATDefaultFont& operator=(const ATDefaultFont&) = delete;

private:
    ATDefaultFont();
    void MakeFont(CFont& font, LOGFONTW& record, int points, int weight, bool underline, uint8_t quality);

    CFont m_normal;
    CFont m_semibold;
    CFont m_underline;
    CFont m_small;
    CString m_faceName;
    LOGFONTW m_logFont{};      // the 9-point record as last used (400, no underline)
    int m_pointSize = 0;       // of the last font made (8)
    LOGFONTW m_smallLogFont{}; // the 8-point record
};

// A button face that shows a colour: the look's normal face, then a swatch 2 pixels inside the
// edge, white with a red diagonal when there is no colour. The owning dialog sets the two fields.
class RLQSHELL_API ColorBtnPainter : public TolvaneButtonPainter {
public:
    void DrawNormal(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDown(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawHot(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDisable(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawFocus(CDC* dc, const CRect& client) override;

    COLORREF m_color = 0;
    bool m_hasColor = false;

private:
    void DrawSwatch(CDC* dc, const CRect& client);
};

class CSubclassWnd;

// Window handle to the newest hook on that window; one per process, made on first use.
class RLQSHELL_API CSubclassWndMap : public CMapPtrToPtr {
public:
    CSubclassWndMap() : CMapPtrToPtr(10) {}
    static CSubclassWndMap& Get();
    CSubclassWnd* Lookup(HWND window) const;
    void Set(HWND window, CSubclassWnd* hook);
    void Remove(HWND window);
};

// A hook on a window's messages. Several hooks may sit on one window: the newest sees a message
// first and passes it on (`WindowProc`'s default, `Default`) to the one before it, the oldest to the
// window's own procedure. The window's WM_NCDESTROY removes every hook before the window's own
// procedure sees it.
class RLQSHELL_API CSubclassWnd : public CObject {
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    // Unhooks a hook still on its window.
    ~CSubclassWnd() override;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // A window: this becomes its newest hook (moved there when it hooked another window). Null:
    // removed from its window. True.
    BOOL HookWindow(CWnd* window);
    BOOL HookWindow(HWND window);
    bool IsHooked() const { return m_window != HWND{}; }
    HWND GetHookedWindow() const { return m_window; }

    // By default passes the message to the hook before this one, or to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A rectangle or point in screen coordinates made relative to the hooked window's top-left
    // corner (frame included); false when the window does not exist.
    virtual BOOL ScreenToWindowRect(RECT* rect) const;
    virtual BOOL ScreenToWindowPoint(POINT* point) const;

protected:
    // Passes the message being handled (the thread's current-message record) on.
    LRESULT Default();

private:
    static LRESULT HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Unhook();

    HWND m_window{};
    WNDPROC m_oldProc = nullptr; // the window's own procedure, the same in every hook of it
    CSubclassWnd* m_next = nullptr;
};

// The hook of the pages' edit controls: at 9999 characters it refuses Enter and a character of two
// units (a surrogate pair, as a whole), at 10000 everything but backspace; and it closes the input
// method while the edit is inactive, reopening it when the edit becomes active again if it was open.
class RLQSHELL_API EditIMEHook : public CSubclassWnd {
    DECLARE_DYNAMIC(EditIMEHook)
public:
    static constexpr int kLimit = 10000;
    static constexpr UINT kImeStartComposition = 0x010D; // WM_IME_STARTCOMPOSITION
    static constexpr UINT kImeSetContext = 0x0281;       // WM_IME_SETCONTEXT
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HIMC m_context{};
    bool m_leadUnit = false;
    bool m_imeWasOpen = false;
};

} // namespace Velmora
