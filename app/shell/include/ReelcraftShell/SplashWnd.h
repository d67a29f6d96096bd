// The splash window: the product picture (bitmap 233) with the version line, top-most and centred on
// the desktop while the frame builds its stage and the core starts. 3026 or a click closes it.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

class RLQSHELL_API CSplashWnd : public CWnd {
public:
    static void EnableSplashScreen(BOOL enable);
    // Shows a splash when enabled and none is shown (the parent is not used: the window has none).
    static void ShowSplashScreen(CWnd* parent = nullptr);
    // The splash shown now, or null.
    static CSplashWnd* GetCurrent();

    const CString& GetVersionText() const { return m_versionText; }
    const CString& GetCopyrightText() const { return m_copyrightText; }

protected:
    CSplashWnd();
    ~CSplashWnd() override;
    BOOL CreateSplash();
    void PostNcDestroy() override;

    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnCloseSplash(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(UINT flags, CPoint point);
    void HideSplashScreen();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;
    CString m_copyrightText;
    CString m_fileVersionText;
    CString m_versionText;
};

} // namespace Velmora
