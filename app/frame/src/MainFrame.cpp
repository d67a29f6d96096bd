// The main frame: placement, stage, start-up continuation, hand-overs, border, AutoPlay and shut-down.
#include "ReelcraftFrame/MainFrame.h"

#include "ReelcraftFrame/CorvanneApp.h"

#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/SystemEvents.h"
#include "Utility/LUnique.h"
#include "os/BuiltPath.h"
#include "os/NamedMapping.h"

namespace Velmora {
namespace {

using namespace Reelcraft;

// The screen saver query and switch share one pair of Win32 action codes: OnCreate reads the state
// and turns it off, OnDestroy turns it on again.
constexpr UINT SPI_GETSCREENSAVEACTIVE_ACTION = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE_ACTION = 0x0011;
// One size serves twice: PlaceFrameRect centres a frame of 1024 by 738 when no usable placement is
// stored, and OnGetMinMaxInfo forbids dragging it any smaller.
constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 738;

// The folder lives in a function-local static, so it is built on first use and can be set before
// any other object here exists. OnCreate reads it, so a value set after the window is made changes
// nothing for that frame.
std::u16string& ProgramFolderOverride() {
    static std::u16string folder;
    return folder;
}

// The frame's constructor asks this holder for its stage, so a maker has to be installed before
// the frame is constructed. While it is empty the frame builds a plain CUxStageCustom.
std::function<CUxStageCustom*()>& StageMaker() {
    static std::function<CUxStageCustom*()> maker;
    return maker;
}

// Windows hands out the same number for the same string to every program of the session, which
// lets another process address this frame. The static keeps it to one registration per run.
UINT CapsuleMessage() {
    static const UINT message = RegisterWindowMessageW(u"WM_VELMORA_SEND_VIDEO_CAPSULE");
    return message;
}

bool FileExists(const CString& path) {
    return CRFile::IsPathExist(path);
}

bool SameScene(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

} // namespace

// ---- helpers ----

std::vector<uint32_t> ParseVideoCapsuleIds(const CString& list) {
    // Splits at blanks and reads each piece as a number. "12 -1 7x" gives 12, 4294967295 and 7:
    // the minus wraps into the unsigned range and reading stops at the first character that is no
    // digit. Empty or all-blank text gives an empty list.
    std::vector<uint32_t> ids;
    const std::u16string_view text(list.GetString(), static_cast<size_t>(list.GetLength()));
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == u' ') {
            ++at;
            continue;
        }
        // _wtol: optional sign, then digits; anything else reads as 0.
        size_t end = at;
        bool negative = false;
        if (text[end] == u'-' || text[end] == u'+') {
            negative = text[end] == u'-';
            ++end;
        }
        // The sum is built in 64 bits and cut to its low 32 on storing, so 4294967297 arrives as 1
        // rather than being refused.
        uint64_t value = 0;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') {
            value = value * 10 + static_cast<uint64_t>(text[end] - u'0');
            ++end;
        }
        ids.push_back(static_cast<uint32_t>(negative ? 0 - value : value));
        // The search for the next blank starts at the piece's beginning, not at the end of its
        // digits, so trailing letters are skipped with the piece and do not become an entry of
        // their own.
        const size_t blank = text.find(u' ', at);
        at = blank == std::u16string_view::npos ? text.size() : blank + 1;
    }
    return ids;
}

// Takes a copy of the text up to its first terminator and never reads past sizeBytes. Null data
// and a missing terminator both give an empty path, and an odd last byte is left out by the
// division.
CString ReadHandOverPath(const void* data, size_t sizeBytes) {
    if (!data) {
        return CString();
    }
    const auto* text = static_cast<const char16_t*>(data);
    const size_t units = sizeBytes / sizeof(char16_t);
    for (size_t i = 0; i < units; ++i) {
        if (text[i] == u'\0') {
            return CString(text, static_cast<int>(i));
        }
    }
    // A path without its terminator inside the mapping is not taken.
    return CString();
}

// A stored rectangle with positive width and height keeps its size and is moved only as far as
// needed to lie in the work area of its nearest monitor. Any other rectangle, such as the all-zero
// one of a first run, gives the default size centred by the primary monitor's work area.
RECT PlaceFrameRect(const RECT& stored) {
    const int width = stored.right - stored.left;
    const int height = stored.bottom - stored.top;
    if (width > 0 && height > 0) {
        RECT placed = stored;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (GetMonitorInfoW(MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            int x = placed.left;
            int y = placed.top;
            // With a work area of 0,0 to 1920,1040 and a stored 1500,200 to 2524,938, the width is
            // 1024 and 2524 passes 1920, so x becomes 896 while y stays 200.
            if (x + width > work.right) {
                x = work.right - width;
            }
            if (y + height > work.bottom) {
                y = work.bottom - height;
            }
            // The left and top limits come after the right and bottom ones, so they win when the
            // frame is larger than the work area: its upper left corner stays visible and the
            // excess runs out to the right and below.
            x = x < work.left ? work.left : x;
            y = y < work.top ? work.top : y;
            placed = RECT{x, y, x + width, y + height};
        }
        return placed;
    }
    // The whole primary screen stands in until the monitor answers with its work area. A work area
    // of 1920 by 1040 puts the default frame at x 448 and y 151.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        work = monitor.rcWork;
    }
    const int x = (work.right - work.left - kFrameWidth) / 2;
    const int y = (work.bottom - work.top - kFrameHeight) / 2;
    return RECT{x, y, x + kFrameWidth, y + kFrameHeight};
}

// ---- the frame ----

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_SYSCOMMAND()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_GETMINMAXINFO()
ON_WM_DEVICECHANGE()
ON_MESSAGE(WM_STARTUP_CONTINUE, &CMainFrame::OnStartupContinue)
ON_COMMAND(32844, &CMainFrame::OnPreferences)
ON_COMMAND(32787, &CMainFrame::OnExitCommand)
ON_COMMAND(32890, &CMainFrame::OnNewProject)
ON_COMMAND(32891, &CMainFrame::OnOpenProjectCommand)
ON_COMMAND(32895, &CMainFrame::OnDeleteProjects)
ON_COMMAND(32892, &CMainFrame::OnSaveCommand)
ON_COMMAND(32894, &CMainFrame::OnSaveAsCommand)
ON_WM_QUERYENDSESSION()
ON_COMMAND_RANGE(32883, 32889, &CMainFrame::OnShowPage)
ON_COMMAND(32882, &CMainFrame::OnReturnToTop)
ON_MESSAGE(WM_MENUBAR_KEY, &CMainFrame::OnMenuBarKey)
ON_MESSAGE(WM_MENUCHAR, &CMainFrame::OnMenuChar)
ON_MESSAGE(WM_UPDATE_RESIZE_BOX, &CMainFrame::OnResizeBox)
ON_MESSAGE(WM_POWERBROADCAST, &CMainFrame::OnPowerBroadcast)
ON_MESSAGE(WM_HELP, &CMainFrame::OnHelpMessage)
ON_MESSAGE(WM_STARTUP_HANDOVER, &CMainFrame::OnStartupHandover)
ON_COMMAND(57670, &CMainFrame::OnHelpCommand)
ON_WM_DESTROY()
ON_MESSAGE(WM_SHOW_CORE_ERROR, &CMainFrame::OnShowCoreError)
ON_WM_CLOSE()
ON_WM_WINDOWPOSCHANGING()
ON_MESSAGE(WM_RESET_TITLE, &CMainFrame::OnResetTitle)
ON_MESSAGE(WM_OPEN_PROJECT_REQUEST, &CMainFrame::OnOpenProjectRequest)
END_MESSAGE_MAP()

void CMainFrame::SetProgramFolder(std::u16string folder) {
    ProgramFolderOverride() = std::move(folder);
}

// Only frames constructed afterwards use the maker; the frame takes ownership of the stage it
// returns.
void CMainFrame::SetStageMaker(std::function<CUxStageCustom*()> maker) {
    StageMaker() = std::move(maker);
}

CMainFrame::CMainFrame() : m_stage(StageMaker() ? StageMaker()() : new CUxStageCustom()) {}

// OnDestroy normally releases the stage while the window is still there; this covers a frame whose
// window never got that far.
CMainFrame::~CMainFrame() {
    if (m_stage) {
        m_stage.reset();
    }
}

// Settles the window class, the style and the placement before the window exists. Returning FALSE
// stops the creation.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return FALSE;
    }
    const HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // The class is registered once per process: a second frame finds it by name and skips the
    // block. It is a copy of the class the base chose, with its own name and icon, so the base's
    // window procedure and cursor are kept.
    if (!GetClassInfoExW(instance, kFrameClassName, &windowClass)) {
        WNDCLASSEXW base{};
        base.cbSize = sizeof(base);
        if (!GetClassInfoExW(instance, cs.lpszClass, &base)) {
            return FALSE;
        }
        base.lpszClassName = kFrameClassName;
        base.hInstance = instance;
        const char16_t* iconName = MAKEINTRESOURCEW(IDR_MAINFRAME);
        if (HINSTANCE module = AfxFindResourceHandle(iconName, RT_GROUP_ICON)) {
            base.hIcon = LoadIconW(module, iconName);
        }
        if (!RegisterClassExW(&base)) {
            return FALSE;
        }
    }
    cs.lpszClass = kFrameClassName;
    // Only WS_VISIBLE is passed at creation; OnCreate adds the system menu and the minimize and
    // maximize boxes afterwards, and OnNcPaint draws the border.
    cs.style = WS_VISIBLE;
    cs.dwExStyle &= ~DWORD(WS_EX_CLIENTEDGE);

    RECT stored{0, 0, 0, 0};
    LRegistry placement{LString(kWindowPlacementKey)};
    unsigned long showCmd = 0;
    // ShowCmd marks whether a placement was ever saved. Without it the rectangle stays all zero
    // and PlaceFrameRect falls back to the centred default.
    if (placement.Load(LString(u"ShowCmd"), showCmd)) {
        unsigned long left = 0, top = 0, right = 0, bottom = 0;
        placement.Load(LString(u"Left"), left);
        placement.Load(LString(u"Top"), top);
        placement.Load(LString(u"Right"), right);
        placement.Load(LString(u"Bottom"), bottom);
        // The edges are stored unsigned, and the casts bring back negative values, as a monitor to
        // the left of the primary one has them: 4294967196 becomes -100.
        stored = RECT{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                      static_cast<int>(bottom)};
        CWinApp* app = AfxGetApp();
        // The saved show state replaces only an ordinary start. A start that was asked to be
        // minimized or maximized keeps its own command.
        if (app && (app->m_nCmdShow == SW_SHOWNORMAL || app->m_nCmdShow == SW_SHOWDEFAULT)) {
            app->m_nCmdShow = static_cast<int>(showCmd);
        }
    }
    const RECT placed = PlaceFrameRect(stored);
    cs.x = placed.left;
    cs.y = placed.top;
    cs.cx = placed.right - placed.left;
    cs.cy = placed.bottom - placed.top;
    return TRUE;
}

// Prepares the window, finds the scene files, creates the stage and leaves the rest of the
// start-up to the WM_STARTUP_CONTINUE it posts last. Failures of the log, the camcorder mode or
// the stage do not stop the creation; only the base's -1 does.
int CMainFrame::OnCreate(CREATESTRUCTW* create) {
    if (CWnd::OnCreate(create) == -1) {
        return -1;
    }
    SetPropW(m_hWnd, kInstanceName, HANDLE(1));
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    CString title;
    title.LoadString(IDS_APP_TITLE);
    SetWindowText(title);

    try {
        LUnique::GetInstance()->ClearLogFile();
    } catch (...) {
        LFILE_LOG(u"CMainFrame::OnCreate: the log file could not be made afresh\n");
    }
    // The stage is told of the automatic start before its Create call below, so the mode is
    // already set while the scene is being built.
    CCorvanneApp* app = GetCorvanneApp();
    if (app && app->autoStart && m_stage) {
        m_stage->autoStartMode = true;
        try {
            LUnique::GetInstance()->SetCamcorderCollaborationMode(true);
        } catch (...) {
        }
    }

    // The scene files beside the program: the shared data folder first, then the program's own.
    std::u16string drive;
    std::u16string folder;
    // SplitPath drops the last part of a path as the file name. An overriding folder therefore
    // gets a file name appended, or its own last folder would be cut off.
    const std::u16string exePath =
        ProgramFolderOverride().empty() ? CRCommonAPI::GetExePath() : ProgramFolderOverride() + u"/Reelcraft";
    CRFile::SplitPath(exePath.c_str(), &drive, &folder, nullptr, nullptr);
    const CString base = CString(drive + folder);
    CString appXml = base + u"..\\Corvanne\\Data\\App.xml";
    CString compiledXml = base + u"..\\Corvanne\\Data\\Compiled.xml_";
    CString imageFolder = base + u"..\\Corvanne\\Data\\Image";
    // App.xml decides which data folder is used, and the compiled scene and the pictures move with
    // it so that the three come from one place. When neither folder has App.xml its path is
    // emptied, but Compiled.xml_ in the program's own folder can still be taken.
    if (!FileExists(appXml)) {
        appXml = base + u".\\Data\\App.xml";
        compiledXml = base + u".\\Data\\Compiled.xml_";
        imageFolder = base + u".\\Data\\Image";
        if (!FileExists(appXml)) {
            appXml = CString();
        }
    }
    // Holding Shift during the start picks the plain App.xml even when a compiled scene exists.
    // The high bit of GetKeyState is the one that says the key is down.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool compiled = !shift && FileExists(compiledXml);
    const CString sceneFile = compiled ? compiledXml : appXml;
    if (m_stage) {
        const CString scenePath =
            sceneFile.IsEmpty() ? CString() : CString(Os::ResolveBuiltPath(sceneFile.GetString()));
        const CString picturePath = CString(Os::ResolveBuiltPath(imageFolder.GetString()));
        // A stage that cannot be created is logged and kept, so m_stage being set does not prove
        // that a scene is loaded; the handlers test the scene changer and the panel separately.
        if (!m_stage->Create(this, scenePath, picturePath, compiled ? TRUE : FALSE)) {
            LFILE_LOG(u"CMainFrame::OnCreate: no stage from the scene file \"%s\"\n", sceneFile.GetString());
        } else {
            m_stage->SetAutoResize(TRUE, CRect(0, 0, 0, 0));
        }
        // Sent, not posted, so both item windows have handled a paint before creation goes on.
        for (int kind = 0; kind <= 1; ++kind) {
            if (CItemsWnd* items = m_stage->GetItemsWnd(kind)) {
                items->SendMessage(WM_PAINT, 0, 0);
            }
        }
    }

    m_autoPlayCanceller.Register();
    m_queryCancelAutoPlayMessage = RegisterWindowMessageW(u"QueryCancelAutoPlay");

    // The screen saver is switched off only if it was on, and the flag remembers that, so
    // OnDestroy does not turn on a saver the user had disabled.
    BOOL active = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE_ACTION, 0, &active, 0) && active) {
        m_screenSaverWasActive = TRUE;
        SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE_ACTION, FALSE, nullptr, 0);
    }
    // Posting lets OnCreate return first; the continuation, which can open message boxes and
    // change pages, runs from the message loop with the window complete.
    PostMessage(WM_STARTUP_CONTINUE, 0, 0);
    return 0;
}

void CMainFrame::PostToSplash() {
    if (HWND splash = FindWindowW(kSplashClassName, u"")) {
        PostMessageW(splash, WM_CLOSE_SPLASH, 0, 0);
    }
}

// A missing stage or core counts as not ready, so callers can ask at any time, including after
// OnDestroy has released the stage.
bool CMainFrame::IsCoreReady() {
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    return core && core->GetStateFlag();
}

CUxPagePanel* CMainFrame::CurrentPanel() const {
    return m_stage ? m_stage->GetCurrentPanel() : nullptr;
}

// Asking for the scene that is already shown re-enters its page instead of changing the scene. An
// empty name or a missing scene changer leaves everything as it is.
void CMainFrame::ShowScene(const CString& name) {
    CUxSceneChanger* changer = m_stage ? m_stage->GetSceneChanger() : nullptr;
    if (!changer || name.IsEmpty()) {
        return;
    }
    if (changer->GetCurrentScene().CompareNoCase(name) == 0) {
        if (CUxPagePanel* panel = CurrentPanel()) {
            panel->ReenterPage();
        }
        return;
    }
    changer->ChangeScene(name);
}

// Second step of the start: closes the splash, warns about low disk space, then shows the top page
// or prepares the hand-over of capsules or a project. With a hand-over waiting, the page change is
// left to OnStartupHandover.
LRESULT CMainFrame::OnStartupContinue(WPARAM, LPARAM) {
    if (!m_stage) {
        return 0;
    }
    PostToSplash();
    ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper();
    ILCapacityInformation* capacity = core ? core->GetCapacityInformation() : nullptr;
    const uint64_t gib = uint64_t(1) << 30;
    // The limit is 12 GiB for a large disc and 6 GiB otherwise; 6 GiB is 6442450944 bytes, which
    // is why the product is taken in 64 bits. An unknown capacity counts as 0 free bytes and so
    // brings the warning, which does not stop the start.
    const unsigned thresholdGib = capacity && capacity->IsLargeDisc() ? 12 : 6;
    const uint64_t freeBytes = capacity ? capacity->GetFreeSpace() : 0;
    if (freeBytes < thresholdGib * gib) {
        CString format;
        format.LoadString(45023);
        CString text;
        text.Format(format, static_cast<int>(thresholdGib));
        AfxMessageBox(text, MB_OK);
    }
    CCorvanneApp* app = GetCorvanneApp();
    if (!app || (app->videoCapsuleIds.IsEmpty() && app->projectPath.IsEmpty())) {
        ShowScene(u"TopPage");
        return 0;
    }
    // A ready core gets the hand-over at once. Otherwise the frame registers as an observer and
    // update posts the same message later. The exchange on m_observing admits one registration,
    // however many requests arrive while the core is still starting.
    if (IsCoreReady()) {
        PostMessage(WM_STARTUP_HANDOVER, 0, 0);
    } else if (core && !m_observing.exchange(true)) {
        core->AddObserver(this);
    }
    return 0;
}

// Waits for one particular result, command 0 with event 101 completed, and ignores the others. It
// then stops observing and posts the hand-over, so the import or project load runs from the
// message loop and not inside the core's notification.
void CMainFrame::update(QelObservable&, void* record) {
    if (!record) {
        return;
    }
    const auto* result = static_cast<const LBurningCommandResult*>(record);
    if (static_cast<int32_t>(result->GetCommandId()) != 0 || result->GetEventId() != 101 ||
        result->GetResult() != COMMAND_RESULT_COMPLETED) {
        return;
    }
    if (ILDiscFlowKeeper* core = m_stage ? m_stage->PeekDiscFlowKeeper() : nullptr) {
        core->RemoveObserver(this);
    }
    // Cleared after the observer is removed, so a later request can register again.
    m_observing = false;
    PostMessage(WM_STARTUP_HANDOVER, 0, 0);
}

// Capsule ids take precedence: a project path is looked at only when there are none. Reached from
// OnStartupContinue, update and OnSendVideoCapsule, always through a posted message.
LRESULT CMainFrame::OnStartupHandover(WPARAM, LPARAM) {
    PostToSplash();
    CCorvanneApp* app = GetCorvanneApp();
    if (!app) {
        return 0;
    }
    if (app->videoCapsuleIds.IsEmpty()) {
        if (app->projectPath.IsEmpty()) {
            return 0;
        }
        // The flag is raised only around this call. OpenProject runs its progress dialog modally,
        // so the flag covers the whole load, and OnFailed posts the core's error only for projects
        // opened this way.
        m_reportLoadErrors = true;
        const bool opened = OpenProject(app->projectPath);
        m_reportLoadErrors = false;
        if (!opened) {
            ShowScene(u"TopPage");
        }
        return 0;
    }
    ImportVideoCapsules(ParseVideoCapsuleIds(app->videoCapsuleIds));
    // The import itself does not choose a page. The capture and edit pages stay as they are; any
    // other scene gives way to the capture page.
    CUxSceneChanger* changer = m_stage ? m_stage->GetSceneChanger() : nullptr;
    if (changer && !SameScene(changer->GetCurrentScene(), u"MovieCapturePage") &&
        !SameScene(changer->GetCurrentScene(), u"MovieEditPage")) {
        ShowScene(u"MovieCapturePage");
    }
    ResetProjectTitle();
    return 0;
}

LRESULT CMainFrame::OnSendVideoCapsule(WPARAM, LPARAM lParam) {
    // The list travels as an owned payload: an address of another program's memory means nothing here.
    std::unique_ptr<VideoCapsuleIdsPayload> payload = AdoptMessagePayload<VideoCapsuleIdsPayload>(lParam);
    // The payload was adopted before these checks, so it is freed on the refusing paths as well.
    // The sender gets 1 when the ids are accepted and 0 when they are not.
    CUxPagePanel* panel = CurrentPanel();
    CCorvanneApp* app = GetCorvanneApp();
    if (!panel || !app || !payload) {
        return 0;
    }
    const CString scene = panel->GetSceneName();
    // Capsules are accepted on the capture, edit and top pages only; on other pages the request is
    // turned down without touching the stored ids.
    if (!SameScene(scene, u"MovieCapturePage") && !SameScene(scene, u"MovieEditPage") &&
        !SameScene(scene, u"TopPage")) {
        return 0;
    }
    app->videoCapsuleIds = CString(payload->text);
    if (IsCoreReady()) {
        PostMessage(WM_STARTUP_HANDOVER, 0, 0);
    } else if (ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper(); core && !m_observing.exchange(true)) {
        core->AddObserver(this);
    }
    return 1;
}

// Takes a project path that another process left in a named mapping. It is refused on the burning
// page and in an HDV project. A ready core opens the path right away; otherwise it is kept in the
// application object until update posts the hand-over.
LRESULT CMainFrame::OnOpenProjectRequest(WPARAM, LPARAM) {
    ++m_openRequests;
    CUxPagePanel* panel = CurrentPanel();
    if (!m_stage || !panel) {
        return 0;
    }
    const CString scene = panel->GetSceneName();
    if (SameScene(scene, u"BurnDVDPage") || SameScene(scene, u"HDVProject")) {
        return 0;
    }
    CString path;
    Os::NamedMapping mapping;
    // The path is copied out before the mapping is closed, since its memory is gone afterwards. If
    // the mapping cannot be opened the path stays empty, and OpenProject answers that with its
    // load error message.
    if (mapping.Open(kProjectFileMapping)) {
        path = ReadHandOverPath(mapping.Data(), mapping.Size());
        m_lastHandOverBytes = mapping.Size();
        mapping.Close();
    }
    if (IsCoreReady()) {
        OpenProject(path);
        return 0;
    }
    if (CCorvanneApp* app = GetCorvanneApp()) {
        app->projectPath = path;
    }
    if (ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper(); core && !m_observing.exchange(true)) {
        core->AddObserver(this);
    }
    return 0;
}

// The page's window gets the first chance at each command, and the frame's own map comes after it.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CUxPagePanel* panel = CurrentPanel()) {
        if (CWnd* window = panel->GetPanelWindow();
            window && window->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return TRUE;
        }
        // An update request that the page leaves unanswered is enabled here and goes no further,
        // so the base class does not grey the item. A null pHandlerInfo means a real dispatch and
        // not a mere search for a handler.
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && !pHandlerInfo && pExtra) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Both messages get their numbers at run time from RegisterWindowMessageW, so they are picked out
// here, ahead of the message map.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The member holds no number until OnCreate registers it, and message 0 is a valid WM_NULL,
    // hence the test for 0. The answer 1 tells the shell to cancel AutoPlay.
    if (message != 0 && message == m_queryCancelAutoPlayMessage) {
        return 1;
    }
    // Registered messages start at 0xC000, so the comparison spares ordinary traffic the lookup
    // and also rules out the 0 of a failed registration.
    if (message >= 0xC000 && message == CapsuleMessage()) {
        return OnSendVideoCapsule(wParam, lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of the id itself, so they are masked off. Space, code 32,
    // goes on to the default handling, which opens the system menu; other keys are meant for the
    // page's own menu bar.
    if ((id & 0xFFF0) == SC_KEYMENU && lParam != 32) {
        PostMessage(WM_MENUBAR_KEY, static_cast<WPARAM>(lParam), 1);
        return;
    }
    Default();
}

LRESULT CMainFrame::OnMenuBarKey(WPARAM wParam, LPARAM lParam) {
    // The page's menu bar takes the key (the menu key alone selects its first title); pages without
    // one ignore it.
    CUxPagePanel* panel = m_stage ? CurrentPanel() : nullptr;
    auto* bar = panel ? dynamic_cast<UIFlatToolbarMenu*>(panel->GetMenuBarWindow()) : nullptr;
    if (!bar || !bar->GetSafeHwnd()) {
        return 1;
    }
    if (wParam != 0) {
        bar->HandleMenuKey(static_cast<UINT>(wParam), static_cast<BOOL>(lParam));
    } else {
        bar->SelectTitle(0, FALSE);
    }
    return 1;
}

LRESULT CMainFrame::OnMenuChar(WPARAM wParam, LPARAM lParam) {
    // Space keeps its default meaning here too. Other characters are posted to the menu bar, and
    // 0x10000 has MNC_CLOSE in its high word, which makes Windows close the open menu without a
    // beep.
    if (LOWORD(wParam) == 32) {
        return DefWindowProc(WM_MENUCHAR, wParam, lParam);
    }
    PostMessage(WM_MENUBAR_KEY, LOWORD(wParam), 1);
    return 0x10000;
}

// The page's resize grip is hidden while the frame is maximized and shown again otherwise. Pages
// without such an item are left alone.
LRESULT CMainFrame::OnResizeBox(WPARAM, LPARAM) {
    if (!m_stage) {
        return 0;
    }
    CUxSceneChanger* changer = m_stage->GetSceneChanger();
    CItem* box = nullptr;
    if (changer && CurrentPanel()) {
        if (auto* panel = dynamic_cast<CItem*>(CurrentPanel())) {
            box = panel->SearchChildCItem(u"SceneChange_ResizeBox", u"CUxItemPlain", TRUE);
        }
    }
    if (box) {
        box->SetVisible(IsZoomed(m_hWnd) ? FALSE : TRUE);
    }
    return 0;
}

void CMainFrame::OnSize(UINT, int cx, int cy) {
    Default();
    if (m_stage) {
        m_stage->SetSize(cx, cy);
    }
}

// Claiming the background as erased keeps Windows from filling it before each paint, which would
// flicker.
BOOL CMainFrame::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// Draws the whole border itself without calling the default handling, so the system's caption and
// frame do not appear.
void CMainFrame::OnNcPaint() {
    HDC dc = GetWindowDC(m_hWnd);
    if (!dc) {
        return;
    }
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    HBRUSH outline = CreateSolidBrush(RGB(170, 170, 170));
    // The namespace is spelled out to reach the free function that returns a handle, not a member
    // of the window class with the same name.
    const bool active = ::Velmora::GetActiveWindow() == m_hWnd;
    HBRUSH band = CreateSolidBrush(active ? RGB(10, 22, 35) : RGB(130, 130, 130));
    // The window DC has its origin at the frame's outer corner, and FillRect leaves out the right
    // and bottom edge. For a frame 1024 wide the right outline is therefore column 1023 alone.
    const RECT edges[] = {
        {0, 0, width, 1}, {0, height - 1, width, height}, {0, 0, 1, height}, {width - 1, 0, width, height}};
    for (const RECT& edge : edges) {
        FillRect(dc, &edge, outline);
    }
    const RECT bands[] = {{1, 1, width - 1, 4},
                          {1, 1, 4, height - 1},
                          {width - 3, 1, width - 1, height - 1},
                          {1, height - 3, width - 1, height - 1}};
    for (const RECT& part : bands) {
        FillRect(dc, &part, band);
    }
    DeleteObject(HGDIOBJ(outline));
    DeleteObject(HGDIOBJ(band));
    ReleaseDC(dc);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (info) {
        info->ptMinTrackSize = POINT{kFrameWidth, kFrameHeight};
    }
    // Posted because this message comes before the size changes; OnResizeBox then sees the new
    // maximized state.
    PostMessage(WM_UPDATE_RESIZE_BOX, 1, 1);
    Default();
}

void CMainFrame::OnWindowPosChanging(WINDOWPOS* position) {
    // Acts only when a maximized frame is both moved and resized. The frame is fitted to the work
    // area plus its border on each side: with a work area of 1920 by 1040 and a border of 3 it
    // gets -3,-3 and 1926 by 1046, so the border lies just outside.
    if (position && IsZoomed(m_hWnd) && !(position->flags & SWP_NOSIZE) && !(position->flags & SWP_NOMOVE)) {
        const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
        RECT target{position->x, position->y, position->x + position->cx, position->y + position->cy};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (GetMonitorInfoW(MonitorFromRect(&target, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            position->x = work.left - frame;
            position->y = work.top - frame;
            position->cx = work.right - work.left + 2 * frame;
            position->cy = work.bottom - work.top + 2 * frame;
        }
    }
    Default();
}

BOOL CMainFrame::OnDeviceChange(UINT event, DWORD_PTR data) {
    LFILE_LOG(u"WM_DEVICECHANGE@CMF\n");
    CUxPagePanel* panel = CurrentPanel();
    if (!panel) {
        return FALSE;
    }
    CWnd* window = panel->GetPanelWindow();
    const LRESULT accepted =
        window ? window->SendMessage(WM_DEVICECHANGE, event, static_cast<LPARAM>(data)) : 0;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    // The header is read only after the event is known to be an arrival or a removal, because
    // other events may carry no such structure; the device type then tells a volume from other
    // devices.
    if (accepted && (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header &&
        header->dbch_devicetype == DBT_DEVTYP_VOLUME && IsCoreReady()) {
        // The writer's drive list follows from the workflow core's own drive watch.
        LFILE_LOG(u"WM_DEVICECHANGE@CMF@RTUDI\n");
    }
    return static_cast<BOOL>(Default());
}

void CMainFrame::OnExitCommand() {
    // Goes through WM_CLOSE so that the menu's exit meets the same save question as the close box.
    SendMessage(WM_CLOSE, 0, 0);
}

BOOL CMainFrame::OnQueryEndSession() {
    // The answer stays "no", but nothing here holds the session up: the program ends with it.
    Default();
    return FALSE;
}

LRESULT CMainFrame::OnPowerBroadcast(WPARAM event, LPARAM) {
    // Answered, never waited on: the system's own suspend goes its way.
    return event == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : TRUE;
}

LRESULT CMainFrame::OnHelpMessage(WPARAM, LPARAM) {
    OnHelpCommand();
    return TRUE;
}

void CMainFrame::OnHelpCommand() {
    HtmlHelpLauncher().Launch(0, 0);
}

// OnFailed posts this message with the core's error code in wParam; the box is shown from here,
// outside the core's callback.
LRESULT CMainFrame::OnShowCoreError(WPARAM error, LPARAM) {
    ErrorMessageHandler(m_stage.get()).ShowError(static_cast<int>(error), 0);
    return 0;
}

void CMainFrame::OnClose() {
    // Starts as 1, which is not IDCANCEL, so a frame that has nothing to ask closes directly.
    int answer = 1;
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    // The current page's scene, or the scene shown when its page has no panel of its own.
    CUxPagePanel* panel = CurrentPanel();
    CUxSceneChanger* changer = m_stage ? m_stage->GetSceneChanger() : nullptr;
    const CString scene = panel ? panel->GetSceneName() : changer ? changer->GetCurrentScene() : CString();
    // The question is left out without unsaved changes, on the top page and in an HDV project.
    // IDCANCEL, from the question or from the save dialog behind it, keeps the program open.
    if (core && core->NeedsSaving() && !scene.IsEmpty() && !SameScene(scene, u"TopPage") &&
        !SameScene(scene, u"HDVProject")) {
        answer = AskSaveChanges();
    }
    // Stopping an active analog device waits for the workflow core's analog door to tell one.
    if (answer != IDCANCEL) {
        CFrameWnd::OnClose();
    }
}

// Undoes what OnCreate set up. The order matters: the placement needs the live window, and the
// observer has to leave the core while the stage can still supply it, so the stage is released
// after both.
void CMainFrame::OnDestroy() {
    Default();
    HtmlHelpLauncher().CloseHost();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(m_hWnd, &placement)) {
        LRegistry key{LString(kWindowPlacementKey)};
        // A maximized frame is saved as 3 and any other as 1, so one closed while minimized comes
        // back at normal size. rcNormalPosition is the restored rectangle even while the frame is
        // maximized.
        key.Save(LString(u"ShowCmd"), IsZoomed(m_hWnd) ? 3ul : 1ul);
        key.Save(LString(u"Left"), static_cast<unsigned long>(placement.rcNormalPosition.left));
        key.Save(LString(u"Top"), static_cast<unsigned long>(placement.rcNormalPosition.top));
        key.Save(LString(u"Right"), static_cast<unsigned long>(placement.rcNormalPosition.right));
        key.Save(LString(u"Bottom"), static_cast<unsigned long>(placement.rcNormalPosition.bottom));
    }
    if (m_screenSaverWasActive) {
        SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE_ACTION, TRUE, nullptr, 0);
    }
    m_autoPlayCanceller.Revoke();
    if (ILDiscFlowKeeper* core = m_stage ? m_stage->PeekDiscFlowKeeper() : nullptr; core && m_observing) {
        core->RemoveObserver(this);
    }
    m_stage.reset();
    try {
        LUnique::GetInstance()->Destroy();
    } catch (...) {
        LFILE_LOG(u"CMainFrame::OnDestroy: the process singleton was gone already\n");
    }
}

} // namespace Velmora
