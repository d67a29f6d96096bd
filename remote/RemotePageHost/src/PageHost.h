// The stand-in for the page that hosts the remote-authoring control: a 1280 x 720 window with the
// control over its whole client area, the remote's keys forwarded as the page's KeyDown and KeyUp
// calls, and Unload when the window closes.
#pragma once

#include "reelcraftui/ReelcraftuiCtrl.h"

#include "Mfc/AfxWin.h"

#include <optional>

namespace Velmora::RemotePage {

inline constexpr int kPageWidth = 1280;
inline constexpr int kPageHeight = 720;

// The control's key for a key of the keyboard that stands for the remote: the arrows, Enter and
// Space as they are, Backspace as Browser Back; nothing for the others.
std::optional<short> RemoteKey(UINT virtualKey);

// Names BuildHostExe in `folder` as "AuthoringAppPath" when the machine names no server program;
// true when it was written.
bool SetMissingAuthoringAppPath(const std::u16string& folder);

class CRemotePageWnd : public CWnd {
public:
    explicit CRemotePageWnd(BuildHostMaker makeClient = {}) : m_control(std::move(makeClient)) {}
    BOOL CreatePage();
    CReelcraftuiCtrl& Control() { return m_control; }

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CReelcraftuiCtrl m_control;
};

// The program: the runtime (SDL2 on a display, else headless), the page and its message loop.
int Run();

} // namespace Velmora::RemotePage
