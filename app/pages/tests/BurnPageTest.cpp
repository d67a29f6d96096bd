// The burn page on the scripted driver over a recording facade: entry and the preview window, the
// preview's start, progress and readiness with the remote, the main menu's rules, the preview's
// frame, the burn request's checks, the failed files and a project without contents; its picture.
// In the program's own scene: the target list (the writers and the disc image file), the image's
// path, the replace question and the refusals of a bad place before the conversion starts.
#include "ReelcraftPages/DVDPreviewWnd.h"
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"

#include "BurnTesting.h"
#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "BurningSdk/DiscImageFile.h"
#include "CommonControls/FileDialogs.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/AmpleWorkSpace.h"
#include "OsDoubles/TestDiskSpace.h"
#include "Shell/Shell.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

using BurnTesting::RecordingFacade;
using BurnTesting::RecordingPlayer;

// The preview's base is 500 by 400 here and its frame already has the 490 by 370 that the page's
// fit gives for that size. The empty scene "Other" is there to be changed to, so that a test can
// leave the page.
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

// Expected texts come from the same string resources by id, so a reworded resource does not break
// a test, while a wrong id does.
CString BurnText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Each test gets a fresh stage over the recording facade, but stays outside the burn page until it
// calls Enter. That leaves room to set the facade's answers first, and to look at the page before
// its first entry.
class BurnPageTest : public BurnTesting::ModuleTest {
protected:
    BurnPageTest() : ModuleTest(CRect(0, 0, 640, 480)) {}
    void SetUp() override {
        ModuleTest::SetUp();
        // The scene names its items by class, so the page classes have to be registered before the
        // stage is created from it; otherwise the cast to the panel below has nothing to find.
        RegisterPageClasses();
        const std::string path = TestSupport::MakeScratchFolder("burn") + "/App.xml";
        TestSupport::WriteFileBytes(path, kBurnScene);
        m_facade.previewer.player = &m_player;
        // The stage is handed a pointer to the fixture's own member, so the facade stays the
        // fixture's and has to outlive the stage's use of it.
        m_stage.SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(&m_facade); });
        ASSERT_TRUE(m_stage.Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_page = dynamic_cast<RlqUxBurnDVDPanel*>(m_stage.SearchItem(u"BurnPanel", u"RlqUxBurnDVDPanel"));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        // The page is left while the stage, the facade and the session all still exist, before the
        // base class takes its part down.
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
        // The class table is shared by the whole process. Giving every name an empty maker keeps
        // this test's registrations from serving the next one.
        for (const char16_t* name : CUxClassFactoryCustom::GetClassTable()) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        ModuleTest::TearDown();
    }
    void Enter() {
        // The scene change runs as a script step, and Enter returns when the script has run to its
        // end.
        UiScript script(m_session);
        script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"BurnDVDPage"); });
        script.Run();
    }
    // Goes straight to the page's command handler and past the button, so a hidden or disabled
    // item does not hold a command back. What the user could really press is checked apart, with
    // Visible and ItemEnabled.
    void Command(const char16_t* value, const char16_t* name = u"BurnDVD") {
        m_page->OnCommand(CUxCommand(u"", name, value, u"", 0, nullptr));
    }
    bool Enabled(UINT id) { return PagesTesting::CommandEnabled(m_page->GetPanelWindow(), id); }
    // False for a hidden item and also for a name the scene does not have, so a false answer alone
    // does not show that the item exists.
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
        // The answering step writes into this local by reference, which holds because the script
        // is run to its end before the function returns.
        UiBoxInfo seen;
        UiScript script(m_session);
        script.Call([this] { Command(u"BurnDVD"); }).AnswerBox(IDOK, [&](const UiBoxInfo& box) {
            seen = box;
        });
        script.Run();
        return seen;
    }

    // Members are destroyed in reverse order, so the stage goes before the player and the facade
    // it reaches through the pointers given in SetUp.
    RecordingFacade m_facade;
    RecordingPlayer m_player;
    CUxStageCustom m_stage;
    // Belongs to the stage's item tree; the fixture only looks at it.
    RlqUxBurnDVDPanel* m_page = nullptr;
};

TEST_F(BurnPageTest, EntryMakesThePreviewWindowAndTheRemoteFollowsThePreview) {
    EXPECT_EQ(m_page->GetPreviewWindow(), nullptr);
    Command(u"RemoCon_Play"); // before the first entry: no window, nothing
    Enter();
    ASSERT_NE(m_page->GetPreviewWindow(), nullptr);
    EXPECT_EQ(m_page->GetPreviewWindow()->GetParent(), m_stage.GetItemsWnd(0));
    // One entry prepares the authoring exactly once.
    EXPECT_EQ(m_facade.log.Count("PrepareAuthoring"), 1u);
    EXPECT_FALSE(m_page->IsBurning());
    EXPECT_TRUE(Visible(u"BurnDVD_StartPreviewing"));
    EXPECT_FALSE(Visible(u"BurnDVD_PreviewRemoConBase"));
    // These three stay off on entry, while 32844 and 32892 are on as long as neither a preview nor
    // a burn is under way.
    for (UINT id : {32889u, 32890u, 32891u}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(32844));
    EXPECT_TRUE(Enabled(32892));

    UiScript script(m_session);
    // Both flags start with the opposite of what is expected, so a step that never runs fails the
    // checks after the script.
    bool preparing = false;
    bool remoteWhileGenerating = true;
    script.Call([this] { Command(u"StartPreviewing"); })
        .Call([&] {
            remoteWhileGenerating = ItemEnabled(u"BurnDVD_RemoCon_TopMenuButton");
            // Command 2 is the preview in these reports and command 1 the burn. The facade only
            // records the start, so the test itself has to report each stage of the work.
            m_facade.Report(2, COMMAND_RESULT_STARTED);
            m_facade.Report(2, COMMAND_RESULT_PROGRESS, 0, 0, 40);
        })
        .Call([&] {
            // Taken inside the step because it holds only between the start and the completion;
            // after the script the same call has to give false.
            preparing = m_page->GetPreviewWindow()->IsPreparing();
            // The last argument of the progress report, 40, arrives unchanged as the bar's
            // position.
            EXPECT_EQ(m_page->GetPreviewWindow()->GetProgressBar()->GetPos(), 40);
            EXPECT_FALSE(Enabled(32844));
            EXPECT_FALSE(Enabled(32892));
            EXPECT_FALSE(Enabled(32925));
            m_facade.Report(2, COMMAND_RESULT_COMPLETED);
        })
        .Call([&] {
            // The picture is compared in a step after the one that reports the completion, so it
            // shows the preview ready and the remote in place.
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
    // The same route a menu command takes: 32927 pauses and 32925 plays. Playing had begun once by
    // itself at readiness, so the count of plays goes from 1 to 2.
    EXPECT_TRUE(window->OnCmdMsg(32927, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_TRUE(window->OnCmdMsg(32925, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_EQ(m_player.Count("pause"), 1u);
    EXPECT_EQ(m_player.Count("play"), 2u);
    Command(u"RemoCon_Down");
    // Command values are matched without regard to case.
    Command(u"remocon_enter");
    // A double click counts as one more press of the same button, so quick clicking on the remote
    // loses nothing.
    Command(u"RemoCon_Prev_LButtonDblClk");
    EXPECT_EQ(m_player.Count("down"), 1u);
    EXPECT_EQ(m_player.Count("enter"), 1u);
    EXPECT_EQ(m_player.Count("previous"), 1u);

    // An aborted preview hides the remote again.
    UiScript abort(m_session);
    // The abort comes after a completed preview and has to bring back the state at entry: start
    // button shown, remote's buttons off.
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
    // The scene gives the menu by its resource name, IDR_MENU_BURN; the bar has to have turned
    // that into the number.
    EXPECT_EQ(bar->GetMenuId(), 134);
    ASSERT_NE(bar->GetMenuWindow(), nullptr);
    EXPECT_EQ(m_page->GetMenuBarWindow(), static_cast<CWnd*>(bar->GetMenuWindow()));
}

// For the first base, 500 by 400 less twenty is 480 by 380; the 4:3 picture in it is 480 by 360,
// and ten more make the frame 490 by 370. In the third, 280 by 380 gives 280 by 210 and so 290 by
// 220. The second has the same width as the first but expects 371, one more than plain 4:3 gives,
// so the page's own rounding is held to the pixel.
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
        // The frame is worked out in this handler, so the test calls it after moving the base.
        m_page->OnChangedRect();
        EXPECT_EQ(m_stage.SearchItem(u"BurnDVD_PreviewerBase", nullptr)->GetRect(), c.frame)
            << c.base.Height();
    }
}

TEST_F(BurnPageTest, ABurnRequestChecksTheWorkSpaceAndTheWriter) {
    Enter();
    // No drive is selected throughout the test. With exactly 6 GiB free the space check passes and
    // the request gets as far as the missing writer, which shows that the limit itself is enough.
    m_facade.scribe.selectedDrive = -1;
    m_facade.capacity.freeBytes = 6ull << 30;
    UiBoxInfo box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(BurnText(30015).GetString()));
    EXPECT_EQ(box.style, 0x30u);

    // One byte less, and the space message comes instead of the writer's although there is still
    // no drive: the space is checked first.
    m_facade.capacity.freeBytes = (6ull << 30) - 1;
    CString expected;
    expected.Format(BurnText(45023).GetString(), 6);
    box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(expected.GetString()));
    EXPECT_EQ(box.style, 0u);

    m_facade.capacity.largeDisc = true;
    // 10 GiB would do for the smaller disc, but a large one asks for 12, and the message has to
    // name that figure.
    m_facade.capacity.freeBytes = 10ull << 30;
    expected.Format(BurnText(45023).GetString(), 12);
    box = BurnRequestBox();
    EXPECT_EQ(box.text, std::u16string(expected.GetString()));
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 0u);
}

TEST_F(BurnPageTest, ABurnRequestWithRoomAndAWriterRunsTheBurnDialog) {
    Enter();
    // Both flags start with the opposite of what is expected while the dialog is open.
    bool burningWhileOpen = false;
    bool reportingWhileOpen = true;
    UiScript script(m_session);
    // The command does not return while the burn dialog is open, so the second step runs inside it
    // and sees the page in its burning state.
    script.Call([this] { Command(u"BurnDVD"); }).Call([&] {
        burningWhileOpen = m_page->IsBurning();
        // While the dialog is open the page's own reporting of failures is off; it has to be back
        // at 1 once the dialog has gone.
        reportingWhileOpen = m_page->reportFailures != 0;
        EXPECT_FALSE(Enabled(32892));
        // This report is what ends the dialog and lets the first step's command return.
        m_facade.Report(1, COMMAND_RESULT_ABORTED);
    });
    script.Run();
    EXPECT_TRUE(burningWhileOpen);
    EXPECT_FALSE(reportingWhileOpen);
    EXPECT_FALSE(m_page->IsBurning());
    EXPECT_EQ(m_page->reportFailures, 1);
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 1u);
    EXPECT_EQ(m_facade.log.Count("EndBurning"), 1u);
    // The player is stopped for the burn even though this test never started a preview.
    EXPECT_EQ(m_player.Count("stop"), 1u);
}

TEST_F(BurnPageTest, AFailedPreviewNamesItsFiles) {
    Enter();
    CString expected;
    // Only the file names are shown, one to a line and with no line break after the last.
    expected.Format(BurnText(45092).GetString(), u"First.mpg\nSecond.vob");
    UiBoxInfo seen;
    UiScript script(m_session);
    script.Call([this] { Command(u"StartPreviewing"); })
        .Call([&] {
            // Built by hand because the short form of Report, as the other tests use it, carries
            // no list of files.
            LBurningCommandResult result{LCommandId(2)};
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(ERROR_CODE(10006));
            LErrorFileList files;
            // One path has forward slashes and the other a drive letter and backslashes; both have
            // to be cut down to the bare name.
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
    // Set before Enter, so the page meets a project without contents from its first look on.
    m_facade.hasContents = false;
    Enter();
    UiScript script(m_session);
    script.Call([this] { Command(u"StartPreviewing"); }).Call([&] {
        // The preview itself completes without error; it is the lack of contents that keeps the
        // player still, the remote off and the burn button disabled.
        m_facade.Report(2, COMMAND_RESULT_COMPLETED);
    });
    script.Run();
    EXPECT_FALSE(ItemEnabled(u"BurnDVD_BurnDVD"));
    EXPECT_EQ(m_page->GetPreviewWindow()->GetMessage(), BurnText(45000));
    EXPECT_EQ(m_player.Count("play"), 0u);
    EXPECT_FALSE(ItemEnabled(u"BurnDVD_RemoCon_TopMenuButton"));
}

// ---- the targets, in the program's own scene

LDriveInformation OpticalWriter() {
    // The list shows the first two strings joined by a space as the row's name; the drive letter
    // is not part of it.
    return BurnTesting::BlankWriter(u"HL-DT-ST", u"DVDRAM GH24NSD1", u"E:");
}

LDriveInformation ImageFile() {
    return BurnTesting::ImageFileWriter();
}

// Reports so much room on every disk.
class RoomOf final : public Os::DiskSpaceProbe {
public:
    explicit RoomOf(uint64_t bytes) : m_bytes(bytes) {}
    // The path is not looked at, so every folder a test asks about appears to have the same room.
    int Query(const std::u16string&, Os::DiskSpace& space) override {
        space.freeBytes = m_bytes;
        space.totalBytes = m_bytes * 2;
        return 0;
    }

private:
    uint64_t m_bytes;
};

// Lists one level only. The names are sorted because a directory is read in no fixed order. A
// folder that cannot be opened gives an empty list instead of an exception.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the page in the scene file the program uses, with a scratch folder as HOME so that the
// default image path and the folders made for it stay out of the real one.
class BurnTargetsTest : public BurnTesting::ModuleTest {
protected:
    BurnTargetsTest() : ModuleTest(CRect(0, 0, 1024, 708)) {}
    void SetUp() override {
        ModuleTest::SetUp();
        // A new image asks for the work folder's room; the machine's own free space is not what
        // these tests are about (a test of its own may install another probe).
        Os::UseAmpleWorkSpace();
        const char* home = std::getenv("HOME");
        // Copied at once, since the setenv below may make the pointer from getenv invalid. An
        // unset HOME is kept as an empty string, which TearDown turns back into unset.
        m_oldHome = home ? home : "";
        m_home = TestSupport::MakeScratchFolder("home");
        // Has to come before the page is created and entered, because the default image path is
        // built from HOME.
        setenv("HOME", m_home.c_str(), 1);
        RegisterPageClasses();
        // The file holds the page's scene alone, so the stage and the window are written around it
        // here and an empty scene is added to leave to. If the file cannot be read nothing is
        // added for the page, and the check of m_page below stops the test.
        std::string scene = "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\">\n";
        std::ifstream fragment(std::string(VELMORA_PAGES_SCENES) + "/BurnDVDPage.xml");
        scene += std::string(std::istreambuf_iterator<char>(fragment), std::istreambuf_iterator<char>());
        scene += "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = TestSupport::MakeScratchFolder("burn-targets") + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        m_facade.previewer.player = &m_player;
        m_stage.SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(&m_facade); });
        ASSERT_TRUE(m_stage.Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_page = dynamic_cast<RlqUxBurnDVDPanel*>(m_stage.SearchItem(u"BurnDVDPanel", u"RlqUxBurnDVDPanel"));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
        for (const char16_t* name : CUxClassFactoryCustom::GetClassTable()) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        // The probe and the image path are process-wide settings; left in place they would carry
        // over into the next test.
        Os::SetTestDiskSpaceProbe(nullptr);
        BurningSdk::SetDiscImageFilePath("");
        if (m_oldHome.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", m_oldHome.c_str(), 1);
        }
        ModuleTest::TearDown();
    }
    void Enter() {
        UiScript script(m_session);
        script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"BurnDVDPage"); });
        script.Run();
    }
    // Null when the item is missing or is no list view; Names then gives an empty list.
    CItemListView* List() {
        return dynamic_cast<CItemListView*>(m_stage.SearchItem(u"BurnDVD_TargetListView", nullptr));
    }
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> names;
        for (int i = 0; List() && i < List()->GetElementCount(); ++i) {
            names.push_back(List()->GetElement(i)->GetText(u"Name").Str());
        }
        return names;
    }
    bool Shown(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item && item->IsVisible();
    }
    // Reads the item's text whether it is shown or not, but the scene must have the item.
    std::u16string PathText() { return m_stage.SearchItem(u"BurnDVD_ImagePath", nullptr)->GetText().Str(); }
    // The boxes a burn request brings up, answered in turn; their texts and styles.
    std::vector<UiBoxInfo> BurnRequest(const std::vector<int>& answers) {
        // One entry for each box that was answered, in order, so the size tells how many came up.
        std::vector<UiBoxInfo> seen;
        UiScript script(m_session);
        script.Call([this] { m_page->OnCommand(CUxCommand(u"", u"BurnDVD", u"BurnDVD", u"", 0, nullptr)); });
        for (int answer : answers) {
            script.AnswerBox(answer, [&](const UiBoxInfo& box) { seen.push_back(box); });
        }
        script.Run();
        return seen;
    }
    // All three arguments are passed every time; a text with fewer places leaves the rest unused,
    // so 45141 needs just the path while 45143 takes the folder, the needed and the free space.
    static std::u16string Text(UINT id, const std::u16string& first, const std::u16string& second = {},
                               const std::u16string& third = {}) {
        CString text;
        text.Format(BurnText(id).GetString(), first.c_str(), second.c_str(), third.c_str());
        return text.Str();
    }

    RecordingFacade m_facade;
    RecordingPlayer m_player;
    CUxStageCustom m_stage;
    RlqUxBurnDVDPanel* m_page = nullptr;
    std::string m_home;
    std::string m_oldHome;
};

TEST_F(BurnTargetsTest, TheListHoldsTheWritersAndTheImageFileAndOneClickChoosesARow) {
    const struct {
        // With no choice made yet, entry picks the first row and tells the facade. A choice made
        // earlier is kept and not sent again. The path and its button go with the image file's
        // row, whichever number it has: row 0 in the first case, row 1 in the third.
        const char* name;
        std::vector<LDriveInformation> drives;
        int32_t selected;
        std::vector<std::u16string> names;
        int32_t chosen; // the row selected after entry
        bool pathShown;
    } cases[] = {
        {"the image file alone, nothing chosen yet", {ImageFile()}, -1, {u"Disc image file"}, 0, true},
        {"a drive and the image file, nothing chosen", {OpticalWriter(), ImageFile()}, -1,
         {u"HL-DT-ST DVDRAM GH24NSD1", u"Disc image file"}, 0, false},
        {"a drive and the image file, the image chosen before", {OpticalWriter(), ImageFile()}, 1,
         {u"HL-DT-ST DVDRAM GH24NSD1", u"Disc image file"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_facade.scribe.drives = c.drives;
        m_facade.scribe.selectedDrive = c.selected;
        // Without this the count of SelectDrive would include the selections of the cases before.
        m_facade.log.Clear();
        Enter();
        EXPECT_EQ(Names(), c.names);
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(List()->GetSelectedElementIndex(), c.chosen);
        EXPECT_EQ(m_facade.log.Count("SelectDrive 0"), c.selected < 0 ? 1u : 0u);
        EXPECT_EQ(Shown(u"BurnDVD_ImagePath"), c.pathShown);
        EXPECT_EQ(Shown(u"BurnDVD_ChooseImagePath"), c.pathShown);
        // With no title, the image is named after the program, in the home folder's Videos.
        EXPECT_EQ(m_page->GetImagePath(), Os::Utf8ToUtf16(m_home + "/Videos/Reelcraft.iso"));
        // The page has to be left, or the next case's Enter would not be an entry and the list
        // would not be filled anew.
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
    }

    // One click on the image file's row chooses it, and its path shows.
    m_facade.scribe.selectedDrive = 0;
    Enter();
    EXPECT_FALSE(Shown(u"BurnDVD_ImagePath"));
    // Set while the path is hidden; it has to be the one shown when the row is chosen.
    m_page->SetImagePath(u"/home/user/Videos/Lake Holiday.iso");
    UiScript script(m_session);
    CItemListViewElement* image = List()->GetElement(1);
    ASSERT_NE(image, nullptr);
    // The middle of the row as it was laid out, so the click does not depend on the row height in
    // the scene.
    const CPoint at = image->GetRectResult().CenterPoint();
    script.Click(m_stage.GetItemsWnd(0)->m_hWnd, at.x, at.y).Call([&] {
        m_session.CompareSnapshot(m_parent.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "BurnDVDPage-targets");
    });
    script.Run();
    EXPECT_EQ(m_facade.log.Count("SelectDrive 1"), 1u);
    EXPECT_EQ(m_facade.scribe.selectedDrive, 1);
    EXPECT_TRUE(Shown(u"BurnDVD_ImagePath"));
    // The path is broken after its last slash: the folder on the first line, the file name on the
    // second.
    EXPECT_EQ(PathText(), u"/home/user/Videos/\nLake Holiday.iso");
}

TEST_F(BurnTargetsTest, AListNotReadYetIsAskedAgainEverySecond) {
    m_facade.scribe.driveCount = 0;
    Enter();
    EXPECT_TRUE(Names().empty());
    // Changed behind the page's back, with no report to it, so only its own repeated asking can
    // find the new list.
    m_facade.scribe.drives = {ImageFile()};
    m_facade.scribe.selectedDrive = -1;
    UiScript script(m_session);
    // Moves the script's clock on by the one second instead of waiting for it; the empty step
    // gives the page a turn after that.
    script.Advance(1000).Call([] {});
    script.Run();
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Disc image file"});
    EXPECT_TRUE(Shown(u"BurnDVD_ImagePath"));
}

TEST_F(BurnTargetsTest, TheSaveDialogChoosesTheImagesPath) {
    m_facade.scribe.drives = {ImageFile()};
    Enter();
    const std::string chosen = m_home + "/Videos/Summer.iso";
    UiBoxInfo dialog;
    UiScript script(m_session);
    script.Call([this] { m_page->OnCommand(CUxCommand(u"", u"BurnDVD", u"ChooseImagePath", u"", 0, nullptr)); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) {
            dialog = box;
            // The dialog opens on the default image's folder (made for it) with its name to edit.
            char16_t name[512] = {};
            GetWindowTextW(GetDlgItem(box.window, FileDialogIds::Name), name, 512);
            EXPECT_EQ(std::u16string(name), u"Reelcraft.iso");
            m_session.Snapshot(box.window, u"BurnDVDPage-save-dialog");
            // Typed without an ending; the path chosen has to come back as Summer.iso.
            SetWindowTextW(GetDlgItem(box.window, FileDialogIds::Name), u"Summer");
        });
    script.Run();
    EXPECT_EQ(dialog.kind, u"GetSaveFileName");
    EXPECT_EQ(dialog.caption, BurnText(45148).Str());
    // For this kind of box the text is the folder the dialog opens on.
    EXPECT_EQ(dialog.text, Os::Utf8ToUtf16(m_home + "/Videos"));
    EXPECT_EQ(dialog.style & OFN_OVERWRITEPROMPT, 0u); // the write asks, once
    EXPECT_EQ(m_page->GetImagePath(), Os::Utf8ToUtf16(chosen));
    EXPECT_EQ(PathText(), Os::Utf8ToUtf16(m_home + "/Videos/\nSummer.iso"));
}

TEST_F(BurnTargetsTest, ReplacingAnImageIsAskedAndCancelLeavesTheEarlierOneAsItWas) {
    m_facade.scribe.drives = {ImageFile()};
    const std::string folder = TestSupport::MakeScratchFolder("images");
    const std::string image = folder + "/Lake Holiday.iso";
    TestSupport::WriteFileBytes(image, "the earlier image");
    Enter();
    m_page->SetImagePath(Os::Utf8ToUtf16(image));
    const std::u16string path = Os::Utf8ToUtf16(image);

    // Cancel at the question: nothing starts.
    std::vector<UiBoxInfo> boxes = BurnRequest({IDCANCEL, IDOK});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Text(45141, path));
    // Cancel is the default button, so a bare Enter does not replace the earlier image.
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(boxes[1].text, Text(45142, path));
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 0u);
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");

    // OK: the write starts onto that path; the user's cancel in the burn dialog is said to be a
    // cancel, and the earlier image stays.
    std::vector<std::u16string> texts;
    UiScript script(m_session);
    script.Call([this] { m_page->OnCommand(CUxCommand(u"", u"BurnDVD", u"BurnDVD", u"", 0, nullptr)); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) {
            texts.push_back(box.text);
            m_session.Snapshot(box.window, u"BurnDVDPage-replace-question");
        })
        .Call([&] {
            // By the time the dialog is open the chosen path has been handed to the image writer.
            EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), image);
            // The question has been closed by now, so the active window is the burn dialog.
            CWnd* dialog = CWnd::FromHandle(GetActiveWindow());
            // A failure here leaves only this step, not the test; the script goes on with the
            // steps that follow.
            ASSERT_NE(dialog, nullptr);
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .AnswerBox(IDYES)
        .Call([&] { m_facade.Report(1, COMMAND_RESULT_ABORTED); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { texts.push_back(box.text); });
    script.Run();
    EXPECT_EQ(texts, (std::vector<std::u16string>{Text(45141, path), Text(45142, path)}));
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 1u);
    EXPECT_EQ(m_facade.log.Count("AbortAuthoring"), 1u);
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");
    // The earlier image is also alone in its folder: no partly written file is left beside it.
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"Lake Holiday.iso"});
}

TEST_F(BurnTargetsTest, ABadPlaceForTheImageIsRefusedBeforeTheConversionAndLeavesNothing) {
    m_facade.scribe.drives = {ImageFile()};
    // Fixed at 1 GiB so that the needed space in the full disk message can be worked out exactly.
    m_facade.capacity.contentsBytes = 1ull << 30;
    const std::string root = TestSupport::MakeScratchFolder("places");
    TestSupport::WriteFileBytes(root + "/notes.txt", "a file");
    std::filesystem::create_directories(root + "/Holiday.iso");
    std::filesystem::create_directories(root + "/locked");
    // A folder that cannot be written to: one without write permission, or (for root, whom no
    // permission stops) a folder of the kernel's.
    const bool root_user = geteuid() == 0;
    const std::string locked = root_user ? std::string("/proc") : root + "/locked";
    if (!root_user) {
        chmod(locked.c_str(), 0555);
    }
    // The message carries the system's own reason, and that differs: making a file in /proc fails
    // as not found, in a folder without write permission as access denied.
    const std::u16string lockedReason = Os::Utf8ToUtf16(std::strerror(root_user ? ENOENT : EACCES));
    char16_t needed[64] = {}, free[64] = {};
    // The image needs the contents and 16 MiB more: 1024 + 16 = 1040 MiB, against the 100 MiB that
    // the full disk has.
    StrFormatByteSizeW(static_cast<int64_t>((1ull << 30) + (16ull << 20)), needed, 64);
    StrFormatByteSizeW(100ll << 20, free, 64);
    const auto u = [](const std::string& text) { return Os::Utf8ToUtf16(text); };
    // Only the first case is short of room; the others have 100 GiB, so each is refused for its
    // place alone. The last path is an existing folder, which is refused outright, without the
    // question about replacing.
    const struct {
        const char* name;
        std::string path;
        uint64_t room;
        std::u16string message;
    } cases[] = {
        {"a full disk", root + "/disc.iso", 100ull << 20, Text(45143, u(root), needed, free)},
        {"a folder that is not there", root + "/gone/disc.iso", 100ull << 30, Text(45144, u(root + "/gone"))},
        {"a folder below a file", root + "/notes.txt/disc.iso", 100ull << 30,
         Text(45144, u(root + "/notes.txt"))},
        {"a folder that cannot be written to", locked + "/disc.iso", 100ull << 30,
         Text(45145, u(locked), lockedReason)},
        {"a folder of the image's name", root + "/Holiday.iso", 100ull << 30, Text(45146, u(root))},
    };
    Enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomOf room(c.room);
        Os::SetTestDiskSpaceProbe(&room);
        m_page->SetImagePath(Os::Utf8ToUtf16(c.path));
        const std::vector<UiBoxInfo> boxes = BurnRequest({IDOK});
        // The probe is a local of this turn of the loop, so it is taken out before it goes, and
        // before the ASSERT, which would leave the test at once.
        Os::SetTestDiskSpaceProbe(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    }
    if (!root_user) {
        // Write permission is given back so that the scratch folder can be cleared away.
        chmod(locked.c_str(), 0755);
    }
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 0u);
    // Just what the test made itself: no refused place has had a file or a missing folder created
    // in it.
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"Holiday.iso", "locked", "notes.txt"}));
    EXPECT_TRUE(Entries(root + "/locked").empty());
}

} // namespace
} // namespace Velmora
