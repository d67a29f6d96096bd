// Threads and the application: CWinThread's loop with idle work, AfxBeginThread, CWinApp,
// AfxWinMain and AfxMessageBox.
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

#include "Resources/ResourceModule.h"
#include "os/Event.h"
#include "os/Path.h"
#include "os/Text.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Velmora {

// ---- Ends of threads ----

namespace {
// The ending event of each framework thread with its exit code.
struct ThreadEnd {
    // GetExitCodeThread reports this value until AfxThreadBody stores the real code.
    DWORD code = STILL_ACTIVE;
};
// Never destroyed: a detached framework thread may still end (and its object go) while the
// process's statics are destroyed.
std::mutex& EndLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
// An entry exists from CreateThread until the CWinThread is destroyed. While it is there, its
// event handle is still open; AfxThreadBody relies on that before it sets the event.
std::unordered_map<HANDLE, ThreadEnd>& Ends() {
    static auto* ends = new std::unordered_map<HANDLE, ThreadEnd>;
    return *ends;
}

// Thrown by AfxEndThread to leave the thread's procedure; caught where the thread began.
struct EndThreadSignal {
    UINT code;
    BOOL deleteThread;
};
} // namespace

// Knows only threads started by CWinThread::CreateThread. Once the thread object is deleted its
// entry is gone and the answer is FALSE, so the code of a thread that deletes itself can no longer
// be read after its end.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    std::lock_guard<std::mutex> guard(EndLock());
    auto found = Ends().find(thread);
    if (found == Ends().end() || !exitCode) {
        return FALSE;
    }
    *exitCode = found->second.code;
    return TRUE;
}

void AfxPostQuitMessage(int exitCode) {
    PostQuitMessage(exitCode);
}

// ---- CWinThread ----

struct CWinThread::Start {
    // Guards both flags; changed is notified when either becomes true.
    std::mutex lock;
    std::condition_variable changed;
    bool running = false; // its queue exists
    // False only for a thread created with CREATE_SUSPENDED, until ResumeThread.
    bool resumed = true;
};

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC procedure, void* parameter)
    : m_pfnThreadProc(procedure), m_pThreadParams(parameter) {}

CWinThread::~CWinThread() {
    if (m_hThread) {
        {
            // The entry goes before the handle is closed, under the same lock AfxThreadBody holds
            // when it sets the event. The ending thread therefore never signals a handle that has
            // been closed here.
            std::lock_guard<std::mutex> guard(EndLock());
            Ends().erase(m_hThread);
        }
        CloseHandle(m_hThread);
    }
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pCurrentThread == this) {
        state->m_pCurrentThread = nullptr;
    }
}

// The whole life of a framework thread, run on the new thread itself: set up its state, report to
// CreateThread, wait to be resumed, work, clean up, store the exit code, let the object go and
// signal the end.
void AfxThreadBody(CWinThread* thread, AFX_MODULE_STATE* moduleState) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    state->m_pModuleState = moduleState;
    state->m_pCurrentThread = thread;
    // The handle and the start block are copied because the thread object may be deleted below,
    // before they are last used.
    HANDLE ended = thread->m_hThread;
    std::shared_ptr<CWinThread::Start> start = thread->m_start;
    MSG message{};
    PeekMessageW(&message, HWND(), 0, 0, PM_NOREMOVE); // the queue exists from here on
    {
        // Waiting gives up the lock, which lets CreateThread go on. A suspended thread stays here
        // with its queue already made, so messages can be posted to it before it is resumed.
        std::unique_lock<std::mutex> guard(start->lock);
        start->running = true;
        start->changed.notify_all();
        start->changed.wait(guard, [&] { return start->resumed; });
    }
    UINT code = 0;
    BOOL deleteThread = TRUE;
    try {
        // A worker thread only runs its procedure. A thread without one calls InitInstance, then
        // either ExitInstance at once on FALSE or Run, which calls ExitInstance itself when its
        // loop ends.
        if (thread->m_pfnThreadProc) {
            code = thread->m_pfnThreadProc(thread->m_pThreadParams);
        } else if (!thread->InitInstance()) {
            code = static_cast<UINT>(thread->ExitInstance());
        } else {
            code = static_cast<UINT>(thread->Run());
        }
    } catch (const EndThreadSignal& signal) {
        // AfxEndThread left the work early: ExitInstance is not called on this path, and the
        // thrower decides whether the object may delete itself.
        code = signal.code;
        deleteThread = signal.deleteThread;
    }
    // The temporary wrapper objects belong to this thread, so they must go while it is still
    // running.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CMenu::DeleteTempMap();
    state->m_pCurrentThread = nullptr;
    {
        std::lock_guard<std::mutex> guard(EndLock());
        auto found = Ends().find(ended);
        if (found != Ends().end()) {
            // Stored before the event is set, so whoever waits for the thread and then asks for
            // the code does not see STILL_ACTIVE.
            found->second.code = code;
        }
    }
    if (deleteThread) {
        thread->Delete(); // may free the object (and its ending event with it)
    }
    {
        std::lock_guard<std::mutex> guard(EndLock());
        // No entry means that the object is gone and its handle closed. Holding the lock over the
        // test and SetEvent keeps the destructor from closing the handle between them.
        if (Ends().count(ended)) {
            SetEvent(ended);
        }
    }
}

BOOL CWinThread::CreateThread(DWORD flags, UINT) {
    // An object starts one thread in its life; a second call is refused.
    if (m_hThread) {
        return FALSE;
    }
    // A manual-reset event stands in for the thread's handle: once set at the end it stays set, so
    // any number of waiters get through, late ones as well.
    m_hThread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_hThread) {
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(EndLock());
        Ends()[m_hThread] = ThreadEnd{};
    }
    m_start = std::make_shared<Start>();
    m_start->resumed = (flags & CREATE_SUSPENDED) == 0;
    // A second reference keeps the lock alive until guard has let go of it, even if the thread
    // object is deleted right after.
    std::shared_ptr<Start> start = m_start;
    AFX_MODULE_STATE* moduleState = AfxGetModuleState();
    DWORD threadId = 0;
    std::mutex idLock;
    try {
        // The thread uses threadId and idLock from this stack frame. That holds because it is done
        // with both before it reports running, and this function does not return before that
        // report.
        std::thread([this, moduleState, &threadId, &idLock] {
            {
                std::lock_guard<std::mutex> guard(idLock);
                threadId = GetCurrentThreadId();
            }
            AfxThreadBody(this, moduleState);
        }).detach();
    } catch (const std::system_error&) {
        // The event and its entry stay with the object and are cleared by its destructor; both
        // AfxBeginThread functions delete the object on FALSE.
        return FALSE;
    }
    // The lock is held from the end of the wait until return. The new thread needs it to leave its
    // own wait, so it cannot finish and delete this object before m_nThreadID is stored.
    std::unique_lock<std::mutex> guard(start->lock);
    start->changed.wait(guard, [&] { return start->running; });
    std::lock_guard<std::mutex> idGuard(idLock);
    m_nThreadID = threadId;
    return TRUE;
}

// Returns the former suspend count: 1 for a thread that was held, 0 for one already running, -1 if
// CreateThread was never reached. There is one level only, so a single call always resumes.
DWORD CWinThread::ResumeThread() {
    if (!m_start) {
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(m_start->lock);
    const DWORD previous = m_start->resumed ? 0 : 1;
    m_start->resumed = true;
    m_start->changed.notify_all();
    return previous;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() {
    return FALSE;
} // a UI thread's class says what it starts

CWnd* CWinThread::GetMainWnd() {
    if (m_pActiveWnd) {
        return m_pActiveWnd;
    }
    return m_pMainWnd;
}

// Alternates between two phases. While the queue is empty, OnIdle is called with 0, 1, 2 and so on
// until it returns FALSE; then PumpMessage blocks for the next message and the queue is drained.
// WM_QUIT ends the loop through ExitInstance.
int CWinThread::Run() {
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessageW(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) {
                idle = false;
            }
        }
        do {
            if (!PumpMessage()) {
                return ExitInstance();
            }
            // Only a message that counts as idle-worthy starts a new round of idle work from 0;
            // after the others the loop goes straight back to waiting.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    // GetMessageW returns 0 for WM_QUIT, whose wParam stays in m_msgCur for ExitInstance.
    if (!GetMessageW(&m_msgCur, HWND(), 0, 0)) {
        return FALSE;
    }
    AfxGetThreadState()->m_msgCur = m_msgCur;
    // WM_KICKIDLE is taken from the queue but not dispatched. Its use here is to wake the loop.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

// Looks a thread message up in the message map of the object's class. A handler that returns 0
// leaves the message untaken, and PreTranslateMessage goes on with it.
BOOL CWinThread::DispatchThreadMessageEx(MSG* message) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message->message, 0, 0);
    if (!entry) {
        return FALSE;
    }
    AfxCall call;
    call.message = message->message;
    call.wParam = message->wParam;
    call.lParam = message->lParam;
    return entry->pfn(this, call) ? TRUE : FALSE;
}

// TRUE means the message is used up and PumpMessage will not dispatch it. The order is the
// thread's own map for messages without a window, then the windows from the target upwards, then
// the main window.
BOOL CWinThread::PreTranslateMessage(MSG* message) {
    if (!message->hwnd && DispatchThreadMessageEx(message)) {
        return TRUE;
    }
    CWnd* main = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : HWND(), message)) {
        return TRUE;
    }
    // a modeless window of another top-level tree: the main window has the last word
    if (main && message->hwnd) {
        HWND root = GetAncestor(message->hwnd, GA_ROOT);
        // A window under the main window needs no second question, since the walk above has
        // already passed through the main window.
        if (root && root != main->m_hWnd) {
            return main->PreTranslateMessage(message);
        }
    }
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* message) {
    return AfxIsIdleMessage(message);
}

// Count 0 brings the command states up to date, later counts drop the temporary objects. The
// result is FALSE from 0 on, so Run stops after one call unless an override such as
// CWinApp::OnIdle asks for more.
BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) {
        // the main window and its children update their commands
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else {
        // the temporary objects made since the last idle go
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return count < 0;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam); // WM_QUIT's code once the loop ends
}

void CWinThread::Delete() {
    // CWinApp turns this flag off for itself. Where it is on, the object is gone after this call
    // and the caller must not touch it.
    if (m_bAutoDelete) {
        delete this;
    }
}

CWinThread* AfxBeginThread(AFX_THREADPROC procedure, void* parameter, int, UINT stackSize, DWORD flags,
                           void*) {
    // The thread may end and delete this object before the caller looks at the returned pointer.
    // To keep it, pass CREATE_SUSPENDED, clear m_bAutoDelete and then call ResumeThread.
    auto* thread = new CWinThread(procedure, parameter);
    if (!thread->CreateThread(flags, stackSize)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int, UINT stackSize, DWORD flags, void*) {
    // The class test is what makes the static_cast below valid, because CreateObject returns a
    // plain CObject pointer.
    if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) {
        return nullptr;
    }
    auto* thread = static_cast<CWinThread*>(threadClass->CreateObject());
    // A class without a creation function cannot be started this way.
    if (!thread) {
        return nullptr;
    }
    if (!thread->CreateThread(flags, stackSize)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
    // Leaving by an exception runs the destructors of everything on the thread's stack. Only
    // AfxThreadBody catches it, so call this on a framework thread, and let any catch (...) on the
    // way throw it on.
    throw EndThreadSignal{exitCode, deleteThread};
}

// ---- CWinApp ----

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char16_t* appName) {
    // The name is copied, so the caller's text need not last. Without a name, m_pszAppName is left
    // for AfxWinMain to fill from the program's file name.
    if (appName) {
        m_appNameStore = appName;
        m_pszAppName = m_appNameStore.c_str();
    }
    AFX_MODULE_STATE* module = AfxGetModuleState();
    m_pAppModuleState = module;
    module->m_pCurrentWinApp = this;
    module->m_lpszCurrentAppName = m_pszAppName;
    if (module == AfxGetAppModuleState()) {
        // a library's application runs no thread of its own: the loading thread's object stays
        AfxGetThreadState()->m_pCurrentThread = this;
    }
    m_nThreadID = GetCurrentThreadId();
    // The application object is not made by AfxBeginThread and is usually a global, so Delete must
    // not free it.
    m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp() {
    // the state it was made under, whichever is in force when it goes (a library's goes at unload)
    AFX_MODULE_STATE* module = m_pAppModuleState;
    // Cleared only if this object is still the current one; a later application in the same module
    // state keeps its place.
    if (module->m_pCurrentWinApp == this) {
        module->m_pCurrentWinApp = nullptr;
        module->m_lpszCurrentAppName = nullptr;
    }
    if (AfxGetThreadState()->m_pCurrentThread == this) {
        AfxGetThreadState()->m_pCurrentThread = nullptr;
    }
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}
BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    if (!m_pMainWnd) {
        // nothing to show (a program whose dialog has ended): the loop ends at once
        AfxPostQuitMessage(0);
    }
    return CWinThread::Run();
}

// Makes each idle round two calls long: count 0 updates the commands and returns TRUE, count 1
// drops the temporary objects and returns FALSE.
BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 0) {
        CWinThread::OnIdle(count);
    } else if (count == 1) {
        CWinThread::OnIdle(count);
    }
    return count < 1; // once more after the updates, for the temporary objects
}

int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

int CWinApp::DoMessageBox(const char16_t* prompt, UINT type, UINT) {
    HWND owner = ::Velmora::GetActiveWindow();
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
        HWND root = ::Velmora::GetAncestor(main->m_hWnd, GA_ROOT);
        // The popup last active in the main window's tree owns the box, so it opens over an open
        // dialog and not behind it.
        owner = ::Velmora::GetLastActivePopup(root ? root : main->m_hWnd);
    }
    // An icon is added only when the caller named none: OK boxes get the exclamation mark, yes/no
    // boxes the question mark, and other button sets stay without.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return MessageBoxAsW(owner, prompt, m_pszAppName ? m_pszAppName : u"", type, u"AfxMessageBox");
}

namespace {
// Serves icons and cursors alike. Zero sizes with LR_DEFAULTSIZE ask for the system's standard
// size for the type.
HICON LoadFrom(HINSTANCE module, const char16_t* name, UINT type) {
    HANDLE image = LoadImageW(module, name, type, 0, 0, LR_DEFAULTSIZE);
    return HICON(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image)));
}
} // namespace

HICON CWinApp::LoadIcon(UINT id) const {
    return LoadIcon(MAKEINTRESOURCEW(static_cast<WORD>(id)));
}
HICON CWinApp::LoadIcon(const char16_t* name) const {
    // The group type finds the module that holds the resource; the image that fits is then chosen
    // from the group when it is loaded.
    return LoadFrom(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON);
}
HICON CWinApp::LoadStandardIcon(const char16_t* name) const {
    // A null module means one of the system's own icons.
    return LoadIconW(nullptr, name);
}
HCURSOR CWinApp::LoadCursor(UINT id) const {
    const char16_t* name = MAKEINTRESOURCEW(static_cast<WORD>(id));
    return LoadFrom(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name, IMAGE_CURSOR);
}
HCURSOR CWinApp::LoadStandardCursor(const char16_t* name) const {
    return LoadCursorW(nullptr, name);
}

// Runs the program: start the UI runtime if needed, name the application, initialize it, run its
// loop and clean up. The application object must already exist, as a global does; without one the
// result is -1.
int AfxWinMain(int argc, char** argv) {
    // If the caller's thread already runs the UI runtime, it is neither started nor stopped here.
    const bool ours = !IsUiRuntimeThread();
    if (ours && !StartUiRuntime(UiRuntimeOptionsFromEnvironment())) {
        return -1;
    }
    InitCommonControls();
    CWinApp* app = AfxGetApp();
    int result = -1;
    if (app) {
        if (argc > 0 && argv && argv[0]) {
            std::u16string program = Os::Utf8ToUtf16(argv[0]);
            // Either kind of slash ends the folder part, and the last dot starts the extension:
            // "bin/Tool.exe" gives "Tool".
            const size_t slash = program.find_last_of(u"/\\");
            std::u16string exe = slash == std::u16string::npos ? program : program.substr(slash + 1);
            const size_t dot = exe.rfind(u'.');
            app->m_exeNameStore = dot == std::u16string::npos ? exe : exe.substr(0, dot);
            app->m_pszExeName = app->m_exeNameStore.c_str();
            // A name given to the constructor wins over the file name.
            if (!app->m_pszAppName) {
                app->m_appNameStore = app->m_exeNameStore;
                app->m_pszAppName = app->m_appNameStore.c_str();
                AfxGetModuleState()->m_lpszCurrentAppName = app->m_pszAppName;
            }
        }
        app->m_hInstance = AfxGetInstanceHandle();
        // InitInstance runs only if InitApplication succeeded. If either returns FALSE, the
        // message loop is skipped and ExitInstance alone gives the exit code.
        if (!app->InitApplication() || !app->InitInstance()) {
            result = app->ExitInstance();
        } else {
            result = app->Run();
        }
    }
    // The temporary objects wrap handles of the UI runtime, so they go before it is stopped.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CMenu::DeleteTempMap();
    if (ours) {
        StopUiRuntime();
    }
    return result;
}

int AfxMessageBox(const char16_t* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp()) {
        return app->DoMessageBox(text, type, helpId);
    }
    // no application: the same box, captioned with the module's name
    HWND owner = ::Velmora::GetActiveWindow();
    if ((type & MB_ICONMASK) == 0 && ((type & MB_TYPEMASK) == MB_OK || (type & MB_TYPEMASK) == MB_OKCANCEL)) {
        type |= MB_ICONEXCLAMATION;
    }
    return MessageBoxAsW(owner, text, AfxGetAppName(), type, u"AfxMessageBox");
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    CString prompt;
    prompt.LoadString(promptId);
    // Without a help id of its own, the box uses the prompt's id. A prompt that cannot be loaded
    // shows as empty text.
    return AfxMessageBox(prompt, type, helpId == UINT(-1) ? promptId : helpId);
}

} // namespace Velmora
