// The script itself: steps fed to nested loops, the clock, announced boxes answered or clicked, and a
// stalled loop ending its process instead of hanging.
#include "DriverTest.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"

#include <string>

using namespace Velmora;
using UiTest::Log;

namespace {

// Tests that a UiScript runs its queued steps from whichever message loop is idle: a box's own
// loop, a loop written in the test, or that of Run once its body has returned. A test queues the
// steps first, then Run starts the body that blocks, and the steps report through captured locals
// checked afterwards. TestBox publishes itself through a static pointer while it runs, so steps
// and the button's window procedure can reach a box that did not exist when the script was
// written.
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr UINT kYesNoStyle = 0x0004; // as a box's style of a yes and a no button
constexpr char16_t kButtonClass[] = u"ScriptTestButton";

// A box of the test's own: a window with a Yes button, its own loop, announced to the driver.
class TestBox {
public:
    // Holds one box at a time: Run sets it and clears it to null, so a box run inside another
    // would leave the outer one unreachable.
    static TestBox*& Current() {
        static TestBox* current = nullptr;
        return current;
    }

    int Run(const std::u16string& text) {
        Current() = this;
        m_window = CreateWindowExW(0, UiTest::LoggingClass(), u"Question", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                   200, 200, 240, 120, HWND(), HMENU(), nullptr, nullptr);
        // For a child window the menu argument is its control id. ButtonProcedure reads it back as
        // the answer, so a click here ends the box with 6.
        m_button = CreateWindowExW(0, kButtonClass, u"Yes", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, m_window,
                                   HMENU(kYes), nullptr, nullptr);
        // The callback captures this, so it must not be called once the box is gone; the tests use
        // a temporary that dies right after Run.
        AnnounceBox(UiBoxInfo{m_window, u"TestBox", text, u"Question", kYesNoStyle},
                    [this](int answer) { End(answer); });
        {
            UiLoopScope loop(u"test box");
            MSG message;
            // m_done is tested before waiting, so an answer already given ends the loop at once. A
            // WM_QUIT ends it too, leaving the answer 0.
            while (!m_done && GetMessageW(&message, HWND(), 0, 0)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        DestroyWindow(m_window);
        Current() = nullptr;
        return m_answer;
    }
    // Both ways of ending meet here, the announced callback and the button. Setting m_done alone
    // would not return a GetMessageW that is already waiting, hence the posted message.
    void End(int answer) {
        m_answer = answer;
        m_done = true;
        PostMessageW(m_window, WM_NULL, 0, 0); // wakes the loop
    }
    HWND Button() const { return m_button; }

private:
    HWND m_window;
    HWND m_button;
    // Not reset by Run, so a TestBox serves for one run only.
    bool m_done = false;
    int m_answer = 0;
};

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP && TestBox::Current()) {
        TestBox::Current()->End(static_cast<int>(GetWindowLongPtrW(window, GWLP_ID)));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ScriptTest : public UiTest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Static, so the class is registered once per process and later tests reuse the result. A
        // failed assertion here keeps the test body from running.
        static bool registered = UiTest::RegisterTestClass(kButtonClass, ButtonProcedure, HBRUSH());
        ASSERT_TRUE(registered);
    }
};

// The box has no button for kNo, so an answer of 7 can come only through the announced callback.
TEST_F(ScriptTest, AnAnnouncedBoxEndsWithTheScriptedAnswer) {
    UiBoxInfo seen{};
    std::vector<std::u16string> loops;
    int answer = 0;
    UiScript script(m_session);
    script
        .AnswerBox(kNo,
                   [&](const UiBoxInfo& box) {
                       seen = box;
                       loops = CurrentUiLoops();
                   })
        .Run([&] { answer = TestBox().Run(u"Eject the disc?"); });
    EXPECT_EQ(answer, kNo);
    EXPECT_EQ(seen.kind, u"TestBox");
    EXPECT_EQ(seen.text, u"Eject the disc?");
    EXPECT_EQ(seen.caption, u"Question");
    EXPECT_EQ(seen.style, kYesNoStyle);
    EXPECT_TRUE(seen.window);
    EXPECT_EQ(loops, (std::vector<std::u16string>{u"test box"})) << "the box's own loop ran the step";
    EXPECT_EQ(script.StepsLeft(), 0u);
}

TEST_F(ScriptTest, AStepCanClickAWindowFoundWhenItRuns) {
    int answer = 0;
    bool snapped = false;
    UiScript script(m_session);
    // Looked up when called, because no box exists while the steps are being queued.
    auto button = [] { return TestBox::Current() ? TestBox::Current()->Button() : HWND(); };
    script
        .Call([&] {
            snapped =
                !m_session.Snapshot(GetParent(TestBox::Current()->Button()), u"script-test-box.png").empty();
        })
        .Click(UiTarget(button), 5, 5)
        .Run([&] { answer = TestBox().Run(u"Play it?"); });
    EXPECT_EQ(answer, kYes);
    EXPECT_TRUE(snapped);
}

TEST_F(ScriptTest, StepsGoToTheLoopThatIsIdleNestedOrNot) {
    HWND window = Top(100, 100, 200, 100);
    Settle();
    std::vector<std::vector<std::u16string>> seen;
    bool inner = true;
    UiScript script(m_session);
    script.Call([&] { seen.push_back(CurrentUiLoops()); })
        .Call([&] {
            // Clearing the flag and waking the loop lets the body return, so the third step runs
            // in Run's own loop: first "nested" is seen, then "UiScript::Run".
            inner = false;
            PostMessageW(window, WM_NULL, 0, 0);
        })
        .Call([&] { seen.push_back(CurrentUiLoops()); })
        .Run([&] {
            UiLoopScope loop(u"nested");
            MSG message;
            while (inner && GetMessageW(&message, HWND(), 0, 0)) {
                DispatchMessageW(&message);
            }
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::u16string>{u"nested"}));
    EXPECT_EQ(seen[1], (std::vector<std::u16string>{u"UiScript::Run"}));
}

TEST_F(ScriptTest, TheClockMovesOnlyWhenTheScriptSays) {
    HWND window = Top(100, 100, 200, 100);
    Settle();
    SetTimer(window, 7, 100, nullptr);
    // Starts at a value the test rejects, so a step that never ran cannot pass for a count of 0.
    size_t early = 99;
    UiScript script(m_session);
    // The timer is due at 100 ms: after 99 no WM_TIMER may be logged, and after 99 + 1 exactly
    // one.
    script.Advance(99)
        .Call([&] { early = Log().Messages(window, {WM_TIMER}).size(); })
        .Advance(1)
        .Call([] { UiTestSession::Pump(); })
        .Run();
    EXPECT_EQ(early, 0u);
    std::vector<UiTest::Logged> timers = Of(window, {WM_TIMER});
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].wParam, 7u);
    KillTimer(window, 7);
}

TEST_F(ScriptTest, RunStopsAtAQuitAndLeavesItForTheCallersLoop) {
    UiScript script(m_session);
    script.Call([] { PostQuitMessage(3); }).Call([] {}).Run();
    EXPECT_EQ(script.StepsLeft(), 1u);
    MSG message{};
    // Taking the quit out of the queue also keeps it from ending a later loop on this thread.
    ASSERT_TRUE(PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(ScriptTest, AStalledLoopEndsItsProcessInsteadOfHanging) {
    // This style runs the test binary again for the child instead of carrying on from a bare fork,
    // which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto stall = [this] {
        UiScript script(m_session);
        // No box is ever announced, so the AnswerBox step stays pending while the loop waits. The
        // expected text counts that one step and names its answer, kYes, as 6.
        script.StallAfter(std::chrono::milliseconds(200)).AnswerBox(kYes).Run([] {
            UiLoopScope loop(u"waiting dialog");
            MSG message;
            while (GetMessageW(&message, HWND(), 0, 0)) {
                DispatchMessageW(&message);
            }
        });
    };
    EXPECT_EXIT(stall(), testing::ExitedWithCode(70),
                "UiScript: stalled\n  in loop: waiting dialog\n  1 steps left, the next: AnswerBox 6");
}

} // namespace
