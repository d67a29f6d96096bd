// The result thread: its message-only window, the window's class and procedure, and its pump.
#include "ExLiveResultThread.h"

#include "ExLiveManagerCore.h"
#include "ExLiveProtocol.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Win32Handles.h"

#include <mutex>
#include <system_error>

namespace Velmora {

namespace {

constexpr const char16_t* kClassName = u"HbExLiveResultReceiveWindow Class";
constexpr const char16_t* kWindowName = u"HbExLiveResultReceiveWindow";

// The window class is the process's; each manager's window registers it while it has none.
std::mutex g_classLock;
// Guarded by g_classLock. The class is registered when this leaves 0 and unregistered when it
// returns to 0.
int g_classUsers = 0;

LRESULT ResultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ExLive::NotificationMessage()) {
        // Null until run() has stored the core; a notification that comes earlier is dropped.
        if (auto* core = reinterpret_cast<ExLiveManagerCore*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            core->OnNotification(wParam, lParam);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool AcquireClass() {
    std::lock_guard guard(g_classLock);
    if (g_classUsers == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = ResultWindowProcedure;
        windowClass.lpszClassName = kClassName;
        // The count is left alone on failure, so a caller that got false must not call
        // ReleaseClass.
        if (!RegisterClassExW(&windowClass)) {
            return false;
        }
    }
    ++g_classUsers;
    return true;
}

void ReleaseClass() {
    std::lock_guard guard(g_classLock);
    if (--g_classUsers == 0) {
        UnregisterClassW(kClassName, HINSTANCE());
    }
}

} // namespace

ExLiveResultThread::ExLiveResultThread(ExLiveManagerCore& core)
    : m_ready(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_quit(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_core(core) {}

ExLiveResultThread::~ExLiveResultThread() {
    // There is nothing to join if Start could not make the thread. If run() has already returned
    // for want of a window, the join ends at once.
    if (m_thread.joinable()) {
        SetEvent(m_quit);
        m_thread.join();
    }
    CloseHandle(m_ready);
    CloseHandle(m_quit);
}

bool ExLiveResultThread::Start() {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    // run() writes m_window and m_created before it signals, so both can be read after this wait.
    WaitForSingleObject(m_ready, INFINITE);
    return m_created;
}

void ExLiveResultThread::run() {
    if (AcquireClass()) {
        m_window =
            CreateWindowExW(0, kClassName, kWindowName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, HWND_MESSAGE, HMENU(), HINSTANCE(), nullptr);
        if (m_window) {
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_core));
        } else {
            ReleaseClass();
        }
    }
    m_created = static_cast<bool>(m_window);
    SetEvent(m_ready);
    if (!m_created) {
        return;
    }
    for (bool running = true; running;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &m_quit, FALSE, INFINITE, QS_ALLINPUT);
        // WAIT_OBJECT_0 is m_quit and the value after it means queued input; anything else, a
        // failed wait included, ends the pump.
        if (woken != WAIT_OBJECT_0 + 1) {
            break;
        }
        MSG message;
        // The queue is emptied before waiting again, because the wait wakes only for input that
        // has arrived since the last look.
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // m_quit resets itself when a wait sees it, so this check uses up the signal and must
            // end the outer loop through `running`.
            if (WaitForSingleObject(m_quit, 0) == WAIT_OBJECT_0) {
                running = false;
                break;
            }
        }
    }
    // Only the creating thread may destroy a window, and a class can't be unregistered while one
    // of its windows exists.
    DestroyWindow(m_window);
    ReleaseClass();
}

} // namespace Velmora
