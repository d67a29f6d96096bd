// The message log of the window tests.
#include "MessageLog.h"

#include "UiRuntime/Gdi.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Velmora;

namespace UiTest {

// Records messages for the window tests and gives the answers a test has set. Windows on several
// threads write to one log, so a mutex guards its entries, and the two answers are atomics that
// one thread can set while another reads them. LoggingProcedure adds an entry before it answers,
// and tests read copies of the log.
std::atomic<LRESULT> g_createAnswer{0};
std::atomic<LRESULT> g_userAnswer{0};

void MessageLog::Add(const Logged& entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(entry);
}

// Returns a copy made under the lock, so a caller can walk it while other threads go on logging.
std::vector<Logged> MessageLog::Entries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

std::vector<UINT> MessageLog::Messages(HWND window, const std::vector<UINT>& kept) const {
    std::vector<UINT> messages;
    // Works on the copy from Entries, so the lock must not be taken here: std::mutex isn't
    // recursive, and Entries locks it itself.
    for (const Logged& entry : Entries()) {
        bool keep = kept.empty() || std::find(kept.begin(), kept.end(), entry.message) != kept.end();
        if (keep && (!window || entry.window == window)) {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

void MessageLog::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}

MessageLog& Log() {
    static MessageLog log;
    return log;
}

namespace {

LRESULT LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the answer, so messages that DefWindowProcW sends from inside this call come
    // later in the log.
    Log().Add(Logged{window, message, wParam, lParam, InSendMessage() != FALSE, GetCurrentThreadId()});
    if (message == WM_CREATE) {
        // An answer of -1 makes the creation of the window fail.
        return g_createAnswer.load();
    }
    if (message == WM_USER + 1) {
        return g_userAnswer.load();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

const char16_t* LoggingClass(bool doubleClicks) {
    static const char16_t kName[] = u"LoggingWindow";
    static const char16_t kDoubleClickName[] = u"LoggingWindowWithDoubleClicks";
    HBRUSH grey(Velmora::GetStockObject(Velmora::LTGRAY_BRUSH));
    if (doubleClicks) {
        // A static initializer runs once, so later calls don't register the name again; each of
        // the two classes has its own flag.
        static bool registered = RegisterTestClass(kDoubleClickName, LoggingProcedure, grey, 16, CS_DBLCLKS);
        EXPECT_TRUE(registered);
        return kDoubleClickName;
    }
    static bool registered = RegisterTestClass(kName, LoggingProcedure, grey, 16);
    EXPECT_TRUE(registered);
    return kName;
}

bool RegisterTestClass(const char16_t* name, WNDPROC procedure, HBRUSH background, int extraBytes, UINT style,
                       HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = instance;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

// Dispatches without translating, so keys make no character messages here. Dispatching matters for
// the loop's end: WM_PAINT keeps coming back until the window has been validated.
int PumpAll() {
    MSG message;
    int taken = 0;
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
        ++taken;
    }
    return taken;
}

} // namespace UiTest
