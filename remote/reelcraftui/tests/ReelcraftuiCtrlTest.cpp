// The control's window on the headless runtime: only "Initializing..." before the client is ready,
// the screens and the message box after, the remote's keys and a pointer click moving between them,
// and the snapshots of each screen (kept with $VELMORA_KEEP_SNAPSHOTS).
#include "reelcraftui/ReelcraftuiCtrl.h"

#include "ProgramList.h"
#include "Screens.h"

#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

class CtrlApp : public CWinApp {
public:
    CtrlApp() : CWinApp(u"Reelcraftui Test") {}
};

bool Shown(CReelcraftuiCtrl& ctrl, Child child) {
    CWnd* window = ctrl.ChildWindow(static_cast<int>(child));
    return window && IsWindowVisible(window->m_hWnd);
}

void Snap(UiTestSession& session, CReelcraftuiCtrl& ctrl, const char16_t* name) {
    RedrawWindow(ctrl.m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(session.Snapshot(ctrl.m_hWnd, name).empty());
}

void Press(CReelcraftuiCtrl& ctrl, int key) {
    ctrl.KeyDown(static_cast<short>(key));
    ctrl.KeyUp(static_cast<short>(key));
    UiTestSession::Pump();
}

TEST(ReelcraftuiCtrlTest, ScreensKeysMessageAndSnapshots) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    CtrlApp app;
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), u"page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 450, HWND(),
                              HMENU()));
    CReelcraftuiCtrl ctrl([]() -> IBuildHost* { return nullptr; }); // no client: the test calls the set-up
    ASSERT_TRUE(ctrl.Create(&page, CRect(0, 0, 800, 450), 1));
    for (int i = 0; i < 9; ++i) {
        const std::u16string t = u"Evening news " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        ctrl.Programs().AddItem(u"/rec/" + t, t, u"Part " + std::u16string(1, static_cast<char16_t>(u'1' + i)) + (i % 2 ? u"" : u" of the season's longest special"),
                                u"The day's stories.", u"4", u"News", 1000000000 + i * 86400,
                                1000003600 + i * 86400, 1500000000ull + i * 100000000ull, 3600);
    }

    // Before ready: "Initializing..." only, and the keys do nothing.
    EXPECT_TRUE(Shown(ctrl, Child::Initialize));
    EXPECT_FALSE(Shown(ctrl, Child::SortByDate));
    Press(ctrl, kVkReturn);
    EXPECT_FALSE(ctrl.IsReady());

    ctrl.OnBuildHostReady();
    UiTestSession::Pump();
    EXPECT_FALSE(Shown(ctrl, Child::Initialize));
    EXPECT_TRUE(Shown(ctrl, Child::SortByDate));
    EXPECT_TRUE(Shown(ctrl, Child::ProgramList));
    EXPECT_FALSE(Shown(ctrl, Child::Configuration));
    const CRect place = [&] {
        CRect r;
        ctrl.ChildWindow(static_cast<int>(Child::SortByName))->GetWindowRect(&r);
        return r;
    }();
    EXPECT_EQ(place, CRect(800 * 47 / 1000, 450 * 288 / 1000, 800 * 47 / 1000 + 200, 450 * 288 / 1000 + 26));
    // Rows 1 and 3 ticked by the pointer, counted by date the older first.
    for (int row : {1, 3}) {
        CWnd* panel = ctrl.ChildWindow(static_cast<int>(Child::ProgramList));
        CWnd* rowWindow = panel->GetDlgItem(100 + static_cast<int>(Child::ProgramList) * 16 + row + 1);
        ASSERT_NE(rowWindow, nullptr);
        SendMessageW(rowWindow->m_hWnd, WM_LBUTTONDOWN, 1, 0x00050005);
        SendMessageW(rowWindow->m_hWnd, WM_LBUTTONUP, 0, 0x00050005);
    }
    uint64_t size = 0;
    int64_t duration = 0;
    EXPECT_EQ(ctrl.Programs().CountSelection(size, duration), 2);
    ProgramItem first;
    ASSERT_TRUE(ctrl.Programs().GetSelected(0, first));
    EXPECT_EQ(first.title, u"Evening news F");
    Press(ctrl, kVkLeft); // from the list back to Sort by date, then Down to Sort by name
    Press(ctrl, kVkDown);
    Snap(session, ctrl, u"reelcraftui-main");

    // The pointer on Option focuses it; Enter: the menu settings.
    SendMessageW(ctrl.ChildWindow(static_cast<int>(Child::Option))->m_hWnd, WM_MOUSEMOVE, 0, 0x00050005);
    Press(ctrl, kVkBrowserBack);
    EXPECT_EQ(ctrl.Screen(), 0);
    Press(ctrl, kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 1);
    EXPECT_TRUE(Shown(ctrl, Child::Preview));
    EXPECT_FALSE(Shown(ctrl, Child::ProgramList));
    Snap(session, ctrl, u"reelcraftui-menu");

    // Configuration, focused first: the system settings.
    Press(ctrl, kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 2);
    EXPECT_TRUE(Shown(ctrl, Child::DriveName));
    Snap(session, ctrl, u"reelcraftui-system");

    // A pointer click on "Back to Main".
    const HWND back = ctrl.ChildWindow(static_cast<int>(Child::BackToMain))->m_hWnd;
    SendMessageW(back, WM_LBUTTONDOWN, 1, 0x00050005);
    SendMessageW(back, WM_LBUTTONUP, 0, 0x00050005);
    EXPECT_EQ(ctrl.Screen(), 0);

    // Three buttons: Right twice reaches Cancel, whose Enter closes the box.
    ctrl.ShowMessage(u"5Do you want to cancel the DVD writing process?", 2, u"7Yes", u"7Cancel", u"7No");
    UiTestSession::Pump();
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Message));
    EXPECT_TRUE(Shown(ctrl, Child::Ok) && Shown(ctrl, Child::Ok2) && Shown(ctrl, Child::Cancel));
    EXPECT_FALSE(Shown(ctrl, Child::SortByDate)); // the main screen's children give way to the box
    CRect ok2;
    ctrl.ChildWindow(static_cast<int>(Child::Ok2))->GetWindowRect(&ok2);
    const MessageGeometry box = PlaceMessage(800, 450, 2);
    EXPECT_EQ(ok2.left, box.buttons[1].second);
    EXPECT_EQ(ok2.top, box.buttonTop);
    Press(ctrl, kVkUp); // one of three: back on OK
    Press(ctrl, kVkRight);
    Press(ctrl, kVkRight);
    Snap(session, ctrl, u"reelcraftui-message3");
    Press(ctrl, kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 0);
    EXPECT_FALSE(Shown(ctrl, Child::Ok));
    EXPECT_TRUE(Shown(ctrl, Child::SortByDate));

    ctrl.Unload();
    EXPECT_TRUE(ctrl.IsUnloaded());
    ctrl.DestroyWindow();
    page.DestroyWindow();
}

} // namespace
} // namespace Velmora
