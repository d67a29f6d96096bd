// What the stage and the frame need of a page panel (the pages derive their panels from it), and the
// message-only window every panel posts its private messages to.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

namespace Velmora {

class CUxItem;

// A page of the main window, entered and left with its scene. The pages' panel base implements it.
class RLQSHELL_API CUxPagePanel {
public:
    virtual ~CUxPagePanel();
    // The page becomes the shown scene; true when its message window was made now.
    virtual bool EnterPage() = 0;
    // The page stops being shown; true when its message window existed.
    virtual bool LeavePage() = 0;
    virtual CString GetSceneName() = 0;
    // The window of the page's menu-bar item, or null.
    virtual CWnd* GetMenuBarWindow() = 0;
    // LeavePage, then EnterPage; answers the latter.
    virtual bool ReenterPage();
    // The page's message window while it exists, else null.
    virtual CWnd* GetPanelWindow() = 0;
};

// A message-only window ("MsgWnd", control id 0xFFFF) whose messages go through its message map.
class RLQSHELL_API MsgWnd : public CWnd {
public:
    BOOL CreateMessageWindow();
};

} // namespace Velmora
