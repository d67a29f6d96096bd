// The shell: the class table and the factory, scene changes, the title, teardown, the AutoPlay
// canceller and the splash window, on the scripted driver.
#include "ReelcraftShell/QueryCancelAutoPlay.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/SplashWnd.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "FakeDiscFlowKeeper.h"

#include "COM/RunningObjectTable.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::FakeCoreLog;
using ShellTesting::FakeDiscFlowKeeper;

// A page panel that reports a given scene name and writes down when it is entered and left.
class ShellTestPanel : public CUxItemPlain, public CUxPagePanel {
public:
    // The panel keeps a reference to the log, not a copy, so the vector must outlive each panel.
    // The tests hold their stage as a local, which is gone before the fixture that owns the log.
    ShellTestPanel(CString scene, std::vector<std::string>& log) : m_scene(std::move(scene)), m_log(log) {}
    bool EnterPage() override {
        // Entries have the form "enter BurnDVDPage", in call order; the tests compare the whole
        // list, so an extra or missing call fails them as well.
        m_log.push_back("enter " + Os::Utf16ToUtf8(m_scene.GetString()));
        return true;
    }
    bool LeavePage() override {
        m_log.push_back("leave " + Os::Utf16ToUtf8(m_scene.GetString()));
        return true;
    }
    // The scene changer files panels under this name. Two of the classes registered below both
    // answer "TopPage", which sets up the duplicate case.
    CString GetSceneName() override { return m_scene; }
    CWnd* GetMenuBarWindow() override { return nullptr; }
    CWnd* GetPanelWindow() override { return nullptr; }

private:
    CString m_scene;
    std::vector<std::string>& m_log;
};

// Each item is here for one case: "Top" spells its class in mixed case, "SecondTop" is a second
// panel for the same scene, "NoMaker" has a class from the table with no maker registered, and
// "Stranger" has a class outside the table. The two movie scenes are empty, so a change to them
// succeeds without a panel to enter. The project title sits in the second window, outside the
// scenes.
constexpr const char* kShellScene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,260" anchor="left,top,right,bottom" fill="#202830">
    <Scene name="TopPage">
      <Item name="Top" class="rlquxMAINtoppagepanel" rect="0,0,400,260"/>
      <Item name="SecondTop" class="RlqUxMainHDVProjectPanel" rect="0,0,10,10"/>
      <Item name="Plain" class="CUxItemButton" rect="10,10,50,30"/>
      <Item name="NoMaker" class="RlqUxThemeListView" rect="10,40,50,60"/>
      <Item name="Stranger" class="NoSuchClass" rect="10,70,50,90"/>
    </Scene>
    <Scene name="BurnDVDPage">
      <Item name="Burn" class="RlqUxBurnDVDPanel" rect="0,0,400,260"/>
    </Scene>
    <Scene name="MovieCapturePage"/>
    <Scene name="MovieEditPage"/>
  </Window>
  <Window kind="1" rect="0,260,400,300" anchor="left,bottom,right" fill="#0a1623">
    <Item name="TitleBarProjectName" class="CUxItemTextBox" rect="10,8,390,32" text="" color="#d0d8e0"/>
  </Window>
</Stage>
)";

// The session is declared first, so it is built before the host window and the log and destroyed
// after them.
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                    HWND(), HMENU()));
        // The makers are held by the factory's static registration, not by this object, and they
        // capture this fixture to reach its log. TearDown must therefore take them out again.
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMainTopPagePanel", [this] {
            return static_cast<CUxItem*>(new ShellTestPanel(u"TopPage", m_log));
        });
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMainHDVProjectPanel", [this] {
            return static_cast<CUxItem*>(new ShellTestPanel(u"TopPage", m_log));
        });
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxBurnDVDPanel", [this] {
            return static_cast<CUxItem*>(new ShellTestPanel(u"BurnDVDPage", m_log));
        });
    }
    void TearDown() override {
        // An empty function replaces each maker. Without this the factory would keep lambdas
        // pointing at a destroyed fixture, since each test gets a new one. The list must name the
        // same classes as SetUp.
        for (const char16_t* name :
             {u"RlqUxMainTopPagePanel", u"RlqUxMainHDVProjectPanel", u"RlqUxBurnDVDPanel"}) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Builds a stage from the scene above. With no core given, the stage keeps its own facade
    // maker; with one, the fake reports to that log, which must outlive the stage, so the tests
    // declare it first. Passing false for finishes makes a core that never says it can finish. A
    // failed Create is reported, but the stage is still returned.
    std::unique_ptr<CUxStageCustom> OpenStage(FakeCoreLog* core = nullptr, bool finishes = true) {
        const std::string path = TestSupport::MakeScratchFolder("shell") + "/App.xml";
        TestSupport::WriteFileBytes(path, kShellScene);
        auto stage = std::make_unique<CUxStageCustom>();
        if (core) {
            // The pointer and the flag are captured by value because the stage holds on to the
            // maker after this function has returned.
            stage->SetFacadeMaker([core, finishes] {
                auto* fake = new FakeDiscFlowKeeper(*core);
                fake->canFinish = finishes;
                return static_cast<ILDiscFlowKeeper*>(fake);
            });
        }
        EXPECT_TRUE(stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        return stage;
    }

    UiTestSession m_session;
    CWnd m_host;
    std::vector<std::string> m_log;
};

TEST_F(ShellTest, ClassTableHoldsTheProgramsNamesInOrder) {
    const auto& table = CUxClassFactoryCustom::GetClassTable();
    // A fatal check, because the rows below index the table directly and the highest index used,
    // 28, needs all 29 entries.
    ASSERT_EQ(table.size(), 29u);
    const struct {
        size_t index;
        const char16_t* name;
    } cases[] = {{0, u"RlqUxMenuBar"},
                 {1, u"RlqUxMainTopPagePanel"},
                 {8, u"RlqUxBurnDVDPanel"},
                 {10, u"RlqUxDndTargetButton"},
                 {11, u"RlqUxDnDListView"},
                 {21, u"RlqUxMouseCheckItem"},
                 {26, u"RlqUxItemTextBoxWithClearFont"},
                 {28, u"RlqUxGreatMenuOpeningSelectListViewElement"}};
    for (const auto& c : cases) {
        // Both sides become strings so that the text is compared and not the addresses of two
        // literals.
        EXPECT_EQ(std::u16string(table[c.index]), std::u16string(c.name)) << c.index;
    }
    // Only names in the class table can be given a maker; this one belongs to the library, so
    // registering it is refused.
    EXPECT_FALSE(CUxClassFactoryCustom::RegisterItemClass(u"CUxItemButton", [] { return nullptr; }));
}

TEST_F(ShellTest, FactoryMatchesAnyCaseAndKeepsTheFirstPanelOfAScene) {
    auto stage = OpenStage();
    // The library's own class first; table names without a maker and other names make nothing.
    EXPECT_NE(stage->SearchItem(u"Plain", u"CUxItemButton"), nullptr);
    EXPECT_EQ(stage->SearchItem(u"NoMaker", nullptr), nullptr);
    EXPECT_EQ(stage->SearchItem(u"Stranger", nullptr), nullptr);
    CItem* top = stage->SearchItem(u"Top", nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(stage->GetViewSceneChanger(), nullptr);
    // "Top" and "SecondTop" both report "TopPage", so this would fail if the later panel replaced
    // the earlier one. The item and page interfaces are separate bases of the test panel, hence
    // the dynamic_cast from one to the other.
    EXPECT_EQ(stage->GetViewSceneChanger()->FindPanel(u"TopPage"), dynamic_cast<CUxPagePanel*>(top));
    // The names come out sorted, not in the order of the scene text, where TopPage is first. The
    // movie scenes are missing because no panel reports them.
    EXPECT_EQ(stage->GetViewSceneChanger()->GetSceneNames(),
              (std::vector<CString>{u"BurnDVDPage", u"TopPage"}));
}

TEST_F(ShellTest, SceneChangeCommandsEnterTheirPagesAndTheCurrentPanelFollows) {
    auto stage = OpenStage();
    CUxSceneChanger* changer = stage->GetSceneChanger();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(stage->GetCurrentPanel(), nullptr); // no scene yet
    // The rows run in order on one stage and build on each other: the second leaves the page the
    // first entered, and "Help" expects the scene the third row left behind, even though its
    // capture flag differs.
    const struct {
        const char16_t* parameter;
        bool showsCapture;
        const char16_t* scene;
        bool hasPanel;
    } cases[] = {
        {u"GoToBurnDVD", true, u"BurnDVDPage", true},
        {u"gotomovietab", true, u"MovieCapturePage", false},
        {u"GoToMovieTab", false, u"MovieEditPage", false},
        {u"Help", true, u"MovieEditPage", false}, // no scene change
    };
    for (const auto& c : cases) {
        // The flag decides where the movie tab leads: true gives MovieCapturePage, false
        // MovieEditPage. It is read while the command is handled, so it has to be set first.
        stage->movieTabShowsCapture = c.showsCapture;
        stage->OnCommand(CUxCommand(u"TopPage", u"scenechange", c.parameter, u"", 0));
        EXPECT_EQ(changer->GetCurrentScene(), CString(c.scene)) << Os::Utf16ToUtf8(c.parameter);
        EXPECT_EQ(stage->GetCurrentPanel() != nullptr, c.hasPanel) << Os::Utf16ToUtf8(c.parameter);
    }
    // Four commands give just two entries, since BurnDVDPage is the one visited scene that has a
    // panel. Moving between the movie scenes calls no page method.
    EXPECT_EQ(m_log, (std::vector<std::string>{"enter BurnDVDPage", "leave BurnDVDPage"}));
}

TEST_F(ShellTest, ProjectTitleIsDashedUnlessEmpty) {
    auto stage = OpenStage();
    CItem* title = stage->SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", 1);
    ASSERT_NE(title, nullptr);
    stage->SetProjectTitle(u"Holiday");
    EXPECT_EQ(title->GetText(), CString(u"- Holiday"));
    // The empty title comes after a real one on purpose: the item starts out empty, so only now
    // does the check show that the old text and its dash are removed.
    stage->SetProjectTitle(u"");
    EXPECT_EQ(title->GetText(), CString(u""));
}

TEST_F(ShellTest, TeardownLeavesPanelsInMapOrderAndStopsTheCore) {
    FakeCoreLog core;
    auto stage = OpenStage(&core);
    ASSERT_NE(stage->GetDiscFlowKeeper(), nullptr);
    EXPECT_EQ(stage->GetDiscFlowKeeper(), stage->GetDiscFlowKeeper()); // made once
    stage.reset();
    // Teardown leaves each panel in the map although no page was ever entered. "TopPage" appears
    // once, because the second panel of that scene never got into the map.
    EXPECT_EQ(m_log, (std::vector<std::string>{"leave BurnDVDPage", "leave TopPage"}));
    EXPECT_EQ(core.stopRequests, 1);
    EXPECT_EQ(core.releases, 1);
    EXPECT_FALSE(CUxStageCustom::LastTeardownGaveUp());
}

TEST_F(ShellTest, TeardownGivesUpOnACoreThatNeverFinishes) {
    FakeCoreLog core;
    auto stage = OpenStage(&core, false);
    // The pointer is fetched before the stage goes, as the test needs it afterwards to release the
    // object itself.
    ILDiscFlowKeeper* facade = stage->GetDiscFlowKeeper();
    stage->SetFinishWaitLimit(300);
    stage.reset();
    EXPECT_EQ(core.stopRequests, 1);
    // One query at the start plus 300 / 10 = 30 repeats makes 31.
    EXPECT_EQ(core.canFinishQueries, 31) << "asked at once, then every 10 ms up to the 300 ms limit";
    // Zero releases means the stage abandoned the facade instead of freeing it, so the reference
    // is still there for the last line to give back. If teardown did release it, that line would
    // be one release too many.
    EXPECT_EQ(core.releases, 0);
    EXPECT_TRUE(CUxStageCustom::LastTeardownGaveUp());
    facade->Release(); // the test's own clean-up
}

// The dialog items' stage posts 1529 and 1534 for "ThumbnailViewer"'s commands in either naming: the
// command "ThumbnailViewer" with the event as its text and the element as its sender, or a list
// view's bound command: sender "ThumbnailViewer", the event as the command, the element as its text.
TEST_F(ShellTest, TheDialogItemsStagePostsTheThumbnailViewersSelectionAndDoubleClick) {
    CUxStageForDialogItems stage;
    CUxItemPlain plain; // an item that exists: a reference names only such an item
    CItem* const element = &plain;
    const CString reference = CUxHookCommandSender::ItemPtr2String(element);
    struct Case {
        CUxCommand command;
        UINT posted; // 0: none
        CItem* item;
    };
    // Double clicks carry the element in the message, while selection changes carry null even when
    // the command names an element, as in the fourth row. The last two rows each break one half of
    // the match: a wrong sender with a known event, then the right sender with another event.
    const Case cases[] = {
        {CUxCommand(reference, u"ThumbnailViewer", u"ContentsDoubleClicked", u"", 0), 1534, element},
        {CUxCommand(u"ThumbnailViewer", u"contentsdoubleclicked", reference, u"", 0), 1534, element},
        {CUxCommand(u"", u"ThumbnailViewer", u"ContentsSelectChanged", u"", 0), 1529, nullptr},
        {CUxCommand(u"ThumbnailViewer", u"ContentsSelectChanged", reference, u"", 0), 1529, nullptr},
        {CUxCommand(u"Other", u"ContentsDoubleClicked", reference, u"", 0), 0, nullptr},
        {CUxCommand(u"ThumbnailViewer", u"ShowContextMenu", reference, u"", 0), 0, nullptr},
    };
    stage.OnCommand(cases[0].command); // no notify window: nothing
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, m_host.m_hWnd, 1529, 1534, PM_REMOVE));
    stage.notifyWindow = m_host.m_hWnd;
    // PM_REMOVE empties the queue for the next row, and the filter takes in both ends, 1529 and
    // 1534. The check on whether a message came is fatal, so a wrong row ends the test.
    for (const Case& row : cases) {
        stage.OnCommand(row.command);
        const bool got = PeekMessageW(&message, m_host.m_hWnd, 1529, 1534, PM_REMOVE);
        const std::string name = Os::Utf16ToUtf8(row.command.GetSender().GetString()) + " " +
                                 Os::Utf16ToUtf8(row.command.GetName().GetString());
        ASSERT_EQ(got, row.posted != 0) << name;
        if (got) {
            EXPECT_EQ(message.message, row.posted) << name;
            EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(row.item)) << name;
        }
    }
}

TEST(AutoPlayTest, CancellerRefusesAutoPlayAndIsRegisteredUntilRevoked) {
    {
        // The inner block ends the wrapper's life before the last check, which is how its
        // destructor gets tested.
        CQueryCancelAutoPlayWrapper wrapper;
        ASSERT_EQ(wrapper.Register(), S_OK);
        EXPECT_NE(wrapper.GetCookie(), 0u);
        IUnknown* found = nullptr;
        // This call and the QueryInterface below each hand out a reference. Both must be released
        // before the live count can show what the table alone holds.
        ASSERT_EQ(GetRunningObject(CLSID_ReelcraftAutoPlayCanceller, &found), S_OK);
        IQueryCancelAutoPlay* query = nullptr;
        ASSERT_EQ(found->QueryInterface(IID_IQueryCancelAutoPlay, reinterpret_cast<void**>(&query)), S_OK);
        // S_FALSE is the interface's way to refuse AutoPlay for the drive; S_OK would let it run.
        EXPECT_EQ(query->AllowAutoPlay(u"E:\\", 0x10, u"HOLIDAY", 1234), S_FALSE);
        // Starts as a non-null pointer, so the null check after the failed query proves that
        // QueryInterface cleared it.
        void* other = &wrapper;
        EXPECT_EQ(found->QueryInterface(IID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        query->Release();
        found->Release();
        EXPECT_EQ(CQueryCancelAutoPlay::LiveCount(), 1); // the table keeps it
        EXPECT_EQ(wrapper.Revoke(), 0);
        EXPECT_EQ(wrapper.GetCookie(), 0u);
        EXPECT_EQ(wrapper.Revoke(), 0); // nothing the second time
        EXPECT_EQ(GetRunningObject(CLSID_ReelcraftAutoPlayCanceller, &found), MK_E_UNAVAILABLE);
        EXPECT_EQ(CQueryCancelAutoPlay::LiveCount(), 0);
        // Registered again so that the destructor has something to revoke; after the explicit
        // Revoke the count is already 0.
        ASSERT_EQ(wrapper.Register(), S_OK);
    }
    // The wrapper's end revokes.
    EXPECT_EQ(CQueryCancelAutoPlay::LiveCount(), 0);
}

class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // The previous resource module is kept because the handle is shared by the whole process
        // and must be put back for other tests.
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
    }
    void TearDown() override {
        // The old handle goes back before the library is freed, or the current resource handle
        // would name an unloaded module. The enable flag is static too, and the first splash test
        // relies on finding it off.
        AfxSetResourceHandle(m_previous);
        AfxFreeLibrary(m_module);
        CSplashWnd::EnableSplashScreen(FALSE);
    }
    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

TEST_F(SplashTest, SplashIsTopMostCentredAndGoesOn3026) {
    LRegistry{LString(Reelcraft::kProductKey)}.Save(LString(u"Version"), LString(u"2.45.00.00001"));
    CSplashWnd::ShowSplashScreen(); // not enabled
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen();
    CSplashWnd* splash = CSplashWnd::GetCurrent();
    ASSERT_NE(splash, nullptr);
    CSplashWnd::ShowSplashScreen();
    EXPECT_EQ(CSplashWnd::GetCurrent(), splash); // one at a time
    // Looks the window up by class name and empty title, which proves that it is a real top-level
    // window and the same one the object wraps.
    const HWND window = FindWindowW(Reelcraft::kSplashClassName, u"");
    ASSERT_EQ(window, splash->m_hWnd);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 480); // bitmap 233
    EXPECT_EQ(rect.bottom - rect.top, 320);
    // The test screen is 1280 x 800, so the splash is expected at 400, 240.
    EXPECT_EQ(rect.left, (1280 - 480) / 2);
    EXPECT_EQ(rect.top, (800 - 320) / 2);
    EXPECT_EQ(splash->GetVersionText(), CString(u"Version 2.4"));
    // Paints at once, without waiting for the message loop, so that the snapshot has content. The
    // picture is only checked for not being empty.
    UpdateWindow(window);
    EXPECT_FALSE(m_session.Snapshot(window, u"reelcraft_splash.png").empty());
    UiScript script(m_session);
    // The close message is posted, so nothing happens until the script's run handles it. The
    // splash pointer is not used after this; the checks go through GetCurrent and the window
    // handle.
    script.Call([window] { PostMessageW(window, Reelcraft::WM_CLOSE_SPLASH, 0, 0); }).Run();
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(SplashTest, MissingVersionGivesTheDefault) {
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen();
    ASSERT_NE(CSplashWnd::GetCurrent(), nullptr);
    EXPECT_EQ(CSplashWnd::GetCurrent()->GetVersionText(), CString(u"Version 2.4"));
    // Destroying the window directly must also clear the current splash, not just the close
    // message used in the test above.
    CSplashWnd::GetCurrent()->DestroyWindow();
    EXPECT_EQ(CSplashWnd::GetCurrent(), nullptr);
}

} // namespace
} // namespace Velmora
