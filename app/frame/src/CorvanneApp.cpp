// The application object: start-up, single instance and hand-over, the checks, the first run, the
// message box, the command line and the about box.
#include "ReelcraftFrame/CorvanneApp.h"

#include "ReelcraftFrame/MainFrame.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "PlaybackTest.h"

#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/SplashWnd.h"

#include "COM/ComBase.h"
#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "os/NamedMapping.h"
#include "os/NamedMutex.h"
#include "os/TerminalSession.h"

#include <cstring>

namespace Velmora {
namespace {

using namespace Reelcraft;

// MFC's FWS_ADDTOTITLE bit, handed to LoadFrame along with the usual overlapped window styles.
constexpr DWORD FWS_ADDTOTITLE_STYLE = 0x00008000;
// Covers the icon bits of a message box type: MB_ICONERROR (0x10) up to MB_ICONINFORMATION (0x40)
// fall inside it, the button choices in the low four bits do not.
constexpr UINT MB_ICON_MASK = 0x70;

// The list is a static local, built at the first call, so it exists whenever SetArguments or
// GetArguments runs, whatever the order in which the program's global objects are constructed.
std::vector<std::u16string>& ProgramArguments() {
    static std::vector<std::u16string> arguments;
    return arguments;
}

// Set by the application object's constructor and cleared by its destructor; GetCorvanneApp and
// GetMainWindow read it without owning the object.
CCorvanneApp* g_corvanneApp = nullptr;

// The load's result is not looked at: the value starts at 0, so a threshold that the load does not
// fill in compares as 0.
unsigned long LoadDword(const char16_t* key, const char16_t* name) {
    unsigned long value = 0;
    LRegistry registry{LString(key)};
    registry.Load(LString(name), value);
    return value;
}

bool EqualsNoCase(const char16_t* a, const char16_t* b) {
    return CString(a).CompareNoCase(b) == 0;
}

} // namespace

// ---- the command line ----

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char16_t*, BOOL, BOOL) {}

// An argument without a switch sign is the project path, and a later one replaces an earlier one.
// Switch names compare without regard to case, and an unknown switch is ignored. The VC test looks
// at the first two characters only, since its list follows in the same argument: "VC:12 34" yields
// "12 34", while "VC" or "VC:" yields an empty list.
void CVelmoraCommandLineInfo::ParseParam(const char16_t* param, BOOL isSwitch, BOOL) {
    if (!param) {
        return;
    }
    if (!isSwitch) {
        projectPath = param;
        return;
    }
    const CString text(param);
    if (EqualsNoCase(param, u"c1")) {
        c1 = true;
    } else if (EqualsNoCase(param, u"NOCHECK")) {
        noCheck = true;
    } else if (text.GetLength() >= 2 && CString(text.GetString(), 2).CompareNoCase(u"VC") == 0) {
        // The character after "VC" separates the list from the switch.
        videoCapsuleIds = text.GetLength() > 3 ? CString(text.GetString() + 3) : CString();
    } else if (EqualsNoCase(param, u"AUTOSTART")) {
        autoStart = true;
    } else if (EqualsNoCase(param, u"MCE")) {
        mce = true;
    }
}

// Passes the arguments on in order, switches without their sign. "/AUTOSTART" and "-autostart"
// both arrive as switches, while "/home/a/film" holds a second slash and arrives whole as a path.
// A path directly under the root, such as "/film", counts as a switch.
void ParseCommandLine(const std::vector<std::u16string>& arguments, CCommandLineInfo& info) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        // "/" starts a switch as on the command line the program was written for, except where the
        // text after it holds another "/": that is an absolute path here.
        const bool slashSwitch =
            !argument.empty() && argument[0] == u'/' && argument.find(u'/', 1) == std::u16string::npos;
        const bool isSwitch = slashSwitch || (!argument.empty() && argument[0] == u'-');
        const std::u16string text = isSwitch ? argument.substr(1) : argument;
        info.ParseParam(text.c_str(), isSwitch ? TRUE : FALSE, i + 1 == arguments.size() ? TRUE : FALSE);
    }
}

bool IsDisplayUsable(int width, int height, int bitsPerPixel) {
    // The size fails only when both sides are short: 800 x 600 is refused, but 1280 x 720 passes
    // because its width suffices. The colour depth is tested on its own, so 8 bits fail at any
    // size.
    return !((width < 1024 && height < 768) || bitsPerPixel < 16);
}

// ---- the application ----

BEGIN_MESSAGE_MAP(CCorvanneApp, CWinApp)
ON_COMMAND(32790, &CCorvanneApp::OnAppAbout)
ON_COMMAND(57670, &CCorvanneApp::OnHelp)
END_MESSAGE_MAP()

CCorvanneApp::CCorvanneApp() : CWinApp(u"Reelcraft") {
    g_corvanneApp = this;
}

CCorvanneApp::~CCorvanneApp() {
    // Only the object that is registered clears the pointer, so destroying another one leaves the
    // current registration alone.
    if (g_corvanneApp == this) {
        g_corvanneApp = nullptr;
    }
}

CCorvanneApp* GetCorvanneApp() {
    return g_corvanneApp;
}

CMainFrame* GetMainWindow() {
    // The program's own application, also while a library's module state is current (the content
    // picker's dialog runs with its own).
    CWinApp* app = g_corvanneApp ? static_cast<CWinApp*>(g_corvanneApp) : AfxGetApp();
    // The cast gives null for a missing main window as well as for one of another class, so
    // callers have one case to test.
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

void CCorvanneApp::SetArguments(std::vector<std::u16string> arguments) {
    ProgramArguments() = std::move(arguments);
}

const std::vector<std::u16string>& CCorvanneApp::GetArguments() {
    return ProgramArguments();
}

// The order matters. The resource module comes first because the later messages are looked up by
// id in it, and the instance check precedes the splash and the frame, so a second start shows
// neither. A failed resource load, COM set-up, instance check, display check or frame creation
// ends the start with FALSE; the test movie and remote session checks only warn.
BOOL CCorvanneApp::InitInstance() {
    m_resourceModule = AfxLoadLibrary(u"ReelcraftRes");
    if (!m_resourceModule) {
        CString text;
        text.Format(u"The program's resources (ReelcraftRes) cannot be loaded: error %u.",
                    static_cast<unsigned>(GetLastError()));
        // The text is built here and shown by the plain system call, since DoMessageBox loads its
        // caption from the resources that have just failed to load.
        MessageBoxW(HWND(), text, nullptr, MB_OK);
        return FALSE;
    }
    AfxSetResourceHandle(m_resourceModule);
    TResource::PushResource(m_resourceModule);
    // Remembered so that ExitInstance pops the resource module only if it was pushed.
    m_resourcePushed = true;
    InitCommonControls();
    CWinApp::InitInstance();

    if (FAILED(CoInitializeEx(nullptr, 2 /* COINIT_APARTMENTTHREADED */))) {
        AfxMessageBox(100, MB_OK);
        return FALSE;
    }

    DWORD lastError = 0;
    if (!AcquireSingleInstance(lastError)) {
        return HandOverToRunningInstance(lastError);
    }
    if (!CheckDisplay()) {
        AfxMessageBox(45002, MB_ICONERROR);
        return FALSE;
    }
    LString helpPath;
    if (LRegistry{LString(kGeneralKey)}.Load(LString(u"HelpFilePath"), helpPath)) {
        m_helpFilePath = helpPath.GetUnicodeString();
    }
    ContextHelpViewer::SetHelpFilePath(m_helpFilePath);

    CVelmoraCommandLineInfo commandLine;
    ParseCommandLine(GetArguments(), commandLine);
    autoStart = commandLine.autoStart;
    // An automatic start skips this check and the remote session one, so neither message box waits
    // for an answer. The left operand is tested first, so the movie is not even tried then.
    if (!autoStart && !CanPlayTestMovie()) {
        AfxMessageBox(45085, MB_ICONWARNING);
    }
    HandleFirstBoot();
    if (!commandLine.videoCapsuleIds.IsEmpty()) {
        videoCapsuleIds = commandLine.videoCapsuleIds;
    }
    if (!commandLine.projectPath.IsEmpty()) {
        projectPath = commandLine.projectPath;
    }
    if (!autoStart && IsRemoteSession()) {
        AfxMessageBox(45003, MB_ICONWARNING);
    }

    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);

    // Needed only as an output argument: whether either mutex already existed makes no difference
    // here. Both objects stay in members, so they last beyond this method.
    bool existed = false;
    m_silenceLaunch = std::make_unique<Os::NamedMutex>();
    m_silenceLaunch->Create(kSilenceLaunchMutex, false, existed);
    m_silenceChronix = std::make_unique<Os::NamedMutex>();
    m_silenceChronix->Create(kSilenceChronixMutex, false, existed);

    RegisterPageClasses();
    auto* frame = new CMainFrame();
    // Set before LoadFrame so that code running while the window is created can already reach the
    // frame through GetMainWindow.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE_STYLE)) {
        m_pMainWnd = nullptr;
        delete frame;
        return FALSE;
    }
    // The frame is created with the standard overlapped style and loses its caption only now.
    // SWP_FRAMECHANGED makes the window system recompute the non-client area; the other flags keep
    // size, position, stacking order and activation as they are.
    frame->ModifyStyle(WS_CAPTION, WS_THICKFRAME,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    // The first ShowWindow follows the show command the program was started with; this one makes
    // the frame visible even if that command was to hide it.
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return TRUE;
}

// Takes down in reverse order: the window goes while its resources are still loaded, then the
// module is popped from the resource stack, and only then freed. Each step tests its own state, so
// the method also copes with a start that ended early.
int CCorvanneApp::ExitInstance() {
    // A quit from outside (the window system closing the program's screen) ends the message loop with
    // the frame still open: it is destroyed as closing it does, its placement saved and the core
    // stopped.
    if (m_pMainWnd && IsWindow(m_pMainWnd->m_hWnd)) {
        m_pMainWnd->DestroyWindow();
    }
    if (m_resourcePushed) {
        TResource::PopResource();
        m_resourcePushed = false;
    }
    if (m_resourceModule) {
        AfxFreeLibrary(m_resourceModule);
        m_resourceModule = nullptr;
    }
    return CWinApp::ExitInstance();
}

// A type without an icon gets the information icon, so MB_OK alone becomes MB_OK with
// MB_ICONINFORMATION, while MB_ICONERROR keeps its own. The caption is the application title from
// the resources.
int CCorvanneApp::DoMessageBox(const char16_t* prompt, UINT type, UINT) {
    CString caption;
    caption.LoadString(IDS_APP_TITLE);
    if ((type & MB_ICON_MASK) == 0) {
        type |= MB_ICONINFORMATION;
    }
    return TolvaneMessageBox(prompt, caption, type);
}

// Creating the named mutex tells the cases apart: creation fails (error 5), it is new and this
// process keeps it in m_instanceMutex (error 0), or it existed (error 183). In the last case the
// handle is closed again and the running window is brought forward before the answer is false.
bool CCorvanneApp::AcquireSingleInstance(DWORD& lastError) {
    auto mutex = std::make_unique<Os::NamedMutex>();
    bool existed = false;
    if (!mutex->Create(kInstanceName, false, existed)) {
        lastError = ERROR_ACCESS_DENIED;
        return false;
    }
    if (!existed) {
        lastError = 0;
        m_instanceMutex = std::move(mutex);
        return true;
    }
    lastError = ERROR_ALREADY_EXISTS;
    mutex->Close();
    if (HWND running = FindWindowW(kFrameClassName, nullptr)) {
        if (IsIconic(running)) {
            OpenIcon(running);
        } else {
            BringWindowToTop(running);
        }
        HWND popup = GetLastActivePopup(running);
        // GetLastActivePopup answers the window itself when it has no popup, hence the comparison.
        if (popup && popup != running) {
            SetForegroundWindow(popup);
        }
    }
    return false;
}

// Error 5 is reported to the user. For error 183 the top-level windows are walked in stacking
// order until one carries the instance name as a property; only that first one is served. If none
// does, message 45024 appears.
BOOL CCorvanneApp::HandOverToRunningInstance(DWORD lastError) {
    if (lastError == ERROR_ACCESS_DENIED) {
        AfxMessageBox(45001, MB_OK);
        return FALSE;
    }
    if (lastError != ERROR_ALREADY_EXISTS) {
        return FALSE;
    }
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (!GetPropW(window, kInstanceName)) {
            continue;
        }
        if (IsIconic(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        if (thread == 0) {
            return FALSE;
        }
        const DWORD ownThread = GetCurrentThreadId();
        // Joining the two threads' input lets this process move the other's windows to the
        // foreground. It is undone before returning, after the request has been sent.
        AttachThreadInput(ownThread, thread, TRUE);
        SetForegroundWindow(window);
        if (HWND popup = GetLastActivePopup(window)) {
            SetForegroundWindow(popup);
        }
        CVelmoraCommandLineInfo commandLine;
        ParseCommandLine(GetArguments(), commandLine);
        const size_t length = static_cast<size_t>(commandLine.projectPath.GetLength());
        if (length > 0) {
            Os::NamedMapping mapping;
            bool existed = false;
            // Room for the UTF-16 text and its terminator: a path of 10 characters asks for 22
            // bytes. The mapping is zeroed first and its last two bytes are kept out of the copy,
            // so the text always ends in a zero character.
            if (mapping.Create(kProjectFileMapping, 2 * length + 2, existed) && mapping.Data()) {
                std::memset(mapping.Data(), 0, mapping.Size());
                std::memcpy(mapping.Data(), commandLine.projectPath.GetString(),
                            std::min(mapping.Size() - 2, 2 * length));
                // The marked frame takes the request itself: a dialog open over it would ignore it.
                SendMessageW(window, WM_OPEN_PROJECT_REQUEST, 0, 0);
                // SendMessageW returns only after the receiving window has handled the message, so
                // the mapping stays open while the other side reads it. A posted message would
                // allow it to close too early.
                mapping.Close();
            }
        }
        AttachThreadInput(ownThread, thread, FALSE);
        return FALSE;
    }
    AfxMessageBox(45024, MB_OK);
    return FALSE;
}

bool CCorvanneApp::CheckDisplay() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Stays 0 when neither the desktop window nor the null window yields a context, and the
    // display then counts as unusable.
    int depth = 0;
    // The desktop's context is the screen's.
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc) {
        desktop = HWND();
        dc = GetDC(desktop);
    }
    if (dc) {
        depth = GetDeviceCaps(dc, BITSPIXEL);
        ::Velmora::ReleaseDC(desktop, dc);
    }
    return IsDisplayUsable(width, height, depth);
}

bool CCorvanneApp::IsRemoteSession() {
    char16_t* name = nullptr;
    DWORD bytes = 0;
    if (!Os::WTSQuerySessionInformationW(nullptr, Os::WTS_CURRENT_SESSION, Os::WTSClientName, &name,
                                         &bytes)) {
        return false;
    }
    // A session counts as remote when its client name is not empty; a failed query counts as
    // local. The name must be examined before the buffer is freed below.
    const bool remote = name && name[0] != u'\0';
    Os::WTSFreeMemory(name);
    return remote;
}

bool CCorvanneApp::CanPlayTestMovie() {
    LString path;
    LRegistry{LString(kGeneralKey)}.Load(LString(u"TestMoviePath"), path);
    return PlaysTestMovie(path.GetUnicodeString());
}

// Works only while the stored FirstBoot value is 1; a missing value or any other one leaves the
// capture settings untouched. The processor speed then picks the capture format for each mode:
// with a threshold of 1500, a speed of 1501 selects MPEG and 1500 still selects DV. The alerts are
// switched on only for speeds strictly below their own thresholds.
void CCorvanneApp::HandleFirstBoot() {
    LRegistry general{LString(kGeneralKey)};
    unsigned long firstBoot = 0;
    if (!general.Load(LString(u"FirstBoot"), firstBoot) || firstBoot != 1) {
        return;
    }
    const unsigned long speed = LProcessorInformation().GetProcessorSpeed();
    if (speed > LoadDword(kCamcorderIntakeKey, u"MpegCaptureThresholdEdit")) {
        LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode();
    } else {
        LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
    }
    if (speed > LoadDword(kCamcorderIntakeKey, u"MpegCaptureThresholdAuto")) {
        LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    } else {
        LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode();
    }
    LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEdit(
        speed < LoadDword(kCamcorderIntakeKey, u"ShowAlertMpegCaptureThresholdEdit"));
    LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEasyrun(
        speed < LoadDword(kCamcorderIntakeKey, u"ShowAlertMpegCaptureThresholdEasyrun"));
    // Written last, so a first run cut short before this point is repeated at the next start.
    general.Save(LString(u"FirstBoot"), 0ul);
}

void CCorvanneApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CCorvanneApp::OnHelp() {
    HtmlHelpLauncher().Launch(0, 0);
}

// ---- the about box ----

CAboutDlg::CAboutDlg(CWnd* parent) : TolvaneDialog(100, parent) {}

BOOL CAboutDlg::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    CWnd* version = GetDlgItem(1156);
    if (!version) {
        return FALSE;
    }
    m_ok.SubclassDlgItem(IDOK, this);
    // The text shown unless the load below replaces it with the registered version.
    LString text(u"2.4.00.00000");
    LRegistry{LString(kProductKey)}.Load(LString(u"Version"), text);
    version->SetWindowText(text.GetUnicodeString());
    return TRUE;
}

} // namespace Velmora
