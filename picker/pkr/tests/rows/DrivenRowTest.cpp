// The rows' parts that run on the window system, on the scripted driver: the audio choice's drop-down
// list chosen by keys, and the auto-scroller's timer while a drag is held left of a window.
#include "RowFixture.h"

#include "browser/PKRDrawingHelpers.h"
#include "sources/PKRContentsManager.h"

#include "CommonControls/ScrollBars.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

namespace Velmora::PkrRowsTest {
namespace {

// Counts the scroll messages it is sent.
std::vector<std::pair<UINT, WPARAM>>& Scrolls() {
    static std::vector<std::pair<UINT, WPARAM>> scrolls;
    return scrolls;
}

LRESULT ScrollCounter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        Scrolls().emplace_back(message, wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A shown top-level window of the class `name` (one procedure per class).
HWND MakeWindow(const char16_t* name, WNDPROC procedure, int x, int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, name, u"", WS_POPUP | WS_VISIBLE, x, 100, width, height, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

TEST_F(RowsTest, TheAudioChoicesListIsChosenByKeysAndKeptForTheTitle) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HWND owner = MakeWindow(u"PkrAudioChoiceOwner", &DefWindowProcW, 100, 500, 100);
    ASSERT_TRUE(owner);
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::ContentsUrl, u"vob:///D:/02_0000");
        p.SetString(11224, u"2");
        const std::vector<std::u16string> codec = {u"261", u"256"}, rate = {u"48000", u"48000"};
        p.SetStringList(108, &codec);
        p.SetStringList(114, &rate);
    });
    std::unique_ptr<PKRViewRow> row(factory.CreateRow(title));
    row->SetNotifyWindow(owner);
    PKRRowComboBox* combo = static_cast<PKRTitleRow*>(row.get())->AudioBox();
    ASSERT_EQ(combo->Entries().size(), 2u);
    combo->SetRect(100, 26, 300, 20);
    UiScript script(session);
    script.Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
    int hit = 0;
    script.Run([&] { hit = combo->HitTest(POINT{150, 30}, 1); });
    EXPECT_EQ(hit, 1);
    EXPECT_FALSE(combo->IsOpen()) << "the list closes with the choice";
    EXPECT_EQ(combo->GetSelected(), 1) << "the second entry";
    int32_t kept = -1;
    EXPECT_TRUE(PKRContentsManager::GetInstance()->GetDatabaseForUrl(&kept, u"vob:///D:/02_0000"));
    EXPECT_EQ(kept, 1) << "index 1 is kept for the title's URL";
    PKRContentsManager::ReleaseInstance();
    DestroyWindow(owner);
}

TEST_F(RowsTest, TheAutoScrollerScrollsWhileTheButtonIsHeldBeyondTheEdge) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    Scrolls().clear();
    HWND window = MakeWindow(u"PkrScrolledWindow", &ScrollCounter, 300, 200, 100);
    ASSERT_TRUE(window);
    PKRAutoScroller scroller;
    scroller.SetTarget(window);
    size_t atFirstTick = 0;
    UiScript script(session);
    // Each step of the clock is followed by one that lets the loop deliver the timer it ends.
    auto tick = [&](uint64_t milliseconds) -> UiScript& { return script.Advance(milliseconds).Call([] {}); };
    script.Press(window, 50, 50).MoveTo(window, -120, 50).Call([&] { scroller.Start(135, 0); });
    tick(60).Call([&] { atFirstTick = Scrolls().size(); });
    tick(20);
    tick(20);
    script.Release(window, -120, 50);
    tick(20);
    tick(100);
    script.Run();
    EXPECT_EQ(atFirstTick, 1u) << "the first tick after 60 ms";
    ASSERT_EQ(Scrolls().size(), 3u) << "then every 20 ms 120 pixels out, until the button is up";
    for (const auto& [message, code] : Scrolls()) {
        EXPECT_EQ(message, static_cast<UINT>(WM_HSCROLL));
        EXPECT_EQ(code, static_cast<WPARAM>(SB_LINELEFT));
    }
    EXPECT_FALSE(scroller.IsRunning());
    DestroyWindow(window);
}

} // namespace
} // namespace Velmora::PkrRowsTest
