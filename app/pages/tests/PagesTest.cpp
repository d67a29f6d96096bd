// The page panel base and the top page: entry and leave with the message window and one gauge
// timer, core results turned into flags and messages, class names, and the spin lock guard.
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"

#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "QelThread/QelObservable.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "Utility/LCommandResult.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace Velmora {
namespace {

constexpr const char* kPagesScene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300" fill="#202830">
    <Scene name="TopPage">
      <Item name="TopPagePanel" class="RlqUxMainTopPagePanel" rect="0,0,400,300">
        <Item name="TopPage_Info1_Icon" class="CUxItemPlain" rect="10,10,30,30" fill="#e0a030"/>
      </Item>
    </Scene>
    <Scene name="Other"/>
  </Window>
</Stage>
)";

class PagesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Pages host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                    HMENU()));
        RegisterPageClasses();
        const std::string path = TestSupport::MakeScratchFolder("pages") + "/App.xml";
        TestSupport::WriteFileBytes(path, kPagesScene);
        ASSERT_TRUE(m_stage.Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_panel = dynamic_cast<RlqUxMainTopPagePanel*>(
            m_stage.SearchItem(u"TopPagePanel", u"RlqUxMainTopPagePanel"));
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMainTopPagePanel", {});
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }

    UiTestSession m_session;
    CWnd m_host;
    CUxStageCustom m_stage;
    RlqUxMainTopPagePanel* m_panel = nullptr;
};

TEST_F(PagesTest, TopPageIsEnteredWithItsSceneAndKeepsOneGaugeTimer) {
    EXPECT_EQ(m_stage.GetViewSceneChanger()->FindPanel(u"TopPage"), m_panel);
    EXPECT_FALSE(m_panel->HasPanelWindow());
    UiScript script(m_session);
    script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"TopPage"); }).Run();
    EXPECT_TRUE(m_panel->HasPanelWindow());
    EXPECT_EQ(m_panel->GetPageEnteredCount(), 1); // 1542 handled on the page's window
    const UINT timer = m_panel->GetGaugeTimer();
    EXPECT_NE(timer, 0u);
    EXPECT_EQ(m_stage.GetCurrentPanel(), m_panel);

    // Re-entering makes the window again and exactly one timer.
    UiScript again(m_session);
    again.Call([this] { EXPECT_TRUE(m_panel->ReenterPage()); }).Run();
    EXPECT_EQ(m_panel->GetPageEnteredCount(), 2);
    EXPECT_NE(m_panel->GetGaugeTimer(), 0u);

    UiScript away(m_session);
    away.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"Other"); }).Run();
    EXPECT_FALSE(m_panel->HasPanelWindow());
    EXPECT_EQ(m_panel->GetGaugeTimer(), 0u);
    EXPECT_FALSE(m_panel->LeavePage()); // nothing left to leave
}

TEST_F(PagesTest, CoreResultsSetFlagsAndPostTheirMessages) {
    QelObservable observable;
    LCommandResult save(static_cast<LCommandId>(9003));
    save.SetResult(COMMAND_RESULT_COMPLETED);
    m_panel->SetSaving(1);
    m_panel->update(observable, &save); // no window: ignored
    EXPECT_EQ(m_panel->IsSaving(), 1);

    UiScript script(m_session);
    script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"TopPage"); }).Run();
    std::thread core([&] { m_panel->update(observable, &save); });
    core.join();
    EXPECT_EQ(m_panel->IsSaving(), 0);

    m_stage.busy = true;
    LCommandResult renewed(static_cast<LCommandId>(9001));
    m_panel->update(observable, &renewed);
    EXPECT_FALSE(m_stage.busy);

    LCommandResult failed(static_cast<LCommandId>(77));
    failed.SetResult(COMMAND_RESULT_FAILED);
    failed.SetError(static_cast<ERROR_CODE>(413001));
    m_panel->reportFailures = 0;
    m_panel->update(observable, &failed);
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, m_panel->GetPanelWindow()->m_hWnd, Reelcraft::WM_CORE_ERROR,
                              Reelcraft::WM_CORE_ERROR, PM_NOREMOVE));
    m_panel->reportFailures = 1;
    m_panel->update(observable, &failed);
    ASSERT_TRUE(PeekMessageW(&message, m_panel->GetPanelWindow()->m_hWnd, Reelcraft::WM_CORE_ERROR,
                             Reelcraft::WM_CORE_ERROR, PM_REMOVE));
    EXPECT_EQ(message.wParam, 413001u);
}

TEST_F(PagesTest, ClassNamesEndWithThePanelsOwn) {
    std::vector<CString> names;
    m_panel->GetClassNames(names);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], CString(u"RlqUxMainPanel"));
    EXPECT_EQ(names.back(), CString(u"RlqUxMainTopPagePanel"));
    EXPECT_TRUE(m_panel->ExistClassName(u"RlqUxMainPanel"));
    EXPECT_TRUE(m_panel->ExistClassName(u"RlqUxMainTopPagePanel"));
    EXPECT_FALSE(m_panel->ExistClassName(u"rlquxmainpanel"));
    EXPECT_EQ(m_panel->GetSceneName(), CString(u"TopPage"));
    EXPECT_EQ(m_panel->GetMenuBarWindow(), nullptr);
}

TEST(SpinLockGuardTest, TwoThreadsNeverHoldTheLockTogether) {
    volatile int32_t lock = 0;
    int inside = 0;
    int most = 0;
    int total = 0;
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            SpinLockGuard guard(&lock);
            most = std::max(most, ++inside);
            ++total;
            --inside;
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(most, 1);
    EXPECT_EQ(total, 400);
    EXPECT_EQ(lock, 0);
}

} // namespace
} // namespace Velmora
