// The remote-authoring control's window: a child window that draws its screens, its message box and
// its program list from the control's pictures, and takes the remote's keys from its host page.
#pragma once

#include "reelcraftui/ReelcraftuiExport.h"

#include "Mfc/AfxWin.h"

#include <functional>
#include <memory>
#include <string>

namespace Velmora {

class CProgramList;
class IBuildHost;
// Makes the authoring client the control starts; empty: BuildHost's own (`CreateBuildHost`). A client
// that is made is the control's until it calls the client's Release, which ends it.
using BuildHostMaker = std::function<IBuildHost*()>;
struct ReelcraftuiWindows;

class REELCRAFTUI_API CReelcraftuiCtrl : public CWnd {
public:
    explicit CReelcraftuiCtrl(BuildHostMaker makeClient = {});
    ~CReelcraftuiCtrl() override;

    // The control's window as a child of `parent` at `rect` (in the parent's client coordinates),
    // with the children of every screen; only "Initializing..." shows until the client is ready. It
    // starts the authoring client and polls every 500 ms for its readiness (for at most 180 s); a
    // start that fails shows its message, fatal, without buttons.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // The page's four methods.
    void AboutBox() {}
    void KeyDown(short keyCode);
    void KeyUp(short keyCode);
    void Unload();

    // The position rectangle the container gives (left, top, right, bottom in its coordinates): every
    // child is placed in thousandths of it, without redrawing.
    void OnSetObjectRects(const RECT& position);

    // The authoring client reported ready: the drives and themes read from it, the disc-change hook
    // installed, keys taken and the screens shown from now on.
    void OnBuildHostReady();
    // The selected drive's disc into the gauge; `wait` first lets the client look at the drive again
    // (up to 30 s). With a disc asked for on the screen, the burn checks run again instead.
    void RefreshDriveInfo(bool wait);
    int SelectedDrive() const;
    bool IsReady() const;
    bool IsUnloaded() const;

    // The screens (0 Main, 1 menu settings, 2 system settings) and the message box with its text (size
    // digit first), button layout (0 none, 1 one, 2 three, 3 to 5 two) and the texts of "OK",
    // "CANCEL" and "OK2" (each kept as it was when empty).
    void ShowScreen(int screen);
    void ShowMessage(const std::u16string& text, int layout, const std::u16string& okText = {},
                     const std::u16string& cancelText = {}, const std::u16string& ok2Text = {});
    void CloseMessage();
    int Screen() const;

    CProgramList& Programs();
    // Writes the job file "rlqdata.xml" in the per-user private folder (the ticked programmes, the
    // disc answers, the playback choice and the theme) and returns the number of programmes in it.
    int WriteJobFile();
    // The text of the message shown (without its size digit), empty without one.
    std::u16string MessageText() const;
    // The child window of a child (a Child number of the screens: a drawn one, the gauge or the
    // progress view; each shows its text as the window's text), or null.
    CWnd* ChildWindow(int child) const;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    LRESULT OnPowerBroadcast(WPARAM event, LPARAM data);
    // The authoring client's news and "UpdateDriveInfo", registered messages.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    friend struct ReelcraftuiWindows;
    std::unique_ptr<ReelcraftuiWindows> m_windows;
};

} // namespace Velmora
