// MessageBoxW: its buttons' answers to Escape and to a scripted answer, what it announces, and its
// refusal off the UI thread.
#include "ControlsTest.h"

#include "CommonControls/MessageBox.h"
#include "UiRuntime/Input.h"

#include <future>
#include <thread>

using namespace Velmora;

namespace {

class MessageBoxTest : public ControlsTest::ControlsFixture {};

TEST_F(MessageBoxTest, EscapeFollowsTheButtonsAndAScriptedAnswerEndsEachBox) {
    struct Case {
        UINT type;
        int escapeAnswer; // 0: Escape leaves the box up
        int scripted;
    };
    // Yes/No and Abort/Retry/Ignore have no Cancel button, so Escape has nothing to press and 0
    // stands for "still up". A lone OK button takes Escape as its own answer, hence IDOK in both
    // columns of that row.
    const Case cases[] = {{MB_YESNO, 0, IDNO},
                          {MB_OKCANCEL, IDCANCEL, IDOK},
                          {MB_OK, IDOK, IDOK},
                          {MB_YESNOCANCEL, IDCANCEL, IDYES},
                          {MB_ABORTRETRYIGNORE, 0, IDRETRY}};
    // Visible and enabled from the start, so that a box disabling its owner and enabling it again
    // can be seen from outside.
    HWND owner = CreateWindowExW(0, WC_STATICW, u"Owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, HWND(),
                                 HMENU(), nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Escape first.
        UiScript escape(m_session);
        int answer = -1;
        bool stillUp = false;
        escape.Key(VK_ESCAPE);
        // A box that ignores Escape would keep MessageBoxW from returning. The scripted answer
        // ends it, and its callback notes that the box was still visible after the key.
        if (c.escapeAnswer == 0) {
            escape.AnswerBox(c.scripted,
                             [&](const UiBoxInfo& box) { stillUp = IsWindowVisible(box.window) != FALSE; });
        }
        escape.Run([&] { answer = MessageBoxW(owner, u"Eject the disc?", u"Reelcraft", c.type); });
        EXPECT_EQ(answer, c.escapeAnswer == 0 ? c.scripted : c.escapeAnswer);
        if (c.escapeAnswer == 0) {
            EXPECT_TRUE(stillUp);
        }
        EXPECT_TRUE(IsWindowEnabled(owner));
        // A scripted answer, and what the box announced.
        UiScript scripted(m_session);
        UiBoxInfo seen{};
        // Starts as TRUE so that the check for a disabled owner below can pass only if the
        // callback really ran while the box was up.
        BOOL ownerEnabled = TRUE;
        scripted
            .AnswerBox(c.scripted,
                       [&](const UiBoxInfo& box) {
                           seen = box;
                           ownerEnabled = IsWindowEnabled(owner);
                       })
            .Run([&] {
                answer = MessageBoxW(owner, u"Eject the disc?", u"Reelcraft", c.type | MB_ICONQUESTION);
            });
        EXPECT_EQ(answer, c.scripted);
        EXPECT_EQ(seen.kind, u"MessageBox");
        EXPECT_EQ(seen.text, u"Eject the disc?");
        EXPECT_EQ(seen.caption, u"Reelcraft");
        EXPECT_EQ(seen.style, c.type | MB_ICONQUESTION);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    DestroyWindow(owner);
}

TEST_F(MessageBoxTest, TheDefaultButtonHasTheFocusAndEnterPressesIt) {
    UiScript script(m_session);
    int answer = -1;
    script.Key(VK_RETURN).Run([&] {
        // The second of Yes, No and Cancel is No, so Enter must give IDNO; without MB_DEFBUTTON2
        // it would press Yes.
        answer = MessageBoxW(HWND(), u"Save the changes?", u"Reelcraft", MB_YESNOCANCEL | MB_DEFBUTTON2);
    });
    EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxTest, ABoxAskedForOffTheUiThreadIsRefusedWithoutWaiting) {
    // The async policy forces a real second thread. With a deferred policy the lambda would run
    // inside get() on this very thread and prove nothing.
    std::future<int> answer = std::async(
        std::launch::async, [] { return MessageBoxW(HWND(), u"From a worker", u"Reelcraft", MB_OK); });
    // The UI thread does not pump meanwhile: a box that waited for it would never come back.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Zero is MessageBoxW's failure value; no button has that identifier.
    EXPECT_EQ(answer.get(), 0);
}

} // namespace
