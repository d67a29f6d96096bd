// The scripted UI driver: the session and the script's steps, fed to idle loops through the runtime's
// driver seam.
#include "UiDriver/TestDriver.h"

#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Velmora {

namespace {

// Queues a test's input, clock moves and box answers as steps and plays them on the UI thread.
// Script methods such as Click and Text only append a Step; its action runs later, when RunStep
// takes it from the front. RunStep is called from Run's own loop and from OnLoopIdle, so a step
// that opens a nested loop lets the steps after it run inside that loop. Announced boxes wait in
// m_boxes until an AnswerBox step ends them. The session must outlive the script, which keeps a
// reference to it.
void PinFonts() {
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    TextRendering rendering;
    rendering.antialias = true;
    rendering.hinting = false;
    rendering.hintMetrics = false;
    SetTextRendering(rendering);
}

INPUT MouseInput(DWORD flags, int dx = 0, int dy = 0, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    return input;
}

// An ordinary key passes its virtual key and scan 0. Text passes key 0 and puts the UTF-16 unit in
// scan, as KEYEVENTF_UNICODE expects.
INPUT KeyInput(WORD key, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

DWORD DownFlag(UiButton button) {
    return button == UiButton::Right    ? MOUSEEVENTF_RIGHTDOWN
           : button == UiButton::Middle ? MOUSEEVENTF_MIDDLEDOWN
                                        : MOUSEEVENTF_LEFTDOWN;
}

DWORD UpFlag(UiButton button) {
    return button == UiButton::Right    ? MOUSEEVENTF_RIGHTUP
           : button == UiButton::Middle ? MOUSEEVENTF_MIDDLEUP
                                        : MOUSEEVENTF_LEFTUP;
}

// Gives the step names that Stall prints. VK_ESCAPE reads 0x1B, and the longest 32-bit value needs
// 11 bytes with its terminator, so 16 are enough.
std::string KeyName(UINT key) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", key);
    return text;
}

} // namespace

// The order matters: fontconfig reads its environment variable when it initialises, so the fonts
// are pinned before the runtime starts, and the clock is in place by then too. A failed start does
// not throw; it only leaves Started() false, which a test has to check.
UiTestSession::UiTestSession() {
    PinFonts();
    Os::SetTestClock(&m_clock);
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    options.screenWidth = 1280;
    options.screenHeight = 800;
    m_started = StartUiRuntime(options);
}

UiTestSession::~UiTestSession() {
    if (m_started) {
        StopUiRuntime();
    }
    // The clock was installed by address and is a member of this session, so the pointer has to be
    // withdrawn before the member is destroyed.
    Os::SetTestClock(nullptr);
}

void UiTestSession::Pump() {
    MSG message;
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit message, so it is posted again for the loop
            // that should end on it. Returning at once matters, because this loop would otherwise
            // find its own reposted message for ever.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::u16string UiTestSession::Snapshot(HWND window, const std::u16string& name) {
    std::u16string folder;
    if (!Os::GetTempFolder(folder)) {
        return u"";
    }
    // The slash is added only where it is needed: "/tmp" and "/tmp/" both lead to "/tmp/name".
    if (!folder.empty() && folder.back() != u'/') {
        folder += u'/';
    }
    std::u16string path = folder + name;
    bool written = window ? SnapshotWindow(window, path.c_str()) : SnapshotScreen(path.c_str());
    if (!written) {
        return u"";
    }
    TestSupport::KeepForViewing(Os::ToNativePath(path));
    return path;
}

// The ASSERT macros return from this function only, so the calling test carries on after a failure
// recorded here.
void UiTestSession::CompareSnapshot(HWND window, const std::string& folder, const std::string& name) {
    SCOPED_TRACE(name);
    const std::u16string taken = Snapshot(window, Os::Utf8ToUtf16(name + ".png"));
    ASSERT_FALSE(taken.empty());
    const std::string reference = folder + "/" + name + ".png";
    const std::vector<uint8_t> now = TestSupport::ReadFileData(Os::Utf16ToUtf8(taken));
    // Checked before the update branch, so a snapshot that could not be read back never replaces a
    // committed picture with an empty file.
    ASSERT_FALSE(now.empty());
    if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
        TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
        return;
    }
    const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
    ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
    // The vectors are compared inside EXPECT_TRUE, so a mismatch reports the two paths and not the
    // pictures' bytes.
    EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as "
                             << Os::Utf16ToUtf8(taken);
}

UiScript::UiScript(UiTestSession& session) : m_session(session) {}

UiScript::~UiScript() = default;

// Steps run strictly in the order added. An action may add steps while it runs, and they go behind
// those still waiting.
UiScript& UiScript::Add(std::string name, std::function<void()> action, std::function<bool()> ready) {
    m_steps.push_back(Step{std::move(name), std::move(ready), std::move(action)});
    return *this;
}

UiScript& UiScript::Pointer(std::string name, UiTarget window, int x, int y, std::vector<DWORD> flags,
                            int wheel) {
    // The target is resolved and its point converted when the step runs, not when it is queued, so
    // a function target can find a window that an earlier step opened.
    return Add(std::move(name), [window = std::move(window), x, y, flags = std::move(flags), wheel] {
        HWND target = window.Resolve();
        POINT point{x, y};
        ClientToScreen(target, &point);
        POINT cursor{};
        GetCursorPos(&cursor);
        // The move is relative to where the cursor is now: from (200, 110) to (230, 140) it sends
        // (30, 30). It comes first in the batch, so the button or wheel events after it happen at
        // the requested point.
        std::vector<INPUT> inputs{MouseInput(MOUSEEVENTF_MOVE, point.x - cursor.x, point.y - cursor.y)};
        for (DWORD flag : flags) {
            // Two notches toward the user are -240, which keeps its bit pattern through the cast
            // to DWORD.
            inputs.push_back(
                MouseInput(flag, 0, 0, flag == MOUSEEVENTF_WHEEL ? static_cast<DWORD>(wheel) : 0));
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    });
}

UiScript& UiScript::MoveTo(UiTarget window, int x, int y) {
    return Pointer("MoveTo", std::move(window), x, y, {});
}

UiScript& UiScript::Press(UiTarget window, int x, int y, UiButton button) {
    return Pointer("Press", std::move(window), x, y, {DownFlag(button)});
}

UiScript& UiScript::Release(UiTarget window, int x, int y, UiButton button) {
    return Pointer("Release", std::move(window), x, y, {UpFlag(button)});
}

// Press and release travel in one batch, so no other step can run between them. Use Press and
// Release where something must be checked while the button is down.
UiScript& UiScript::Click(UiTarget window, int x, int y, UiButton button) {
    return Pointer("Click", std::move(window), x, y, {DownFlag(button), UpFlag(button)});
}

UiScript& UiScript::Wheel(UiTarget window, int x, int y, int notches) {
    return Pointer("Wheel", std::move(window), x, y, {MOUSEEVENTF_WHEEL}, notches * WHEEL_DELTA);
}

// The key stays down after the step, and even after Run returns, until a KeyUp step releases it.
UiScript& UiScript::KeyDown(UINT key) {
    return Add("KeyDown " + KeyName(key), [key] {
        INPUT input = KeyInput(static_cast<WORD>(key), 0, 0);
        SendInput(1, &input, sizeof(INPUT));
    });
}

UiScript& UiScript::KeyUp(UINT key) {
    return Add("KeyUp " + KeyName(key), [key] {
        INPUT input = KeyInput(static_cast<WORD>(key), 0, KEYEVENTF_KEYUP);
        SendInput(1, &input, sizeof(INPUT));
    });
}

UiScript& UiScript::Key(UINT key) {
    return Add("Key " + KeyName(key), [key] {
        INPUT inputs[] = {KeyInput(static_cast<WORD>(key), 0, 0),
                          KeyInput(static_cast<WORD>(key), 0, KEYEVENTF_KEYUP)};
        SendInput(2, inputs, sizeof(INPUT));
    });
}

// Each unit gets its own press and release, so a character outside the basic plane arrives as two
// surrogate units, one after the other. The whole text is sent by a single step.
UiScript& UiScript::Text(const std::u16string& text) {
    return Add("Text \"" + Os::Utf16ToUtf8(text) + "\"", [text] {
        std::vector<INPUT> inputs;
        for (char16_t unit : text) {
            inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE));
            inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    });
}

UiScript& UiScript::Advance(uint64_t milliseconds) {
    return Add("Advance " + std::to_string(milliseconds) + " ms",
               [this, milliseconds] { m_session.Advance(milliseconds); });
}

UiScript& UiScript::Call(std::function<void()> call) {
    return Add("Call", std::move(call));
}

UiScript& UiScript::CallWhen(std::function<bool()> ready, std::function<void()> call) {
    return Add("CallWhen", std::move(call), std::move(ready));
}

UiScript& UiScript::AnswerBox(int answer, std::function<void(const UiBoxInfo& box)> check) {
    return Add(
        "AnswerBox " + std::to_string(answer),
        [this, answer, check = std::move(check)] {
            // The latest announced box is answered first, which suits boxes opened on top of each
            // other. It leaves the list before `check` and `end` run, as either may lead to
            // another announcement that changes m_boxes.
            Box box = std::move(m_boxes.back());
            m_boxes.pop_back();
            if (check) {
                check(box.info);
            }
            box.end(answer);
        },
        [this] {
            // Boxes whose window has been destroyed are dropped, so that the step waits for a live
            // one. A box announced without a window cannot be tested this way and stays until it
            // is answered.
            std::erase_if(m_boxes,
                          [](const Box& box) { return box.info.window && !IsWindow(box.info.window); });
            return !m_boxes.empty();
        });
}

UiScript& UiScript::StallAfter(std::chrono::milliseconds time) {
    m_stallAfter = time;
    return *this;
}

bool UiScript::RunStep() {
    // Only the front step is looked at: while its condition does not hold, the steps behind it
    // wait too. The condition may be asked many times, so it should have no side effects.
    if (m_steps.empty() || (m_steps.front().ready && !m_steps.front().ready())) {
        return false;
    }
    // The step is moved out and popped before it runs. A nested loop started by the action then
    // finds the next step at the front, and changes to the queue cannot destroy the action being
    // executed.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step.action(); // may run a nested loop, which takes the next steps
    return true;
}

void UiScript::Stall() {
    std::fprintf(stderr, "UiScript: stalled\n");
    std::vector<std::u16string> loops = CurrentUiLoops();
    // CurrentUiLoops lists the outermost loop first, so walking it backwards prints the innermost,
    // the one that is stuck, at the top.
    for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop) {
        std::fprintf(stderr, "  in loop: %s\n", Os::Utf16ToUtf8(*loop).c_str());
    }
    // The windows on screen say which dialog or box the script did not expect.
    EnumWindows(
        [](HWND window, LPARAM) -> BOOL {
            if (IsWindowVisible(window)) {
                char16_t title[128] = {};
                GetWindowTextW(window, title, 127);
                std::fprintf(stderr, "  shown: \"%s\"\n", Os::Utf16ToUtf8(title).c_str());
            }
            return TRUE;
        },
        0);
    if (m_steps.empty()) {
        std::fprintf(stderr, "  no step left\n");
    } else {
        std::fprintf(stderr, "  %zu steps left, the next: %s\n", m_steps.size(),
                     m_steps.front().name.c_str());
    }
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so the process ends even from deep inside nested
    // loops. It need not flush streams either, hence the explicit flush above.
    std::_Exit(70);
}

bool UiScript::OnLoopIdle(bool again) {
    if (RunStep()) {
        // Cleared after the step returns, so time spent in a loop the step opened does not count
        // as idle time of the outer loop.
        m_idleSince.reset();
        return true;
    }
    // Real time is used on purpose, since the session's clock stands still unless a step moves it.
    // With the default limit, an idle spell first noted at 0 s stalls at the first repeated call
    // from 60 s on; a call with `again` false starts the count anew.
    auto now = std::chrono::steady_clock::now();
    if (!again || !m_idleSince) {
        m_idleSince = now;
    } else if (now - *m_idleSince >= m_stallAfter) {
        Stall();
    }
    return false;
}

void UiScript::OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int answer)> end) {
    m_boxes.push_back(Box{box, std::move(end)});
}

// Unlike UiTestSession::Pump, this keeps a quit message in m_quit and m_quitCode so that Run can
// end its loop first and pass it on afterwards. Once m_quit is set, further messages stay in the
// queue.
void UiScript::Drain() {
    MSG message;
    while (!m_quit && PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            m_quit = true;
            m_quitCode = static_cast<int>(message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// `body` runs before the loop below, so a modal loop opened there takes steps through OnLoopIdle,
// and whatever it leaves is played here. A quit message ends the run early with the remaining
// steps still counted by StepsLeft.
void UiScript::Run(std::function<void()> body) {
    UiDriver* previous = SetUiDriver(this);
    m_quit = false;
    if (body) {
        body();
    }
    {
        UiLoopScope loop(u"UiScript::Run");
        for (;;) {
            // Each round handles messages before it takes a step, so the input of one step has
            // been dispatched before the next begins. The last step's input is handled here too,
            // before the empty queue of steps ends the loop.
            Drain();
            if (m_steps.empty() || m_quit) {
                break;
            }
            if (!RunStep()) {
                // The wait is limited to 50 ms because a step's condition can become true without
                // a message arriving, and then has to be asked again.
                MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            }
        }
        Drain();
    }
    SetUiDriver(previous);
    if (m_quit) {
        PostQuitMessage(m_quitCode); // for the caller's own loop
    }
}

} // namespace Velmora
