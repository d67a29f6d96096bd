// The menu theme page on the scripted driver, headless, with the page's own scene fragment, over a
// core whose theme manager lists the themes the test gives (their sample files and music from the
// media fixtures): the captions under the themes, the great-theme warning once per run, muting and
// the looping music, the disc title's question, entering twice, and the preview's frame.
#include "ReelcraftPages/RlqUxMenuThemePanel.h"
#include "ReelcraftPages/RlqUxThemeListView.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PagesTesting.h"
#include "PageStubs.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "QelThread/QelObservable.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace Velmora {
namespace {

// A theme made of plain public fields that a test can change after construction. The file getters
// keep to the rule that a missing movie or music is reported by an exception, not by a null
// pointer.
class SampleTheme final : public Stubs::StubILDvdTheme {
public:
    // Unless told otherwise, a theme gets the still picture, and it gets the fixture movie
    // whatever its kind. A test that wants a theme without a movie must clear that field itself.
    SampleTheme(const char16_t* themeName, int kind, const std::u16string& music,
                const std::u16string& picturePath = MediaFixtures::FixturePath16("still.png"))
        : name(themeName), menuType(kind), picture(picturePath.c_str(), 0),
          movie(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0), bgm(music.c_str(), 0) {}
    LString GetName() const override { return name; }
    LGuid GetGuid() const override { return LGuid(); }
    int GetMenuType() const override { return menuType; }
    // The interface returns a plain pointer from a const method, hence the cast. The file stays a
    // member of the theme, so the pointer must not be deleted or kept longer than the theme.
    LFile* GetSamplePictureFile() const override { return const_cast<LFile*>(&picture); }
    LFile* GetSampleMovieFile() const override {
        // An empty path stands for a sample movie that the theme lacks. The page has to survive
        // this exception and fall back to the picture, which the Dusk theme checks.
        if (movie.GetPathName().IsEmpty()) {
            throw NullPointerException("ThemeFileGroup::GetSampleMovieFile");
        }
        return const_cast<LFile*>(&movie);
    }
    LFile* GetThemeBgmFile() const override {
        if (bgm.GetPathName().IsEmpty()) {
            throw NullPointerException("ThemeFileGroup::GetThemeBgmFile");
        }
        return const_cast<LFile*>(&bgm);
    }
    LString name;
    int menuType;
    LFile picture;
    LFile movie;
    LFile bgm;
};

// Owns its themes and remembers which of them is selected. The fixture fills it before the page is
// entered, and the tests read selected back to see what a click did.
class SampleCategory final : public Stubs::StubILThemeCategory {
public:
    explicit SampleCategory(const char16_t* categoryName) : name(categoryName) {}
    LString GetName() const override { return name; }
    LGuid GetGuid() const override { return LGuid(); }
    unsigned GetThemeCount() const override { return static_cast<unsigned>(themes.size()); }
    ILDvdTheme* GetTheme(unsigned index) const override {
        if (index >= themes.size()) {
            throw ArrayIndexOutOfBoundsException("ThemeCategory::GetTheme");
        }
        return themes[index].get();
    }
    // With nothing selected this getter throws, while GetSelectedTheme answers null for the same
    // state. Code that asks for the index must be ready for the exception.
    unsigned GetSelectedThemeIndex() const override {
        if (selected < 0) {
            throw NoSuchElementException("ThemeCategory::GetSelectedThemeIndex");
        }
        return static_cast<unsigned>(selected);
    }
    ILDvdTheme* GetSelectedTheme() const override {
        return selected < 0 ? nullptr : themes[static_cast<size_t>(selected)].get();
    }
    LString name;
    std::vector<std::unique_ptr<SampleTheme>> themes;
    // Signed so that -1 can mean no selection. A fresh category starts that way, so a selection
    // found later came from the page.
    int selected = -1;
};

// The theme manager the page works on, reduced to a list of categories and the index of the
// selected one. Observers are ignored, so nothing here tells the page about a change.
class SampleThemes final : public Stubs::StubILStyleKeeper {
public:
    SampleThemes(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILStyleKeeper(runner, structure) {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    unsigned GetThemeCategoryCount() override { return static_cast<unsigned>(categories.size()); }
    // An index out of range throws from at() and does not give a null pointer.
    ILThemeCategory* GetThemeCategory(unsigned index) override { return categories.at(index).get(); }
    unsigned GetSelectedThemeCategoryIndex() override { return selected; }
    ILThemeCategory* GetSelectedThemeCategory() override { return categories.at(selected).get(); }
    // Stores the index unchecked. A wrong one shows up at the next call that looks up the selected
    // category.
    int SelectThemeCategory(unsigned index) override {
        selected = index;
        return 0;
    }
    // The index counts within the selected category, so the category has to be selected first.
    int SelectTheme(unsigned index) override {
        categories.at(selected)->selected = static_cast<int>(index);
        return 0;
    }
    int SelectThemeCategoryByGuid(const LGuid&) override { return 0; }
    int SelectThemeByGuid(const LGuid&) override { return 0; }
    void MarkDvdStructModified() override {}
    // The categories are held by pointer, so inserting one at the front moves only the pointers,
    // and addresses handed out earlier stay valid.
    std::vector<std::unique_ptr<SampleCategory>> categories;
    unsigned selected = 0;
};

// Holds the disc title and the title last given to every menu. With same at false, a changed title
// makes the page ask whether every menu should take it.
class TitlePages final : public Stubs::StubILPageKeeper {
public:
    TitlePages(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILPageKeeper(runner, structure) {}
    const LString& GetDvdTitle() override { return title; }
    void SetDvdTitle(const LString& text) override { title = text; }
    bool IsAllMenuTitleTextSame() override { return same; }
    // Setting same here is what ends the questions: after one Yes, further typing goes to every
    // menu without a box.
    int SetAllMenuTitleText(const LString& text) override {
        everyMenu = text;
        same = true; // every menu has the one title now
        return 0;
    }
    LString title{u"Summer"};
    LString everyMenu;
    bool same = false;
};

// Joins the theme and page fakes into the core that the stage asks for. It holds them by
// reference, so they must outlive it.
class ThemeCore final : public Stubs::StubILDiscFlowKeeper, public QelObservable {
public:
    ThemeCore(ILStyleKeeper& style, ILPageKeeper& pages) : m_style(style), m_pages(pages) {}
    // Does nothing, because the fixture owns the core through a unique_ptr and destroys it itself.
    void Release() override {}
    // Observers are really registered here, through the base class, unlike in the theme manager
    // above.
    void AddObserver(QelObserver* observer) override { addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { removeObserver(observer); }
    void StartEditingMenu() override { ++menuStarts; }
    void RequestStop() override {}
    bool CanFinish() override { return true; }
    ILStyleKeeper& GetStyleKeeper() override { return m_style; }
    ILPageKeeper& GetPageKeeper() override { return m_pages; }
    ILCapacityInformation* GetCapacityInformation() override { return nullptr; }
    // Counts page starts, which lets a test see that entering twice starts the menu editing once.
    int menuStarts = 0;

private:
    ILStyleKeeper& m_style;
    ILPageKeeper& m_pages;
};

class MenuThemePageTest : public testing::Test {
protected:
    // Builds from the bottom up: managers, fakes, core, themes, scene file, window, stage. The
    // classes and the core maker must be in place before the stage is created, as it builds its
    // items from the scene file.
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
            .DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey);
        ASSERT_TRUE(m_resources.Loaded());
        m_structure = CreateDvdStructManager();
        m_runner = CreateActionRunnerManager();
        m_themes = std::make_unique<SampleThemes>(*m_runner, *m_structure);
        m_pages = std::make_unique<TitlePages>(*m_runner, *m_structure);
        m_core = std::make_unique<ThemeCore>(*m_themes, *m_pages);
        const std::string folder = TestSupport::MakeScratchFolder("menu-theme");
        std::filesystem::copy_file(MediaFixtures::FixturePath("tone.mp3"), folder + "/music.mp3");
        m_music = Os::Utf8ToUtf16(folder + "/music.mp3");
        auto five = std::make_unique<SampleCategory>(u"Five");
        const char16_t* names[] = {u"Spring", u"Summer", u"Autumn", u"Winter", u"Night"};
        // Pairs with the names by position: Spring and Winter are still, Summer moves, Autumn and
        // Night are great. The tests choose by these indexes, so a new order here changes what
        // they check.
        const int kinds[] = {STILL_MENU, MOTION_MENU, GREAT_MENU, STILL_MENU, GREAT_MENU};
        for (int i = 0; i < 5; ++i) {
            five->themes.push_back(std::make_unique<SampleTheme>(names[i], kinds[i], m_music));
        }
        auto three = std::make_unique<SampleCategory>(u"Three");
        for (const char16_t* name : {u"Red", u"Green", u"Blue"}) {
            three->themes.push_back(std::make_unique<SampleTheme>(name, STILL_MENU, m_music));
        }
        // The order gives the indexes: Five is category 0 and selected at the start, Three is
        // category 1.
        m_themes->categories.push_back(std::move(five));
        m_themes->categories.push_back(std::move(three));

        // The page's own fragment in a stage of its own.
        const std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\" "
            "fill=\"#16212B\">\n" +
            PagesTesting::ReadText(std::string(VELMORA_PAGES_SCENES) + "/MenuThemePage.xml") +
            "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        // The scene beside the page's own, named Other, is empty. It gives the tests and TearDown
        // somewhere to go when the page has to be left.
        const std::string path = folder + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        RegisterMenuPageClasses();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(),
                                    HMENU()));
        // The explicit cast to the interface fixes the pointer the lambda returns, as ThemeCore
        // has two base classes.
        m_stage->SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(m_core.get()); });
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_panel = dynamic_cast<RlqUxMenuThemePanel*>(
            m_stage->SearchItem(u"MenuThemePagePanel", u"RlqUxMenuThemePanel"));
        // Nearly every helper and test goes through this pointer, so a scene without the panel
        // ends the test here.
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        // Class registration is static and would outlast the test. An empty maker takes each of
        // the three names out of use again.
        for (const char16_t* name :
             {u"RlqUxMenuThemePanel", u"RlqUxThemeListView", u"RlqUxThemeListViewElement"}) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        // Leaves the page while its window and the core still exist, and only then is the host
        // window destroyed.
        m_stage->GetSceneChanger()->ChangeScene(u"Other");
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    ~MenuThemePageTest() override {
        // The stage goes first: it still asks the core to stop.
        m_stage.reset();
        // Core, fakes and managers follow in the reverse order of who refers to whom. The resets
        // are written out because members are destroyed only after this body, and by then the two
        // managers would already be released.
        m_core.reset();
        m_pages.reset();
        m_themes.reset();
        m_runner->Release();
        m_structure->Release();
    }
    // Gives null both for an unknown name and for an item of another C++ type, so a test can check
    // existence and class in one step.
    template <class T> T* Item(const char16_t* name, const char16_t* className) {
        return dynamic_cast<T*>(m_stage->SearchItem(name, className));
    }
    RlqUxThemeListView* Themes() {
        return Item<RlqUxThemeListView>(u"TopPage_SelectThemeListView", u"RlqUxThemeListView");
    }
    CUxItem* Mute() { return Item<CUxItem>(u"MenuTheme_MuteButton", u"CUxItemButton"); }
    // Calls the panel directly with the command an item would send, so the effect is complete on
    // return. If the command opens a box, the call lasts until the script has answered it.
    void Command(const char16_t* name) { m_panel->OnCommand(CUxCommand(u"MenuTheme", name, u"", u"", 0)); }
    // Clears the old selection first, so that one element is left selected when the panel looks at
    // the list. The command stands in for the list's own notice.
    void SelectTheme(int index) {
        Themes()->SetSelectAll(FALSE);
        Themes()->SetElementSelect(index, TRUE);
        Command(u"ThemeListSelectChanged");
    }
    // Lists the four themes of the build tree's packs in a category of their own before the others,
    // clicks the one at `chosen` and writes the snapshot "MenuThemePage-<name>".
    void ChoosePackedTheme(int chosen) {
        const char* const names[] = {"Chronicle", "Celebrate", "Simple", "Kids"};
        auto animated = std::make_unique<SampleCategory>(u"Animated menus");
        for (const char* name : names) {
            // Listed as great menus, so the first click brings the warning that is answered below.
            // The picture comes from the pack itself.
            auto theme = std::make_unique<SampleTheme>(
                Os::Utf8ToUtf16(name).c_str(), GREAT_MENU, m_music,
                Os::Utf8ToUtf16(std::string(VELMORA_THEME_PACK) + "/" + name + "/NTSC/Sample.png"));
            theme->movie = LFile(); // the packs come without sample movies
            animated->themes.push_back(std::move(theme));
        }
        // Inserted at the front before the page is entered. The selected index is still 0 and now
        // means this category, so the page opens on the packed themes.
        m_themes->categories.insert(m_themes->categories.begin(), std::move(animated));
        Enter();
        ASSERT_EQ(Themes()->GetElementCount(), 4);
        UiScript settle(m_session);
        // The captions move into place over a set time. Advancing 50 ms beyond it makes the
        // snapshot show them at rest.
        settle.Advance(RlqUxThemeListView::kCaptionMoveMs + 50).Run();
        EXPECT_EQ(Themes()->GetCaptionBoxes()[chosen]->GetText(), CString(Os::Utf8ToUtf16(names[chosen]).c_str()));
        const CPoint at = Themes()->GetElement(chosen)->GetRectResult().CenterPoint();
        // Here the choice goes through a real click at the element's centre, so hit testing and
        // the list's own notice are covered, which SelectTheme goes around.
        UiScript click(m_session);
        // Choosing a great theme tells once what such menus take.
        click.Click(m_stage->GetItemsWnd(0)->m_hWnd, at.x, at.y).AnswerBox(IDOK, [](const UiBoxInfo&) {}).Run();
        EXPECT_EQ(m_themes->categories[0]->selected, chosen);
        ASSERT_NE(m_panel->GetPreviewMonitor(), nullptr);
        EXPECT_TRUE(m_panel->GetPreviewMonitor()->HasPicture());
        PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, std::string("MenuThemePage-") + names[chosen]);
    }
    // Enters the page and lets its start run.
    void Enter() {
        // Changing the scene only posts the page's start. Running it as a script handles the
        // posted messages, so the page is ready when this returns.
        UiScript script(m_session);
        script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"MenuThemePage"); }).Run();
    }
    static unsigned long Muted() {
        // The preset 99 is neither of the values the tests expect, so 0 or 1 can only come from
        // the stored setting.
        unsigned long value = 99;
        LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(RlqUxMenuThemePanel::kMuteValue), value);
        return value;
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    ILDvdStructManager* m_structure = nullptr;
    ILActionRunnerManager* m_runner = nullptr;
    std::unique_ptr<SampleThemes> m_themes;
    std::unique_ptr<TitlePages> m_pages;
    std::unique_ptr<ThemeCore> m_core;
    std::u16string m_music;
    CWnd m_host;
    // Held by pointer so that the destructor can end the stage before the core it was given.
    std::unique_ptr<CUxStageCustom> m_stage = std::make_unique<CUxStageCustom>();
    // Belongs to the stage and is only looked up here, so it is not deleted and must not be used
    // once the stage is gone.
    RlqUxMenuThemePanel* m_panel = nullptr;
};

TEST_F(MenuThemePageTest, CaptionsFollowTheThemesAndBoxesAreKeptForLater) {
    Enter();
    EXPECT_EQ(m_core->menuStarts, 1);
    ASSERT_NE(m_panel->GetPreviewMonitor(), nullptr);
    EXPECT_EQ(Mute()->GetItemMode(), CString(u"Off")); // nothing stored: not muted
    auto* categories = Item<CUxItemComboBox>(u"MenuTheme_SelectThemeCategoryListView", u"CUxItemComboBox");
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->GetStringNumber(), 2);
    ASSERT_EQ(Themes()->GetElementCount(), 5);
    ASSERT_EQ(Themes()->GetCaptionBoxes().size(), 5u);
    UiScript settle(m_session);
    // Waits out the captions' movement. Before that, their rectangles would lie somewhere on the
    // way and not match CaptionRect.
    settle.Advance(RlqUxThemeListView::kCaptionMoveMs + 50).Run();
    for (int i = 0; i < 5; ++i) {
        CUxItemTextBox* box = Themes()->GetCaptionBoxes()[static_cast<size_t>(i)];
        EXPECT_TRUE(box->IsVisible()) << i;
        EXPECT_EQ(box->GetRect(), RlqUxThemeListView::CaptionRect(Themes()->GetElement(i)->GetRect())) << i;
    }
    EXPECT_EQ(Themes()->GetCaptionBoxes()[2]->GetText(), CString(u"Autumn"));
    // The captions are written in the list's own font.
    const LOGFONTW& listFont = Themes()->GetLogfont();
    EXPECT_EQ(std::u16string(Themes()->GetCaptionBoxes()[0]->GetLogfont().lfFaceName), u"Tahoma");
    EXPECT_EQ(Themes()->GetCaptionBoxes()[4]->GetLogfont().lfHeight, listFont.lfHeight);
    // Entering fills the title box, which must not count as an edit: the stored title is
    // unchanged.
    EXPECT_EQ(m_pages->title, LString(u"Summer"));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuThemePage");

    // Three themes: captions 4 and 5 hidden, their boxes kept.
    categories->SelectString(1);
    Command(u"ThemeCategorySelectChanged");
    EXPECT_EQ(m_themes->selected, 1u);
    ASSERT_EQ(Themes()->GetElementCount(), 3);
    // Still 5 boxes for 3 themes, so the list of boxes may be longer than the list of elements.
    // Code that walks the boxes must not take their number for the number of themes.
    ASSERT_EQ(Themes()->GetCaptionBoxes().size(), 5u);
    EXPECT_TRUE(Themes()->GetCaptionBoxes()[2]->IsVisible());
    EXPECT_FALSE(Themes()->GetCaptionBoxes()[3]->IsVisible());
    EXPECT_FALSE(Themes()->GetCaptionBoxes()[4]->IsVisible());
    EXPECT_EQ(Themes()->GetCaptionBoxes()[0]->GetText(), CString(u"Red"));

    // Entering again without leaving posts no second page start.
    UiScript again(m_session);
    // The page is already shown, so EnterPage refuses with false and the start count stays at 1.
    again.Call([this] { EXPECT_FALSE(m_panel->EnterPage()); }).Run();
    EXPECT_EQ(m_core->menuStarts, 1);
}

TEST_F(MenuThemePageTest, EnteringPointsTheMenuTabHereAndShowsThePagesMenuBar) {
    EXPECT_EQ(m_panel->GetMenuBarId(), 133);
    EXPECT_EQ(m_panel->GetMenuBarWindow(), nullptr) << "the bar's window comes with its scene";
    auto* list = Themes();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ExistClassName(u"RlqUxItemListViewEx"));
    EXPECT_NE(dynamic_cast<RlqUxItemListViewEx*>(list), nullptr) << "the shell's extended list view";
    EXPECT_NE(Item<RlqUxItemTextBoxEx>(u"MenuTheme_DVDTitleEditText", u"RlqUxItemTextBoxEx"), nullptr);
    // The menu edit page clears the flag at its start; each entry here sets it again.
    for (int entry = 0; entry < 2; ++entry) {
        m_stage->menuTabShowsTheme = false;
        // Going to the other scene first makes the next entry a real change of scene. In the
        // second pass the page would otherwise already be the current one.
        m_stage->GetSceneChanger()->ChangeScene(u"Other");
        Enter();
        EXPECT_TRUE(m_stage->menuTabShowsTheme) << entry;
        CWnd* bar = m_panel->GetMenuBarWindow();
        ASSERT_NE(bar, nullptr) << entry;
        EXPECT_TRUE(bar->IsWindowVisible()) << entry;
    }
    // The command that comes here is disabled on this page; the others are not its to answer.
    EXPECT_FALSE(PagesTesting::CommandEnabled(m_panel->GetPanelWindow(), 32887));
    // Asks the panel's window about the neighbouring command, directly through OnCmdMsg. False
    // means that it is not handled here and can travel on to another target, which a catch-all
    // handler would prevent.
    PagesTesting::RecordingCmdUI other;
    other.m_nID = 32888;
    EXPECT_FALSE(
        m_panel->GetPanelWindow()->OnCmdMsg(32888, static_cast<int>(CN_UPDATE_COMMAND_UI), &other, nullptr));
}

TEST_F(MenuThemePageTest, AGreatThemeWarnsOncePerRunAndAgainAfterAnotherKind) {
    Enter();
    int warnings = 0;
    UiScript script(m_session);
    script.Call([&] { SelectTheme(2); })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       ++warnings;
                       EXPECT_EQ(box.style & MB_ICONMASK, 0u);
                   })
        .Call([&] {
            EXPECT_TRUE(m_panel->IsGreatThemeWarningShown());
            // Going from one great theme to another leaves the flag set. No answer is queued for
            // this step, as no box is expected.
            SelectTheme(4); // great again: no box
            SelectTheme(0); // a still theme re-arms the warning
            EXPECT_FALSE(m_panel->IsGreatThemeWarningShown());
            SelectTheme(2);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo&) { ++warnings; })
        .Run();
    // One for the first great theme and one after the still theme; the change from Autumn to Night
    // adds none.
    EXPECT_EQ(warnings, 2);
}

TEST_F(MenuThemePageTest, MutingStopsTheMusicAndUnmutedItLoops) {
    Enter();
    SelectTheme(0);
    ASSERT_NE(m_panel->GetSoundPlayer(), nullptr);
    EXPECT_TRUE(m_panel->GetSoundPlayer()->IsPlaying());
    EXPECT_EQ(Muted(), 0u);
    Command(u"MuteButtonClicked");
    EXPECT_EQ(Mute()->GetItemMode(), CString(u"On"));
    // Muting drops the player altogether and does not pause it, so code that uses the player has
    // to allow for null.
    EXPECT_EQ(m_panel->GetSoundPlayer(), nullptr);
    EXPECT_EQ(Muted(), 1u);
    Command(u"MuteButtonClicked");
    // Unmuting makes a player again for the theme already chosen, without a new selection.
    ASSERT_NE(m_panel->GetSoundPlayer(), nullptr);
    EXPECT_EQ(Muted(), 0u);
    // Past the end of the 1.5 s tone: the end notice starts it again from 0.
    for (int step = 0; step < 40; ++step) {
        // Each of the 40 rounds moves the test clock by 50 ms, 2000 ms in all, then waits up to 5
        // ms of real time for messages and handles them. The end notice needs both, as it arrives
        // as a message.
        m_session.Advance(50);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        UiTestSession::Pump();
    }
    ASSERT_NE(m_panel->GetSoundPlayer(), nullptr);
    // A tone of 1.5 s played once would be silent at 2000 ms, so still playing proves the restart.
    EXPECT_TRUE(m_panel->GetSoundPlayer()->IsPlaying());
}

TEST_F(MenuThemePageTest, NoToTheTitleQuestionRestoresTheTitle) {
    Enter();
    auto* edit = Item<CItem>(u"MenuTheme_DVDTitleEditText", u"RlqUxItemTextBoxEx");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), CString(u"Summer"));
    UiScript script(m_session);
    script
        .Call([&] {
            // SetText alone does not tell the panel, so the command that typing would cause
            // follows by hand.
            edit->SetText(u"Winter trip");
            Command(u"DVDTitleEditTextChangeText");
        })
        .AnswerBox(IDNO,
                   [](const UiBoxInfo& box) {
                       // The mask keeps the icon and button bits and leaves out others, such as
                       // the default button, so only the kind of box is fixed.
                       EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONWARNING | MB_YESNO));
                   })
        .Call([&] {
            // No puts the old text back into the box as well as keeping the stored title. The same
            // edit can therefore be tried again and brings the question again.
            EXPECT_EQ(edit->GetText(), CString(u"Summer"));
            EXPECT_EQ(m_pages->title, LString(u"Summer"));
            edit->SetText(u"Winter trip");
            Command(u"DVDTitleEditTextChangeText");
        })
        .AnswerBox(IDYES)
        .Run();
    EXPECT_EQ(m_pages->title, LString(u"Winter trip"));
    EXPECT_EQ(m_pages->everyMenu, LString(u"Winter trip"));
}

TEST_F(MenuThemePageTest, TheDiscTitleTakesAClickAndTypingAndAsksOnceWhenTheMenusDiffer) {
    Enter();
    auto* edit = Item<RlqUxItemTextBoxEx>(u"MenuTheme_DVDTitleEditText", u"RlqUxItemTextBoxEx");
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->GetText(), CString(u"Summer"));
    // The wording is loaded from the program's resources and compared with the box, so a change of
    // the text there does not break the test.
    CString question;
    question.LoadString(51009);
    ASSERT_FALSE(question.IsEmpty());
    const HWND items = m_stage->GetItemsWnd(0)->m_hWnd;
    // The click goes to the window that holds the items, 6 pixels inside the left edge and at half
    // the height of the box.
    const CRect place = edit->GetRectResult();
    UiScript script(m_session);
    // The click puts the caret at the end; the first character asks whether every menu takes the title.
    script.Click(items, place.left + 6, place.CenterPoint().y)
        .Text(u" ")
        .AnswerBox(IDYES,
                   [&](const UiBoxInfo& box) {
                       EXPECT_EQ(box.text, std::u16string(question.GetString()));
                       EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONWARNING | MB_YESNO));
                   })
        // The menus share the title now: no more questions while typing.
        .Text(u"trip")
        .Key(VK_HOME)
        .Text(u"A ")
        .Key(VK_END)
        .Key(VK_BACK)
        .Call([&] { PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuThemePage-title-typed"); })
        .Key(VK_RETURN)
        .Run();
    // The typing gives Summer with a space, then Summer trip. Home and the next two characters
    // make it A Summer trip, and End with Backspace takes the last letter away. The single queued
    // answer covers it all, since the question comes only at the first character.
    EXPECT_EQ(edit->GetText(), CString(u"A Summer tri"));
    EXPECT_EQ(m_pages->title, LString(u"A Summer tri"));
    // After the one Yes each later change reached every menu too, not just the text at the moment
    // of the answer.
    EXPECT_EQ(m_pages->everyMenu, LString(u"A Summer tri"));
    EXPECT_FALSE(edit->HasKeyFocus()) << "Enter ends the typing";
}

TEST_F(MenuThemePageTest, TheSampleMoviePlaysAndAThemeWithoutOneShowsItsPicture) {
    // A moving theme that comes without a sample movie, as the chronicle theme does.
    auto dusk = std::make_unique<SampleTheme>(u"Dusk", MOTION_MENU, m_music);
    dusk->movie = LFile();
    // Added before the page is entered, as fourth theme of the second category, so it is found at
    // index 3 below.
    m_themes->categories[1]->themes.push_back(std::move(dusk));
    Enter();
    ThemePreviewMonitor* preview = m_panel->GetPreviewMonitor();
    ASSERT_NE(preview, nullptr);
    // The motion theme Summer plays its movie.
    SelectTheme(1);
    // The movie has to be running here, or the later check that it stopped would prove nothing.
    EXPECT_TRUE(preview->IsPlaying());
    auto* categories = Item<CUxItemComboBox>(u"MenuTheme_SelectThemeCategoryListView", u"CUxItemComboBox");
    ASSERT_NE(categories, nullptr);
    categories->SelectString(1);
    Command(u"ThemeCategorySelectChanged");
    ASSERT_EQ(Themes()->GetElementCount(), 4);
    SelectTheme(3);
    // The change to a theme without a movie must also end the one still playing from Summer.
    EXPECT_FALSE(preview->IsPlaying());
    EXPECT_TRUE(preview->HasPicture()) << "the sample picture in place of the movie";
    // The rest of the choice goes on as for any theme: it is kept, and its music plays.
    ASSERT_NE(m_panel->GetSoundPlayer(), nullptr);
    // The exception for the missing movie is contained in the preview step and does not cut off
    // the music that comes with the choice.
    EXPECT_TRUE(m_panel->GetSoundPlayer()->IsPlaying());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuThemePage-picture-without-movie");
}

// The menu themes of the build tree's packs, as their category lists them: the celebrate theme shows its
// sample (the top page's still frame) and one click on it selects it.
TEST_F(MenuThemePageTest, TheCelebrateThemeIsListedAndAClickSelectsIt) {
    // The number is the position in the helper's own list of packs, counted from 0: 1 is
    // Celebrate, 2 is Simple and 3 is Kids.
    ChoosePackedTheme(1);
}

// The simple theme beside them: its sample is its framed top page, and a click selects it.
TEST_F(MenuThemePageTest, TheSimpleThemeIsListedAndAClickSelectsIt) {
    ChoosePackedTheme(2);
}

// The kids theme: its sample is its top page's first frame (letter balls and the line on white), and
// a click selects it.
TEST_F(MenuThemePageTest, TheKidsThemeIsListedAndAClickSelectsIt) {
    ChoosePackedTheme(3);
}

// The frame is the fitted 4:3 picture plus 10 pixels each way, and one more where the space left
// over is odd. For 510 wide, 500 are free and the picture takes 493; the 7 left are odd, so the
// width is 493 + 10 + 1 = 504.
TEST(MenuThemePreviewFrameTest, AnOddSlackMakesTheFrameOnePixelLarger) {
    // 492 x 370 around a fitted 492 x 369: the slack of 1 stays with the frame.
    EXPECT_EQ(RlqUxMenuThemePanel::PreviewFrame(502, 380), CRect(0, 0, 502, 380));
    // 500 x 370 around 493 x 370: an odd slack of 7 gives 504; 495 around 493, an even 2, gives 503.
    EXPECT_EQ(RlqUxMenuThemePanel::PreviewFrame(510, 380), CRect(0, 0, 504, 380));
    // With 505 the free width is 495 and 2 are left over, an even number, so nothing is added: 493
    // + 10 = 503.
    EXPECT_EQ(RlqUxMenuThemePanel::PreviewFrame(505, 380), CRect(0, 0, 503, 380));
}

} // namespace
} // namespace Velmora
