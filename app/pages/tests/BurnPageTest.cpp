// The burn page on the scripted driver over a recording facade: entry and the preview window, the
// preview's start, progress and readiness with the remote, the main menu's rules, the preview's
// frame, the burn request's checks, the failed files and a project without contents; its picture.
#include "ReelcraftPages/DVDPreviewWnd.h"
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"

#include "BurnTesting.h"
#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

using BurnTesting::RecordingFacade;
using BurnTesting::RecordingPlayer;

constexpr const char* kBurnScene = R"(<Stage width="640" height="480">
  <Window kind="0" rect="0,0,640,480" fill="#1E2A36">
    <Scene name="BurnDVDPage">
      <Item name="BurnPanel" class="RlqUxBurnDVDPanel" rect="0,0,640,480">
        <Item name="BurnDVD_Menu" class="RlqUxMenuBar" rect="0,0,640,20">
          <MenuID>IDR_MENU_BURN</MenuID>
        </Item>
        <Item name="BurnDVD_PreviewerBaseBase" class="CUxItemPlain" rect="10,10,510,410" fill="#26384A">
          <Item name="BurnDVD_PreviewerBase" class="CUxItemPlain" rect="0,0,490,370" fill="#0E141A">
            <Item name="BurnDVD_Previewer" class="CUxItemPlain" rect="5,5,485,365"/>
          </Item>
        </Item>
        <Item name="BurnDVD_StartPreviewing" class="CUxItemButton" rect="520,20,630,50" text="Preview"/>
        <Item name="BurnDVD_PreviewRemoConBase" class="CUxItemPlain" rect="520,60,630,400">
          <Item name="BurnDVD_RemoCon_TopMenuButton" class="CUxItemButton" rect="0,0,50,20" text="Top"/>
          <Item name="BurnDVD_RemoCon_MenuButton" class="CUxItemButton" rect="55,0,105,20" text="Menu"/>
          <Item name="BurnDVD_RemoCon_PreviewNavigationButton" class="RlqUxDVDPreviewNavigatorButton" rect="0,30,134,164"/>
        </Item>
        <Item name="BurnDVD_BurnDVD" class="CUxItemButton" rect="520,420,630,460" text="Burn"/>
        <Item name="BurnDVD_NaviPrevStepExplanation" class="CUxItemTextBox" rect="10,420,500,460" text="Back to the menus"/>
      </Item>
    </Scene>
    <Scene name="Other"/>
  </Window>
</Stage>
)";

CString BurnText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

class BurnPageTest : public BurnTesting::ModuleTest {
protected:
    BurnPageTest() : ModuleTest(CRect(0, 0, 640, 480)) {}
    void SetUp() override {
        ModuleTest::SetUp();
        RegisterPageClasses();
        const std::string path = TestSupport::MakeScratchFolder("burn") + "/App.xml";
        TestSupport::WriteFileBytes(path, kBurnScene);
        m_facade.previewer.player = &m_player;
        m_stage.SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(&m_facade); });
        ASSERT_TRUE(m_stage.Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_page = dynamic_cast<RlqUxBurnDVDPanel*>(m_stage.SearchItem(u"BurnPanel", u"RlqUxBurnDVDPanel"));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
        for (const char16_t* name : CUxClassFactoryCustom::GetClassTable()) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        ModuleTest::TearDown();
    }
    void Enter() {
        UiScript script(m_session);
        script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"BurnDVDPage"); });
        script.Run();
    }
    void Command(const char16_t* value, const char16_t* name = u"BurnDVD") {
        m_page->OnCommand(CUxCommand(u"", name, value, u"", 0, nullptr));
    }
    bool Enabled(UINT id) { return PagesTesting::CommandEnabled(m_page->GetPanelWindow(), id); }
    bool Visible(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item && item->IsVisible();
    }
    bool ItemEnabled(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item && item->IsEnable();
    }
    // A burn request's box, its text and style.
    UiBoxInfo BurnRequestBox() {
        UiBoxInfo seen;
        UiScript script(m_session);
        script.Call([this] { Command(u"BurnDVD"); }).AnswerBox(IDOK, [&](const UiBoxInfo& box) {
            seen = box;
        });
        script.Run();
        return seen;
    }

    RecordingFacade m_facade;
    RecordingPlayer m_player;
    CUxStageCustom m_stage;
    RlqUxBurnDVDPanel* m_page = nullptr;
};

TEST_F(BurnPageTest, EntryMakesThePreviewWindowAndTheRemoteFollowsThePreview) {
    EXPECT_EQ(m_page->GetPreviewWindow(), nullptr);
    Command(u"RemoCon_Play"); // before the first entry: no window, nothing
    Enter();
    ASSERT_NE(m_page->GetPreviewWindow(), nullptr);
    EXPECT_EQ(m_page->GetPreviewWindow()->GetParent(), m_stage.GetItemsWnd(0));
    EXPECT_EQ(m_facade.log.Count("PrepareAuthoring"), 1u);
    EXPECT_FALSE(m_page->IsBurning());
    EXPECT_TRUE(Visible(u"BurnDVD_StartPreviewing"));
    EXPECT_FALSE(Visible(u"BurnDVD_PreviewRemoConBase"));
    for (UINT id : {32889u, 32890u, 32891u}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(32844));
    EXPECT_TRUE(Enabled(32892));

    UiScript script(m_session);
    bool preparing = false;
    bool remoteWhileGenerating = true;
    script.Call([this] { Command(u"StartPreviewing"); })
        .Call([&] {
            remoteWhileGenerating = ItemEnabled(u"BurnDVD_RemoCon_TopMenuButton");
            m_facade.Report(2, COMMAND_RESULT_STARTED);
            m_facade.Report(2, COMMAND_RESULT_PROGRESS, 0, 0, 40);
        })
        .Call([&] {
            preparing = m_page->GetPreviewWindow()->IsPreparing();
            EXPECT_EQ(m_page->GetPreviewWindow()->GetProgressBar()->GetPos(), 40);
            EXPECT_FALSE(Enabled(32844));
            EXPECT_FALSE(Enabled(32892));
            EXPECT_FALSE(Enabled(32925));
            m_facade.Report(2, COMMAND_RESULT_COMPLETED);
        })
        .Call([&] {
            m_session.CompareSnapshot(m_parent.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "burn_page_preview");
        });
    script.Run();
    EXPECT_EQ(m_facade.log.Count("StartPreview"), 1u);
    EXPECT_FALSE(remoteWhileGenerating);
    EXPECT_TRUE(preparing);
    EXPECT_FALSE(m_page->GetPreviewWindow()->IsPreparing());
    EXPECT_FALSE(Visible(u"BurnDVD_StartPreviewing"));
    EXPECT_TRUE(Visible(u"BurnDVD_PreviewRemoConBase"));
    EXPECT_TRUE(ItemEnabled(u"BurnDVD_BurnDVD"));
    EXPECT_EQ(m_player.Count("play"), 1u); // ready: playing starts
    for (UINT id = 32925; id <= 32931; ++id) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    CWnd* window = m_page->GetPanelWindow();
    EXPECT_TRUE(window->OnCmdMsg(32927, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_TRUE(window->OnCmdMsg(32925, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_EQ(m_player.Count("pause"), 1u);
    EXPECT_EQ(m_player.Count("play"), 2u);
    Command(u"RemoCon_Down");
    Command(u"remocon_enter");
    Command(u"RemoCon_Prev_LButtonDblClk");
    EXPECT_EQ(m_player.Count("down"), 1u);
    EXPECT_EQ(m_player.Count("enter"), 1u);
    EXPECT_EQ(m_player.Count("previous"), 1u);

    // An aborted preview hides the remote again.
    UiScript abort(m_session);
    abort.Call([&] { m_facade.Report(2, COMMAND_RESULT_ABORTED); });
    abort.Run();
    EXPECT_FALSE(m_page->IsPreviewActive());
    EXPECT_TRUE(Visible(u"BurnDVD_StartPreviewing"));
    EXPECT_FALSE(ItemEnabled(u"BurnDVD_RemoCon_TopMenuButton"));
}

TEST_F(BurnPageTest, TheMenuBarWindowIsTheWindowOfItsBarItem) {
    Enter();
    auto* bar = dynamic_cast<RlqUxMenuBar*>(m_stage.SearchItem(u"BurnDVD_Menu", u"RlqUxMenuBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuId(), 134);
    ASSERT_NE(bar->GetMenuWindow(), nullptr);
    EXPECT_EQ(m_page->GetMenuBarWindow(), static_cast<CWnd*>(bar->GetMenuWindow()));
}

TEST_F(BurnPageTest, ThePreviewsFrameIsTheFitOfItsBaseLessTwentyPlusTen) {
    Enter();
    const struct {
        CRect base;
        CRect frame;
    } cases[] = {{CRect(10, 10, 510, 410), CRect(0, 0, 490, 370)},
                 {CRect(10, 10, 510, 419), CRect(0, 0, 490, 371)},
                 {CRect(0, 0, 300, 400), CRect(0, 0, 290, 220)}};
    for (const auto& c : cases) {
        m_stage.SearchItem(u"BurnDVD_PreviewerBaseBase", nullptr)->SetRect(c.base);
        m_page->OnChangedRect();
        EXPECT_EQ(m_stage.SearchItem(u"BurnDVD_PreviewerBase", nullptr)->GetRect(), c.frame)
            << c.base.Height();
    }
}

TEST_F(BurnPageTest, ABurnRequestChecksTheWorkSpaceAndTheWriter) {
    Enter();
    m_facade.scribe.selectedDrive = -1;
    m_facade.capacity.freeBytes = 6ull << 30;
    UiBoxInfo box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(BurnText(30015).GetString()));
    EXPECT_EQ(box.style, 0x30u);

    m_facade.capacity.freeBytes = (6ull << 30) - 1;
    CString expected;
    expected.Format(BurnText(45023).GetString(), 6);
    box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(expected.GetString()));
    EXPECT_EQ(box.style, 0u);

    m_facade.capacity.largeDisc = true;
    m_facade.capacity.freeBytes = 10ull << 30;
    expected.Format(BurnText(45023).GetString(), 12);
    box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(expected.GetString()));
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 0u);
}

TEST_F(BurnPageTest, ABurnRequestWithRoomAndAWriterRunsTheBurnDialog) {
    Enter();
    bool burningWhileOpen = false;
    bool reportingWhileOpen = true;
    UiScript script(m_session);
    script.Call([this] { Command(u"BurnDVD"); }).Call([&] {
        burningWhileOpen = m_page->IsBurning();
        reportingWhileOpen = m_page->reportFailures != 0;
        EXPECT_FALSE(Enabled(32892));
        m_facade.Report(1, COMMAND_RESULT_ABORTED);
    });
    script.Run();
    EXPECT_TRUE(burningWhileOpen);
    EXPECT_FALSE(reportingWhileOpen);
    EXPECT_FALSE(m_page->IsBurning());
    EXPECT_EQ(m_page->reportFailures, 1);
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 1u);
    EXPECT_EQ(m_facade.log.Count("EndBurning"), 1u);
    EXPECT_EQ(m_player.Count("stop"), 1u);
}

TEST_F(BurnPageTest, AFailedPreviewNamesItsFiles) {
    Enter();
    CString expected;
    expected.Format(BurnText(45092).GetString(), u"First.mpg\nSecond.vob");
    UiBoxInfo seen;
    UiScript script(m_session);
    script.Call([this] { Command(u"StartPreviewing"); })
        .Call([&] {
            LBurningCommandResult result{LCommandId(2)};
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(ERROR_CODE(10006));
            LErrorFileList files;
            files.AddErrorFile(LString(u"/work/First.mpg"), 10006);
            files.AddErrorFile(LString(u"D:\\video\\Second.vob"), 10006);
            result.SetErrorFileList(files);
            m_facade.Report(result);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { seen = box; });
    script.Run();
    EXPECT_EQ(seen.text, std::u16string(expected.GetString()));
    EXPECT_EQ(seen.style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(Visible(u"BurnDVD_StartPreviewing"));
}

TEST_F(BurnPageTest, WithoutContentsThePreviewShowsWhyAndDoesNotPlay) {
    m_facade.hasContents = false;
    Enter();
    UiScript script(m_session);
    script.Call([this] { Command(u"StartPreviewing"); }).Call([&] {
        m_facade.Report(2, COMMAND_RESULT_COMPLETED);
    });
    script.Run();
    EXPECT_FALSE(ItemEnabled(u"BurnDVD_BurnDVD"));
    EXPECT_EQ(m_page->GetPreviewWindow()->GetMessage(), BurnText(45000));
    EXPECT_EQ(m_player.Count("play"), 0u);
    EXPECT_FALSE(ItemEnabled(u"BurnDVD_RemoCon_TopMenuButton"));
}

} // namespace
} // namespace Velmora
