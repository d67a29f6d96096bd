// The page panel base and the top page: entry and leave with the message window and one gauge
// timer, core results turned into flags and messages, class names, and the spin lock guard.
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"

#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "../../shell/tests/FakeDiscFlowKeeper.h"
#include "PagesTesting.h"

#include "PageStubs.h"

#include "Items/ItemControls.h"
#include "Mfc/AfxGdi.h"
#include "RSketch/RSketch.h"
#include "Utility/LDvdThemeSetting.h"
#include "QelThread/QelObservable.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "Utility/LCommandResult.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace Velmora {
namespace {

constexpr const char* kPagesScene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300" fill="#202830">
    <Scene name="TopPage">
      <Item name="TopPagePanel" class="RlqUxMainTopPagePanel" rect="0,0,400,300">
        <Item name="TopPage_Info1_Icon" class="CUxItemPlain" rect="10,10,30,30" fill="#e0a030"/>
        <Item name="AllScene_DVD_Indicater" class="CUxItemPlain" rect="10,40,110,50">
          <Mode name="0"/><Mode name="0-5"/><Mode name="45-50"/><Mode name="95-100"/><Mode name="100-105"/><Mode name="200-"/>
        </Item>
        <Item name="AllScene_DVD_CapaNumText" class="CUxItemTextBox" rect="10,60,200,80"/>
        <Item name="AllScene_DVD_IndicaterFull" class="CUxItemPlain" rect="10,90,20,100">
          <Mode name="Visible"/><Mode name="Invisible"/>
        </Item>
        <Item name="AllScene_DVD_AverageBitrateText" class="CUxItemTextBox" rect="10,110,200,130"/>
        <Item name="AllScene_HDD_Indicater" class="CUxItemPlain" rect="10,140,110,150">
          <Mode name="0-5"/><Mode name="50-55"/><Mode name="95-100"/>
        </Item>
        <Item name="AllScene_HDD_CapaNumText" class="CUxItemTextBox" rect="10,160,200,180"/>
      </Item>
    </Scene>
    <Scene name="Other"/>
  </Window>
</Stage>
)";

// Holds a stage with the scene above inside a plain popup window. After SetUp the panel exists but
// has not been entered, so a test that needs its window must first change to TopPage.
class PagesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Pages host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                    HMENU()));
        // The scene names the panel by its class string, so the class has to be registered before
        // the stage is created from it.
        RegisterPageClasses();
        const std::string path = TestSupport::MakeScratchFolder("pages") + "/App.xml";
        TestSupport::WriteFileBytes(path, kPagesScene);
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // Set before the stage is created, so that resources looked up from then on come from this
        // module.
        AfxSetResourceHandle(m_module);
        m_stage.SetFacadeMaker([this] {
            // m_core is a plain view of the core handed to the stage and stays null until the
            // stage asks for it. Tests that set it up call GetDiscFlowKeeper() first to make that
            // happen.
            m_core = new ShellTesting::FakeDiscFlowKeeper(m_coreLog);
            return static_cast<ILDiscFlowKeeper*>(m_core);
        });
        ASSERT_TRUE(m_stage.Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        // The cast gives null both when the item is missing and when it was made as another class;
        // either ends SetUp.
        m_panel = dynamic_cast<RlqUxMainTopPagePanel*>(
            m_stage.SearchItem(u"TopPagePanel", u"RlqUxMainTopPagePanel"));
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        // An empty maker takes back the registration made in SetUp, so it does not reach into
        // later tests.
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMainTopPagePanel", {});
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
        // The handle is reset before the library is freed, otherwise the current resource handle
        // would name an unloaded module.
        AfxSetResourceHandle(nullptr);
        AfxFreeLibrary(m_module);
    }
    CString ModeOf(const char16_t* name) {
        auto* item = dynamic_cast<CUxItem*>(m_stage.SearchItem(name, nullptr));
        // "(none)" keeps a missing item apart from one whose mode is empty, so a misspelt name
        // cannot pass as an empty mode.
        return item ? item->GetItemMode() : CString(u"(none)");
    }
    CString TextOf(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item ? item->GetText() : CString(u"(none)");
    }

    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    // Declared ahead of the stage and so destroyed after it, which keeps the log alive for a core
    // that writes to it.
    ShellTesting::FakeCoreLog m_coreLog;
    ShellTesting::FakeDiscFlowKeeper* m_core = nullptr;
    CWnd m_host;
    CUxStageCustom m_stage;
    RlqUxMainTopPagePanel* m_panel = nullptr;
};

// Entry is counted by the message handled on the page's own window, so the count proves that the
// window was made and its messages ran. Leaving must undo both window and timer.
TEST_F(PagesTest, TopPageIsEnteredWithItsSceneAndKeepsOneGaugeTimer) {
    EXPECT_EQ(m_stage.GetViewSceneChanger()->FindPanel(u"TopPage"), m_panel);
    EXPECT_FALSE(m_panel->HasPanelWindow());
    UiScript script(m_session);
    // The change is made in a script step, and Run pumps messages, so the posted entry message has
    // been handled by the time the checks below run.
    script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"TopPage"); }).Run();
    EXPECT_TRUE(m_panel->HasPanelWindow());
    EXPECT_EQ(m_panel->GetPageEnteredCount(), 1); // 1542 handled on the page's window
    const UINT timer = m_panel->GetGaugeTimer();
    EXPECT_NE(timer, 0u);
    EXPECT_EQ(m_stage.GetCurrentPanel(), m_panel);

    // Re-entering makes the window again and exactly one timer.
    UiScript again(m_session);
    again.Call([this] { EXPECT_TRUE(m_panel->ReenterPage()); }).Run();
    // One more than before: entering again sends the entry message once, to the new window.
    EXPECT_EQ(m_panel->GetPageEnteredCount(), 2);
    EXPECT_NE(m_panel->GetGaugeTimer(), 0u);

    UiScript away(m_session);
    away.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"Other"); }).Run();
    EXPECT_FALSE(m_panel->HasPanelWindow());
    EXPECT_EQ(m_panel->GetGaugeTimer(), 0u);
    EXPECT_FALSE(m_panel->LeavePage()); // nothing left to leave
}

// Follows three kinds of results through update(): 9003 clears the saving flag, 9001 clears the
// stage's busy flag, and a failed command posts an error message if the panel reports failures.
TEST_F(PagesTest, CoreResultsSetFlagsAndPostTheirMessages) {
    QelObservable observable;
    LCommandResult save(static_cast<LCommandId>(9003));
    save.SetResult(COMMAND_RESULT_COMPLETED);
    m_panel->SetSaving(1);
    m_panel->update(observable, &save); // no window: ignored
    EXPECT_EQ(m_panel->IsSaving(), 1);

    UiScript script(m_session);
    script.Call([this] { m_stage.GetSceneChanger()->ChangeScene(u"TopPage"); }).Run();
    // Results can arrive on a thread other than the UI's, so this one is delivered that way. The
    // join comes before the flag is read, so the two threads do not race for it.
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
    // With reporting off the same failure must leave the queue without an error message. The
    // filter looks at this one message number, so other messages waiting in the queue do not
    // matter.
    m_panel->reportFailures = 0;
    m_panel->update(observable, &failed);
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, m_panel->GetPanelWindow()->m_hWnd, Reelcraft::WM_CORE_ERROR,
                              Reelcraft::WM_CORE_ERROR, PM_NOREMOVE));
    m_panel->reportFailures = 1;
    m_panel->update(observable, &failed);
    // Taken out of the queue, so that it is not dispatched later. The message is posted, so it can
    // be read straight after update() without pumping.
    ASSERT_TRUE(PeekMessageW(&message, m_panel->GetPanelWindow()->m_hWnd, Reelcraft::WM_CORE_ERROR,
                             Reelcraft::WM_CORE_ERROR, PM_REMOVE));
    EXPECT_EQ(message.wParam, 413001u);
}

// The label starts 30 wide and must grow to the text's width plus 5. For a text 200 wide it would
// end at 10 + 205 = 215; the neighbour's left edge moves by the same 175, from 40 to 215, and its
// right edge stays at 300.
TEST_F(PagesTest, LabelsWidenToTheirTextAndNarrowTheirNeighbour) {
    CItem* label = m_stage.SearchItem(u"AllScene_DVD_CapaNumText", nullptr);
    CItem* neighbour = m_stage.SearchItem(u"AllScene_DVD_AverageBitrateText", nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(neighbour, nullptr);
    label->SetRect(CRect(10, 60, 40, 80));
    neighbour->SetRect(CRect(40, 60, 300, 80));
    const CString text(u"A label far wider than thirty pixels");
    // The expected width is measured with the label's own font, so the test holds whatever font
    // the system supplies.
    CClientDC dc(label->GetItemsWnd());
    CFont font;
    font.CreateFontIndirect(&label->GetLogfont());
    CFont* old = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(text).cx;
    // The font is destroyed before the device context, as it was declared later, and a font cannot
    // be deleted while it is still selected.
    dc.SelectObject(old);
    m_panel->FitLabelToText(text, label, neighbour);
    EXPECT_EQ(label->GetRect(), CRect(10, 60, 10 + width + 5, 80));
    EXPECT_EQ(neighbour->GetRect(), CRect(40 + (width + 5 - 30), 60, 300, 80));
    // A text that fits changes nothing.
    m_panel->FitLabelToText(u"x", label, neighbour);
    // A short text does not shrink the label back to its first width.
    EXPECT_EQ(label->GetRect(), CRect(10, 60, 10 + width + 5, 80));
}

// A theme manager whose selected category and theme are set by the test.
class PagesTheme final : public Stubs::StubILDvdTheme {
public:
    LGuid GetGuid() const override { return guid; }
    LGuid guid;
};
class PagesCategory final : public Stubs::StubILThemeCategory {
public:
    LGuid GetGuid() const override { return guid; }
    ILDvdTheme* GetSelectedTheme() const override { return theme; }
    LGuid guid;
    ILDvdTheme* theme = nullptr;
};
// Counts the marks and records the selections instead of carrying them out. It points to a
// category that the test owns, and that one to a theme, so both must live as long as they are set.
class PagesStyleKeeper final : public Stubs::StubILStyleKeeper {
public:
    PagesStyleKeeper(ILActionRunnerManager& runners, ILDvdStructManager& structure)
        : StubILStyleKeeper(runners, structure) {}
    ILThemeCategory* GetSelectedThemeCategory() override { return category; }
    void MarkDvdStructModified() override { ++marks; }
    int SelectThemeCategoryByGuid(const LGuid& guid) override {
        // Categories and themes go into the same list, so the list shows the order of the calls as
        // well as their values.
        selected.push_back(Os::Utf16ToUtf8(guid.GetGuidString().GetUnicodeString()));
        return 0;
    }
    int SelectThemeByGuid(const LGuid& guid) override {
        selected.push_back(Os::Utf16ToUtf8(guid.GetGuidString().GetUnicodeString()));
        return 0;
    }
    ILThemeCategory* category = nullptr;
    int marks = 0;
    std::vector<std::string> selected;
};

// Saving compares the current selection with the stored one and marks the disc structure when they
// differ. The steps build on each other through the stored setting: first save, same again, then
// another theme.
TEST_F(PagesTest, SelectedThemeIsSavedMarkedWhenChangedAndRestored) {
    PagesTheme first;
    first.guid = LGuid(LString(u"{11111111-2222-3333-4444-555555555555}"));
    PagesTheme second;
    second.guid = LGuid(LString(u"{66666666-2222-3333-4444-555555555555}"));
    PagesCategory category;
    category.guid = LGuid(LString(u"{AAAAAAAA-2222-3333-4444-555555555555}"));
    category.theme = &first;
    Stubs::StubILActionRunnerManager runners;
    Stubs::StubILDvdStructManager structure;
    PagesStyleKeeper themes(runners, structure);
    themes.category = &category;
    // Makes the stage create its core; before that m_core may still be null.
    m_stage.GetDiscFlowKeeper();
    m_core->styleKeeper = &themes;

    LDvdThemeSetting setting;
    LString saved;
    // Has to come before the first save. It must not select anything either: the list checked
    // further down holds just the two entries of the later restore.
    EXPECT_FALSE(m_panel->RestoreSelectedTheme()); // nothing saved yet
    EXPECT_TRUE(m_panel->SaveSelectedTheme());
    EXPECT_EQ(themes.marks, 0); // the first save has nothing to compare with
    ASSERT_TRUE(setting.LoadSelectedThemeGuidString(saved));
    EXPECT_EQ(std::u16string(saved.GetUnicodeString()), u"{11111111-2222-3333-4444-555555555555}");
    EXPECT_TRUE(m_panel->SaveSelectedTheme());
    EXPECT_EQ(themes.marks, 0); // unchanged
    // Only the theme changes, the category stays; that is enough for one mark.
    category.theme = &second;
    EXPECT_TRUE(m_panel->SaveSelectedTheme());
    EXPECT_EQ(themes.marks, 1);
    ASSERT_TRUE(setting.LoadSelectedThemeCategoryGuidString(saved));
    EXPECT_EQ(std::u16string(saved.GetUnicodeString()), u"{AAAAAAAA-2222-3333-4444-555555555555}");

    EXPECT_TRUE(m_panel->RestoreSelectedTheme());
    // The category is selected before the theme, and the theme is the second one, the last that
    // was saved.
    EXPECT_EQ(themes.selected, (std::vector<std::string>{"{AAAAAAAA-2222-3333-4444-555555555555}",
                                                         "{66666666-2222-3333-4444-555555555555}"}));
    // A manager that throws makes both answer false.
    themes.category = nullptr;
    EXPECT_FALSE(m_panel->SaveSelectedTheme());
    m_core->styleKeeper = nullptr;
    EXPECT_FALSE(m_panel->RestoreSelectedTheme());
}

// The names run from base to derived, so the panel's own class comes last and its base just before
// it. At least one more class stands above them.
TEST_F(PagesTest, ClassNamesEndWithThePanelsOwn) {
    std::vector<CString> names;
    m_panel->GetClassNames(names);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[names.size() - 2], CString(u"RlqUxMainPanel"));
    EXPECT_EQ(names.back(), CString(u"RlqUxMainTopPagePanel"));
    EXPECT_TRUE(m_panel->ExistClassName(u"RlqUxMainPanel"));
    EXPECT_TRUE(m_panel->ExistClassName(u"RlqUxMainTopPagePanel"));
    // The lookup distinguishes upper and lower case.
    EXPECT_FALSE(m_panel->ExistClassName(u"rlquxmainpanel"));
    EXPECT_EQ(m_panel->GetSceneName(), CString(u"TopPage"));
    EXPECT_EQ(m_panel->GetMenuBarWindow(), nullptr);
}

// A band includes its lower end: 4 gives 0-5 and 5 gives 5-10. 100 is the exception and stays in
// 95-100, so that an exactly full disc does not count as overfull. The disc has a mode of its own
// for 0 and an open one from 200 on; the drive has neither and answers an empty name above 100. A
// negative fill gives an empty name for both.
TEST(GaugeModeTest, FivePerCentBandsWithTheirEnds) {
    const struct {
        int fill;
        const char16_t* disc;
        const char16_t* hdd;
    } cases[] = {{0, u"0", u"0-5"},           {1, u"0-5", u"0-5"},
                 {4, u"0-5", u"0-5"},         {5, u"5-10", u"5-10"},
                 {94, u"90-95", u"90-95"},    {95, u"95-100", u"95-100"},
                 {100, u"95-100", u"95-100"}, {101, u"100-105", u""},
                 {104, u"100-105", u""},      {105, u"105-110", u""},
                 {199, u"195-200", u""},      {200, u"200-", u""},
                 {5000, u"200-", u""},        {-1, u"", u""}};
    for (const auto& c : cases) {
        // The answers are names of Mode entries in the scene, so a change in their spelling has to
        // be made in the scene files too.
        EXPECT_EQ(RlqUxMainPanel::DiscGaugeMode(c.fill), CString(c.disc)) << c.fill;
        EXPECT_EQ(RlqUxMainPanel::HddGaugeMode(c.fill), CString(c.hdd)) << c.fill;
    }
}

TEST_F(PagesTest, EnteringThePageFillsTheGauges) {
    UiScript script(m_session);
    script
        .Call([this] {
            m_stage.GetDiscFlowKeeper();
            // Disc sizes are decimal: 4,700,000,000 bytes read as 4.70 GB and fill the disc to 100
            // %, which falls into 95-100.
            m_core->capacity.contentsBytes = 4700000000ull; // exactly full
            m_core->capacity.bitRate = 12000000;
            m_core->capacity.sufficient = false;
            // Drive sizes are binary, in units of 2^30 bytes. The gauge shows what is used: 100 -
            // 3 = 97, so 97.00 GB and the band 95-100.
            m_core->capacity.totalBytes = 100ull << 30;
            m_core->capacity.freeBytes = 3ull << 30; // 3 % free
            // The capacity must be set before this, because entering the page is what fills the
            // gauges.
            m_stage.GetSceneChanger()->ChangeScene(u"TopPage");
        })
        .Run();
    EXPECT_EQ(ModeOf(u"AllScene_DVD_Indicater"), CString(u"95-100"));
    EXPECT_EQ(ModeOf(u"AllScene_DVD_IndicaterFull"), CString(u"Visible"));
    EXPECT_EQ(TextOf(u"AllScene_DVD_CapaNumText"), CString(u"4.70 GB of 4.70 GB"));
    // 12 Mbit/s is shown as 9, the upper limit of the text. Further down 2.5 is shown as 4, the
    // lower one; a rate between them, such as the 6 in the program's scenes, appears as it is.
    EXPECT_EQ(TextOf(u"AllScene_DVD_AverageBitrateText"), CString(u"Average bit rate 9 Mbps"));
    EXPECT_EQ(ModeOf(u"AllScene_HDD_Indicater"), CString(u"95-100"));
    EXPECT_EQ(TextOf(u"AllScene_HDD_CapaNumText"), CString(u"97.00 GB of 100.00 GB"));

    // An empty project after a new-project result, at 2.5 Mbit/s, on the UI thread.
    m_core->capacity.contentsBytes = 0;
    m_core->capacity.bitRate = 2500000;
    m_core->capacity.sufficient = true;
    m_stage.busy = true;
    QelObservable observable;
    LCommandResult renewed(static_cast<LCommandId>(9001));
    // The result comes from another thread, while the items are changed on the UI thread.
    std::thread core([&] { m_panel->update(observable, &renewed); });
    core.join();
    UiScript after(m_session);
    // A script without steps still pumps messages, which lets the refresh asked for by update()
    // take place before the items are read.
    after.Run();
    EXPECT_EQ(ModeOf(u"AllScene_DVD_Indicater"), CString(u"0"));
    EXPECT_EQ(ModeOf(u"AllScene_DVD_IndicaterFull"), CString(u"Invisible"));
    EXPECT_EQ(TextOf(u"AllScene_DVD_AverageBitrateText"), CString(u"Average bit rate 4 Mbps"));
}

// A page that only does what the base does on entry and leave: a stand-in for the panel of each of the
// program's scenes, so that the scene's own gauges are what the base fills.
class GaugeOnlyPanel final : public RlqUxMainPanel {
public:
    explicit GaugeOnlyPanel(const char16_t* scene) : m_scene(scene) {}
    // Entry and leave go straight to the base, without anything that a real page would add, so
    // what the gauges show here is the base's work.
    bool EnterPage() override { return EnterPanel(); }
    bool LeavePage() override { return DestroyPanelWindow(); }
    CString GetSceneName() override { return m_scene; }
    CWnd* GetMenuBarWindow() override { return nullptr; }
    void OnCommand(const CUxCommand&) override {}

private:
    CString m_scene;
};

// The program's scene file as the build joins it.
std::string ProgramScene() {
    // The path is relative to a folder fixed when the tests are built. SetUp stops on an empty
    // text, so a scene file that was not made is reported there and not as missing items later.
    return PagesTesting::ReadText(std::string(VELMORA_PAGES_SCENES) + "/../share/velmora/Data/App.xml");
}

// The program's scene file, each page's panel a GaugeOnlyPanel, over a fake core whose disc is half
// full and whose work drive is a quarter used.
class ProgramScenesTest : public testing::Test {
protected:
    static constexpr std::pair<const char16_t*, const char16_t*> kPages[] = {
        {u"RlqUxMainTopPagePanel", u"TopPage"},     {u"RlqUxMenuThemePanel", u"MenuThemePage"},
        {u"RlqUxStillEditPanel", u"StillEditPage"}, {u"RlqUxMenuEditPanel", u"MenuEditPage"},
        {u"RlqUxBurnDVDPanel", u"BurnDVDPage"},     {u"RlqUxMainHDVProjectPanel", u"HDVProject"},
        {u"RlqUxMovieEditPanel", u"MovieEditPage"}, {u"RlqUxMovieCapturePanel", u"MovieCapturePage"}};

    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        RegisterPageClasses();
        for (const auto& [panelClass, scene] : kPages) {
            const CString name(scene);
            CUxClassFactoryCustom::RegisterItemClass(
                panelClass, [name] { return static_cast<CUxItem*>(new GaugeOnlyPanel(name)); });
        }
        const std::string scene = ProgramScene();
        ASSERT_FALSE(scene.empty());
        const std::string folder = TestSupport::MakeScratchFolder("program-scene");
        std::filesystem::create_directories(folder + "/Data");
        TestSupport::WriteFileBytes(folder + "/Data/App.xml", scene);
        ASSERT_TRUE(
            m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 738, HWND(), HMENU()));
        // Held by pointer so that TearDown can destroy the stage at a chosen moment, before the
        // window it lives in.
        m_stage = std::make_unique<CUxStageCustom>();
        m_stage->SetFacadeMaker([this] {
            m_core = new ShellTesting::FakeDiscFlowKeeper(m_log);
            // 2.35 of 4.70 GB is 50 %, which starts the band 50-55.
            m_core->capacity.contentsBytes = 2350000000ull; // half the disc
            m_core->capacity.bitRate = 6000000;
            m_core->capacity.sufficient = true;
            m_core->capacity.totalBytes = 100ull << 30;
            // 100 - 75 = 25 units used, so the drive shows 25.00 GB and the band 25-30.
            m_core->capacity.freeBytes = 75ull << 30; // a quarter used
            return static_cast<ILDiscFlowKeeper*>(m_core);
        });
        // The scene's pictures, as the program finds them.
        const std::u16string pictures =
            Os::Utf8ToUtf16(std::string(VELMORA_PAGES_SCENES) + "/../share/velmora/Data/Image");
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(folder + "/Data/App.xml").c_str(), pictures.c_str(),
                                    FALSE));
    }
    void TearDown() override {
        // The stage and its panels go first, while their classes are still registered and the host
        // window exists.
        m_stage.reset();
        for (const auto& [panelClass, scene] : kPages) {
            CUxClassFactoryCustom::RegisterItemClass(panelClass, {});
        }
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Shows `page` and answers its panel.
    GaugeOnlyPanel* Show(const char16_t* page) {
        UiScript script(m_session);
        script.Call([this, page] { m_stage->GetSceneChanger()->ChangeScene(page); }).Run();
        return dynamic_cast<GaugeOnlyPanel*>(m_stage->GetCurrentPanel());
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    ShellTesting::FakeCoreLog m_log;
    ShellTesting::FakeDiscFlowKeeper* m_core = nullptr;
    CWnd m_host;
    std::unique_ptr<CUxStageCustom> m_stage;
};

TEST_F(ProgramScenesTest, EveryPageShowsTheDiscAndWorkDriveGauges) {
    for (const auto& [panelClass, page] : kPages) {
        SCOPED_TRACE(Os::Utf16ToUtf8(page));
        GaugeOnlyPanel* panel = Show(page);
        ASSERT_NE(panel, nullptr);
        auto mode = [&](const char16_t* item) {
            // Searched below the page's own panel, not in the whole stage: the pages use the same
            // gauge names, and a stage-wide search could answer with another page's item.
            auto* found = dynamic_cast<CUxItem*>(panel->SearchChildCItem(item, nullptr));
            return found ? found->GetItemMode() : CString(u"(none)");
        };
        auto text = [&](const char16_t* item) {
            CItem* found = panel->SearchChildCItem(item, nullptr);
            return found ? found->GetText() : CString(u"(none)");
        };
        EXPECT_EQ(mode(u"AllScene_DVD_Indicater"), CString(u"50-55"));
        EXPECT_EQ(mode(u"AllScene_DVD_IndicaterFull"), CString(u"Invisible"));
        EXPECT_EQ(text(u"AllScene_DVD_CapaNumText"), CString(u"2.35 GB of 4.70 GB"));
        EXPECT_EQ(text(u"AllScene_DVD_AverageBitrateText"), CString(u"Average bit rate 6 Mbps"));
        EXPECT_EQ(mode(u"AllScene_HDD_Indicater"), CString(u"25-30"));
        EXPECT_EQ(text(u"AllScene_HDD_CapaNumText"), CString(u"25.00 GB of 100.00 GB"));
        CItem* gauges = panel->SearchChildCItem(u"AllScene_Gauges", nullptr);
        ASSERT_NE(gauges, nullptr);
        // The modes and texts can be right on an item that is not drawn, so the group that holds
        // the gauges is checked as well.
        EXPECT_TRUE(gauges->IsDrawable());
        if (std::u16string(page) == u"MovieEditPage") {
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "ProgramScene-MovieEditPage-gauges");
        }
    }
    // A disc that is too full: the bar turns red and framed.
    m_core->capacity.contentsBytes = 6000000000ull;
    m_core->capacity.sufficient = false;
    GaugeOnlyPanel* panel = Show(u"TopPage");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<CUxItem*>(panel->SearchChildCItem(u"AllScene_DVD_Indicater", nullptr))->GetItemMode(),
              CString(u"125-130"));
    EXPECT_TRUE(panel->SearchChildCItem(u"AllScene_DVD_IndicaterFull", nullptr)->IsVisible());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "ProgramScene-TopPage-gauges-full");
}

// The drawn items below `item` (itself included) that show a text or a picture, where they are drawn.
void CollectShownLabels(CItem* item, std::vector<std::pair<CItem*, CRect>>& out) {
    if (item == nullptr || !item->IsVisible()) {
        return;
    }
    // Text counts only for the classes listed here, because other items may carry a text without
    // drawing it. A picture counts on an item of whatever class.
    const bool writes = dynamic_cast<CItemTextBox*>(item) != nullptr || dynamic_cast<CUxItemButton*>(item) != nullptr ||
                        dynamic_cast<CItemCheckBox*>(item) != nullptr;
    if ((writes && !item->GetText().IsEmpty()) || !item->GetPicture().IsEmpty()) {
        out.emplace_back(item, item->GetRectResult());
    }
    for (int i = 0; i < item->GetChildCount(); ++i) {
        CollectShownLabels(item->GetChild(i), out);
    }
}

// As the scene loads them, before any page code runs: no label or picture lies over another, and a
// one-line text fits its item. The pairs below share a place on purpose; the page shows one of each.
TEST_F(ProgramScenesTest, NoLabelOfAPageLiesOverAnotherOrOverAPictureAndEachTextFits) {
    static const std::pair<std::u16string_view, std::u16string_view> kShownInTurn[] = {
        // An analog input records for a time; a camcorder's tape is rewound.
        {u"TopPage_TapeLengthText", u"TopPage_RewindTapeCheck"},
        {u"TopPage_TapeLengthMinText", u"TopPage_RewindTapeCheck"},
        // One folder: "New folder"; several: "New" and "Delete".
        {u"MovieCapture_NewFolder1", u"MovieCapture_NewFolder2"},
        {u"MovieCapture_NewFolder1", u"MovieCapture_DeleteFolder"}};
    // Labels the page widens to their text on loading, moving their box along.
    static const std::u16string_view kFittedByThePage[] = {
        u"TopPage_SelectInputMovieDeviceText", u"TopPage_SelectInputStillDeviceText", u"TopPage_SelectCategoryText"};
    // The pairs are tried both ways round, because the order of two labels depends on where they
    // stand in the tree.
    auto inTurn = [](const CString& a, const CString& b) {
        for (const auto& [one, other] : kShownInTurn) {
            if ((a.GetString() == one && b.GetString() == other) || (a.GetString() == other && b.GetString() == one)) {
                return true;
            }
        }
        return false;
    };
    // Used for measuring text only; nothing is drawn into it.
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const auto& [panelClass, page] : kPages) {
        SCOPED_TRACE(Os::Utf16ToUtf8(page));
        GaugeOnlyPanel* panel = Show(page);
        ASSERT_NE(panel, nullptr);
        std::vector<std::pair<CItem*, CRect>> labels;
        CollectShownLabels(panel, labels);
        // Without a minimum the checks below would pass on a page where no labels were found.
        EXPECT_GT(labels.size(), 3u);
        for (size_t a = 0; a < labels.size(); ++a) {
            const CString& name = labels[a].first->GetName();
            // Starting after `a` compares each pair once and never a label with itself.
            for (size_t b = a + 1; b < labels.size(); ++b) {
                CRect both;
                // IntersectRect answers true just for a common area: labels that merely touch, one
                // ending at 40 and the next starting at 40, do not count as overlapping.
                if (both.IntersectRect(labels[a].second, labels[b].second) &&
                    !inTurn(name, labels[b].first->GetName())) {
                    // Does not end the test, so one run names all overlapping pairs.
                    ADD_FAILURE() << Os::Utf16ToUtf8(name.GetString()) << " and "
                                  << Os::Utf16ToUtf8(labels[b].first->GetName().GetString());
                }
            }
            CItem* label = labels[a].first;
            if (label->GetText().IsEmpty() || (label->GetTextDrawFormat() & DT_WORDBREAK) != 0 ||
                std::find(std::begin(kFittedByThePage), std::end(kFittedByThePage), name.GetString()) !=
                    std::end(kFittedByThePage)) {
                continue;
            }
            // Selects the label's own font for the measurement; the object goes out of scope with
            // each label, before the context is deleted.
            CFontSelectObject font(dc, label->GetLogfont());
            SIZE extent{};
            GetTextExtentPoint32W(dc, label->GetText().GetString(), label->GetText().GetLength(), &extent);
            EXPECT_LE(extent.cx, labels[a].second.Width()) << Os::Utf16ToUtf8(name.GetString()) << ": \""
                                                           << Os::Utf16ToUtf8(label->GetText().GetString()) << "\"";
        }
    }
    DeleteDC(dc);
}

// The pages whose layout was set by hand to fit their labels, as the scene lays them out.
TEST_F(ProgramScenesTest, ThePagesLookAsLaidOut) {
    for (const char16_t* page : {u"MovieCapturePage", u"MovieEditPage", u"StillEditPage"}) {
        SCOPED_TRACE(Os::Utf16ToUtf8(page));
        GaugeOnlyPanel* panel = Show(page);
        ASSERT_NE(panel, nullptr);
        // One movie folder, as the capture page shows it at first.
        for (const char16_t* other : {u"MovieCapture_NewFolder2", u"MovieCapture_DeleteFolder"}) {
            // Both names are looked for on each of the three pages; a page that lacks them gives
            // null and is left as it is.
            if (CItem* item = panel->SearchChildCItem(other, nullptr)) {
                item->SetVisible(FALSE);
            }
        }
        // Painted before the comparison, so that the picture shows the items just hidden as gone.
        PagesTesting::PaintNow(m_host.m_hWnd);
        m_session.CompareSnapshot(m_host.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "ProgramScene-" + Os::Utf16ToUtf8(page));
    }
}

// Clicks each link with the real pointer path, through the items' window, and compares the scene
// reached. Each round shows its starting page itself, so the links do not depend on where the one
// before led.
TEST_F(ProgramScenesTest, EachBackAndOnLinkGoesToItsPage) {
    struct Link {
        const char16_t *page, *item, *to;
    };
    const Link links[] = {
        {u"MovieCapturePage", u"MovieCapture_NaviNextStepExplanation", u"MovieEditPage"},
        {u"MovieEditPage", u"MovieCapture_NaviNextStepExplanation", u"MenuThemePage"},
        {u"StillEditPage", u"StillEdit_NaviPrevStepExplanation", u"MovieEditPage"},
        {u"StillEditPage", u"StillEdit_NaviNextStepExplanation", u"MenuThemePage"},
        {u"MenuThemePage", u"MenuTheme_NaviPrevStepExplanation", u"MovieEditPage"},
        {u"MenuThemePage", u"MenuTheme_NaviNextStepExplanation", u"MenuEditPage"},
        {u"MenuEditPage", u"MenuEdit_NaviPrevStepExplanation", u"MenuThemePage"},
        {u"MenuEditPage", u"MenuEdit_NaviNextStepExplanation", u"BurnDVDPage"},
        // The menu tab leads to the theme page until the menu edit page was shown.
        {u"BurnDVDPage", u"BurnDVD_NaviPrevStepExplanation", u"MenuThemePage"},
    };
    // The clicks are sent to the window that draws the items, as the items' rectangles are in its
    // coordinates.
    const HWND items = m_stage->GetItemsWnd(0)->m_hWnd;
    for (const Link& link : links) {
        SCOPED_TRACE(Os::Utf16ToUtf8(link.item) + " on " + Os::Utf16ToUtf8(link.page));
        GaugeOnlyPanel* panel = Show(link.page);
        ASSERT_NE(panel, nullptr);
        // Set in each round and after the page was shown: earlier rounds show the menu edit page,
        // and without the reset the last link could lead there instead of to the theme page.
        m_stage->menuTabShowsTheme = true;
        CItem* text = panel->SearchChildCItem(link.item, u"CUxItemTextBox");
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->IsDrawable());
        // The place is read once the page is shown, as laid out at that moment. The click lands 4
        // pixels inside the left edge at half height.
        const CRect place = text->GetRectResult();
        UiScript script(m_session);
        // The pointer on the link brightens it, as on the page's task bar.
        script.MoveTo(items, place.left + 4, place.CenterPoint().y)
            .Click(items, place.left + 4, place.CenterPoint().y)
            .Run();
        EXPECT_EQ(m_stage->GetSceneChanger()->GetCurrentScene().CompareNoCase(link.to), 0)
            << Os::Utf16ToUtf8(m_stage->GetSceneChanger()->GetCurrentScene().GetString());
    }
}

// The counters are plain integers on purpose, with the guard as their only protection. If both
// threads were inside at once, `inside` would reach 2 and `most` would keep it.
TEST(SpinLockGuardTest, TwoThreadsNeverHoldTheLockTogether) {
    volatile int32_t lock = 0;
    int inside = 0;
    int most = 0;
    int total = 0;
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            // Takes the lock here and gives it back at the end of each pass, so the threads
            // compete for it 200 times each.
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
    // 2 threads with 200 passes each; an increment lost between them would make this smaller.
    EXPECT_EQ(total, 400);
    // The last guard has left the lock at 0, its free state, with which it also began.
    EXPECT_EQ(lock, 0);
}

} // namespace
} // namespace Velmora
