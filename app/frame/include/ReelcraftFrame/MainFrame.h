// The program's only top-level window: it hosts the stage, keeps its placement, continues the
// start-up (splash closed, core made, free-space warning, top page), takes a second start's project
// path and outside programs' capsule lists, cancels AutoPlay and draws its own thin border.
#pragma once

#include "ReelcraftFrame/FrameExport.h"

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftShell/QueryCancelAutoPlay.h"

#include "Mfc/AfxWin.h"
#include "QelThread/QelObserver.h"
#include "UiRuntime/Messages.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Velmora {

class CUxStageCustom;
class CUxPagePanel;

// The capsule id list an outside sender posts with the registered message
// "WM_VELMORA_SEND_VIDEO_CAPSULE" (PostMessageOwned): the ids as decimal numbers separated by blanks.
class RLQFRAME_API VideoCapsuleIdsPayload : public UiPayload {
public:
    explicit VideoCapsuleIdsPayload(std::u16string ids) : text(std::move(ids)) {}
    std::u16string text;
};

// The decimal ids of a list separated by blanks.
RLQFRAME_API std::vector<uint32_t> ParseVideoCapsuleIds(const CString& list);

// The path the hand-over mapping holds: the UTF-16 text up to its terminator within `sizeBytes`;
// empty when no terminator lies within them.
RLQFRAME_API CString ReadHandOverPath(const void* data, size_t sizeBytes);

// Where a window of that rectangle opens: moved into the work area of its nearest monitor, or, for an
// empty one, 1024 x 738 centred in the primary monitor's work area.
RLQFRAME_API RECT PlaceFrameRect(const RECT& stored);

// The project dialogs the project commands run (open, save as, delete, preferences): each runs
// modally and answers its result; `open` also hands back the chosen path. A frame without one
// answers IDCANCEL for it.
struct RLQFRAME_API ProjectDialogs {
    std::function<int(CMainFrame& frame, CString& chosenPath)> open;
    std::function<int(CMainFrame& frame, const CString& sceneName)> saveAs;
    std::function<int(CMainFrame& frame)> deleteProjects;
    std::function<int(CMainFrame& frame)> details;
};

// Installs the program's own project dialogs (the settings pages' open, save as, delete and
// preferences dialogs over the frame's core); the program's entry calls it before the frame opens.
RLQFRAME_API void InstallProgramProjectDialogs();

class RLQFRAME_API CMainFrame : public CFrameWnd, public QelObserver {
    DECLARE_MESSAGE_MAP()
public:
    // The progress callback of a project load: the page the project recorded, and its errors while
    // the frame reports them.
    class RLQFRAME_API IDlgProgressCallbackLoadProject : public IDlgProgressCallback {
    public:
        explicit IDlgProgressCallbackLoadProject(CMainFrame* frame) : m_frame(frame) {}
        void Start(DlgProgress* dialog) override;
        void OnProgress(LCommandResult* result, DlgProgress* dialog) override;
        void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;
        void OnFailed(LCommandResult* result, DlgProgress* dialog) override;

    private:
        CMainFrame* m_frame;
    };

    CMainFrame();
    ~CMainFrame() override;

    CUxStageCustom* GetStage() const { return m_stage.get(); }
    // Enters the scene, or refreshes the current page when it is that scene already.
    void ShowScene(const CString& name);
    // Loads the project under a progress dialog and enters the page it recorded; true when a scene
    // was entered for it.
    virtual bool OpenProject(const CString& path);
    const CString& GetLastOpenedProject() const { return m_lastOpenedProject; }
    // Asks whether to save the project's changes: IDYES (after Save As: its answer), IDNO, IDCANCEL.
    int AskSaveChanges();
    // The save command: the project's file, or Save As for a project without one.
    void SaveProject();
    // The Save As dialog's answer (IDNO without a stage or scene changer).
    int SaveProjectAs();
    // Shows the untitled project's name in the title and answers it.
    CString ResetProjectTitle();
    static void SetProjectDialogs(ProjectDialogs dialogs);

    // The page a loaded project recorded.
    CString returnSceneName;
    void update(QelObservable& observable, void* record) override;
    UINT GetQueryCancelAutoPlayMessage() const { return m_queryCancelAutoPlayMessage; }
    const CQueryCancelAutoPlayWrapper& GetAutoPlayCanceller() const { return m_autoPlayCanceller; }

    // The size of the hand-over mapping the last 1544 found (0: none).
    size_t GetLastHandOverBytes() const { return m_lastHandOverBytes; }
    // How many project requests (1544) arrived.
    int GetOpenRequestCount() const { return m_openRequests; }

    // The stage a frame makes with its object (tests set the facade first).
    static void SetStageMaker(std::function<CUxStageCustom*()> maker);
    // The folder the scene files are looked for from, in place of the program's (tests).
    static void SetProgramFolder(std::u16string folder);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& createStruct) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int OnCreate(CREATESTRUCTW* create);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnNcPaint();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    LRESULT OnStartupContinue(WPARAM wParam, LPARAM lParam);
    LRESULT OnSendVideoCapsule(WPARAM wParam, LPARAM lParam);
    void OnExitCommand();
    BOOL OnQueryEndSession();
    LRESULT OnMenuBarKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnResizeBox(WPARAM wParam, LPARAM lParam);
    LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnStartupHandover(WPARAM wParam, LPARAM lParam);
    void OnHelpCommand();
    void OnDestroy();
    LRESULT OnShowCoreError(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void OnWindowPosChanging(WINDOWPOS* position);
    LRESULT OnOpenProjectRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnResetTitle(WPARAM wParam, LPARAM lParam);
    void OnPreferences();
    void OnNewProject();
    void OnOpenProjectCommand();
    void OnDeleteProjects();
    void OnSaveCommand();
    void OnSaveAsCommand();
    void OnShowPage(UINT id);
    void OnReturnToTop();

private:
    bool IsCoreReady();
    CUxPagePanel* CurrentPanel() const;
    void PostToSplash();
    CString ProjectTitleOf(const CString& path) const;
    void ImportVideoCapsules(const std::vector<uint32_t>& ids);

    std::unique_ptr<CUxStageCustom> m_stage;
    CQueryCancelAutoPlayWrapper m_autoPlayCanceller;
    UINT m_queryCancelAutoPlayMessage = 0;
    BOOL m_screenSaverWasActive = FALSE;
    std::atomic<bool> m_reportLoadErrors{false};
    std::atomic<bool> m_observing{false};
    CString m_lastOpenedProject;
    size_t m_lastHandOverBytes = 0;
    int m_openRequests = 0;
};

} // namespace Velmora
