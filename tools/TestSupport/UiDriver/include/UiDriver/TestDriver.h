// The scripted driver every UI test runs on. A UiTestSession starts the runtime headless on the
// calling thread (a 1280 x 800 screen, a test clock that moves only when told, the pinned fonts).
// A UiScript holds steps (pointer and keys on a window's client point, text, clock moves, calls, box
// answers) and feeds them, one at a time, to whichever loop of the UI thread is idle, nested or not.
//
//   UiTestSession session;
//   UiScript script(session);
//   script.Click(button, 5, 5).AnswerBox(IDOK, [](const UiBoxInfo& box) { ... }).Run([&] { dialog.Run(); });
//
// A loop idle with no step it can run for 5 s of wall time ends the process with status 70 after
// writing "UiScript: stalled", its loops and the steps left to standard error, so a test never hangs.
#pragma once

#include "UiRuntime/Driver.h"
#include "UiRuntime/Handles.h"
#include "OsDoubles/TestClock.h"
#include "os/Win32Types.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {

// A clock that moves only when told.
using UiTestClock = Os::SteppedTestClock;

class UiTestSession {
public:
    // Pins the fonts, installs the clock and starts the headless runtime on this thread.
    UiTestSession();
    // Stops the runtime and takes the clock away.
    ~UiTestSession();
    UiTestSession(const UiTestSession&) = delete;
    UiTestSession& operator=(const UiTestSession&) = delete;

    bool Started() const { return m_started; }
    UiTestClock& Clock() { return m_clock; }
    void Advance(uint64_t milliseconds) { m_clock.Advance(milliseconds); }
    // Handles every message waiting for this thread.
    static void Pump();
    // Writes the window with its children (null: the screen) as a PNG in the test's temporary folder,
    // named `name`; answers the path (empty on failure). With $VELMORA_KEEP_SNAPSHOTS set, a copy goes
    // there for a person to look at.
    std::u16string Snapshot(HWND window, const std::u16string& name);
    // Takes the window's snapshot as `name` + ".png" and expects it byte for byte the same as the
    // committed picture of that name in `folder`; the running test fails where it is not (the new
    // picture's path said). With $VELMORA_UPDATE_SNAPSHOTS set it writes the picture there instead,
    // for a person to look at before committing.
    void CompareSnapshot(HWND window, const std::string& folder, const std::string& name);

private:
    UiTestClock m_clock;
    bool m_started = false;
};

// The window a step acts on: given, or answered by a function when the step runs.
class UiTarget {
public:
    UiTarget(HWND window) : m_window(window) {}
    UiTarget(std::function<HWND()> find) : m_find(std::move(find)) {}
    HWND Resolve() const { return m_find ? m_find() : m_window; }

private:
    HWND m_window;
    std::function<HWND()> m_find;
};

enum class UiButton { Left, Right, Middle };

class UiScript : private UiDriver {
public:
    explicit UiScript(UiTestSession& session);
    ~UiScript() override;
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // Pointer steps at a client point of the window.
    UiScript& MoveTo(UiTarget window, int x, int y);
    UiScript& Press(UiTarget window, int x, int y, UiButton button = UiButton::Left);
    UiScript& Release(UiTarget window, int x, int y, UiButton button = UiButton::Left);
    UiScript& Click(UiTarget window, int x, int y, UiButton button = UiButton::Left);
    // Wheel notches at a client point: positive away from the user (120 each).
    UiScript& Wheel(UiTarget window, int x, int y, int notches);
    // Keys by virtual key; Key is a press and a release.
    UiScript& KeyDown(UINT key);
    UiScript& KeyUp(UINT key);
    UiScript& Key(UINT key);
    // Text as characters, one UTF-16 unit at a time.
    UiScript& Text(const std::u16string& text);
    // Moves the session's clock.
    UiScript& Advance(uint64_t milliseconds);
    UiScript& Call(std::function<void()> call);
    // Calls `call` once `ready` holds, in whichever loop is idle then (a dialog's nested one, when the
    // step before opened it): the step waits for what it needs, not for a time.
    UiScript& CallWhen(std::function<bool()> ready, std::function<void()> call);
    // Waits for a box to announce itself, hands its UiBoxInfo to `check`, then ends it with `answer`.
    UiScript& AnswerBox(int answer, std::function<void(const UiBoxInfo& box)> check = {});
    // How long a loop may stay idle with no step it can run before the script gives up as stalled (60 s:
    // a step waits for what it waits for, however loaded the machine; the limit only ends a run that
    // will never go on, with what it was waiting for, before the test's own time-out).
    UiScript& StallAfter(std::chrono::milliseconds time);

    // Runs `body` with the steps fed to whichever loop is idle, then pumps until no step is left and
    // the queue is empty.
    void Run(std::function<void()> body = {});
    size_t StepsLeft() const { return m_steps.size(); }

private:
    struct Step {
        std::string name;
        std::function<bool()> ready; // empty: always
        std::function<void()> action;
    };
    struct Box {
        UiBoxInfo info;
        std::function<void(int)> end;
    };

    UiScript& Add(std::string name, std::function<void()> action, std::function<bool()> ready = {});
    UiScript& Pointer(std::string name, UiTarget window, int x, int y, std::vector<DWORD> flags,
                      int wheel = 0);
    bool RunStep();
    [[noreturn]] void Stall();
    void Drain();
    bool OnLoopIdle(bool again) override;
    void OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int answer)> end) override;

    UiTestSession& m_session;
    std::deque<Step> m_steps;
    std::vector<Box> m_boxes;
    std::chrono::milliseconds m_stallAfter{60000};
    std::optional<std::chrono::steady_clock::time_point> m_idleSince;
    bool m_quit = false;
    int m_quitCode = 0;
};

} // namespace Velmora
