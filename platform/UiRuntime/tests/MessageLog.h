// The message log of the window tests: a class whose procedure logs every message it gets, from
// any thread, and small helpers for classes and pumps. Public runtime calls only, so the tests of
// the UI driver use it too.
#pragma once

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace UiTest {

// One message as the logging procedure saw it.
struct Logged {
    Velmora::HWND window;
    Velmora::UINT message;
    Velmora::WPARAM wParam;
    Velmora::LPARAM lParam;
    bool inSend;           // InSendMessage() while it was handled
    Velmora::DWORD thread; // the thread that handled it
};

// The log of the logging class, shared by every thread.
class MessageLog {
public:
    void Add(const Logged& entry);
    std::vector<Logged> Entries() const;
    // The messages (of `window`, or all) in order, keeping only those in `kept` (empty: all).
    std::vector<Velmora::UINT> Messages(Velmora::HWND window = {},
                                        const std::vector<Velmora::UINT>& kept = {}) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Logged> m_entries;
};

MessageLog& Log();
// The logging class's name: its procedure logs every message, answers the test's answers (below),
// and otherwise calls DefWindowProcW. `doubleClicks`: the class of that procedure with CS_DBLCLKS.
const char16_t* LoggingClass(bool doubleClicks = false);
// Answers the procedure gives: WM_CREATE's (0 or -1) and that of WM_USER + 1.
extern std::atomic<Velmora::LRESULT> g_createAnswer;
extern std::atomic<Velmora::LRESULT> g_userAnswer;

// Registers a class of `name` with `procedure`, `background`, `extraBytes` window bytes and
// `style`, in module `instance` (null: the program).
bool RegisterTestClass(const char16_t* name, Velmora::WNDPROC procedure, Velmora::HBRUSH background,
                       int extraBytes = 0, Velmora::UINT style = 0, Velmora::HINSTANCE instance = nullptr);

// Handles every message waiting for the calling thread; returns how many it took.
int PumpAll();

} // namespace UiTest
