// The menu edit page on the scripted driver, headless, with the page's own scene fragment, over the
// workflow core's menu and theme managers with a menu tree generated from the build tree's chronicle
// theme for two titles (a menu manager that hides the movie folder menus stands in for a disc without
// them): the tree's elements, values and texts, entering twice, the selection and the folding kept
// over a rebuild, the chapter settings button, a project without content, and which core results
// refresh the shown menu.
#include "ReelcraftPages/DlgDetailSettings.h"
#include "ReelcraftPages/DlgMenuFolderThumbnailChange.h"
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"
#include "ReelcraftPages/DlgOpeningMovieNormalMenu.h"
#include "ReelcraftPages/DlgSuperChapterChange.h"
#include "ReelcraftPages/DlgSuperChapterSelect.h"
#include "ReelcraftPages/MenuEditWnd.h"
#include "ReelcraftPages/RlqUxMenuEditPanel.h"
#include "ReelcraftPages/RlqUxSuperChapterSelectListView.h"

#include "MovieTitles.h"
#include "PagesTesting.h"
#include "PageStubs.h"

#include "ReelcraftShell/DVDMenuTree.h"
#include "ReelcraftShell/UIInPlaceWnd.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "GlyphPainter/ILCanvas.h"
#include "GlyphPainter/ILHitTestVisitor.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PageKeeper/LPageKeeperCommandResult.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "QelThread/QelObservable.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/LStyleKeeperCommandResult.h"
#include "TBaseU/TImage.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "Ux/UxControls.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace Velmora {
namespace {

using Panel = RlqUxMenuEditPanel;

// The core's menu manager, which may hide the movie folder menus.
class FolderPages final : public Stubs::StubILPageKeeper {
public:
    FolderPages(ILActionRunnerManager& runner, ILDvdStructManager& structure, ILPageKeeper& real)
        : StubILPageKeeper(runner, structure), m_real(real) {}
    void AddObserver(QelObserver* observer) override { m_real.AddObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_real.RemoveObserver(observer); }
    ILStructDvd* GetDvdRoot() override { return m_real.GetDvdRoot(); }
    ILStructMenu* GetSelectedMenu() override { return m_real.GetSelectedMenu(); }
    void SelectMenu(ILStructMenu* menu) override { m_real.SelectMenu(menu); }
    void SelectButton(ILGlyphButton* button) override { m_real.SelectButton(button); }
    int SetButtonTitleText(const LString& text) override { return m_real.SetButtonTitleText(text); }
    int SetMenuTitleText(const LString& text) override { return m_real.SetMenuTitleText(text); }
    ILStructMenuGroup* GetTopMenuGroup() override { return m_real.GetTopMenuGroup(); }
    ILStructMenuGroup* GetChapterFolderMenuGroup() override {
        return withoutMovieFolders ? nullptr : m_real.GetChapterFolderMenuGroup();
    }
    ILStructMenuGroup* GetStillFolderMenuGroup() override { return m_real.GetStillFolderMenuGroup(); }
    unsigned GetChapterFolderMenuItemCount(unsigned index) override {
        return m_real.GetChapterFolderMenuItemCount(index);
    }
    unsigned GetStillFolderMenuItemCount(unsigned index) override {
        return m_real.GetStillFolderMenuItemCount(index);
    }
    unsigned GetChapterMenuGroupCount() override { return m_real.GetChapterMenuGroupCount(); }
    ILStructMenuGroup* GetChapterMenuGroup(unsigned index) override {
        return m_real.GetChapterMenuGroup(index);
    }
    unsigned GetStillMenuGroupCount() override { return m_real.GetStillMenuGroupCount(); }
    ILStructMenuGroup* GetStillMenuGroup(unsigned index) override { return m_real.GetStillMenuGroup(index); }
    ILStructCutList* GetSelectedMenuCutList() override { return m_real.GetSelectedMenuCutList(); }
    const LVideoTime& GetButtonThumbnailInformation() override {
        return m_real.GetButtonThumbnailInformation();
    }
    int SetButtonThumbnailInformation(const LVideoTime& time) override {
        return m_real.SetButtonThumbnailInformation(time);
    }
    int32_t GetFolderIndexButtonThumbnail() override { return m_real.GetFolderIndexButtonThumbnail(); }
    int SetFolderIndexButtonThumbnail(int32_t index) override {
        return m_real.SetFolderIndexButtonThumbnail(index);
    }
    bool HasAttackMovie() override { return m_real.HasAttackMovie(); }
    bool RestoreAttackFirstPlayMovie() override { return m_real.RestoreAttackFirstPlayMovie(); }
    void RemoveFirstPlayMovie() override { m_real.RemoveFirstPlayMovie(); }
    const LGuid& GetFirstPlayShakeGuid() override { return m_real.GetFirstPlayShakeGuid(); }
    int32_t GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& opening,
                                  std::shared_ptr<ILAssetItem>& background, bool& fromMovies, int32_t& list,
                                  int32_t& item) override {
        return m_real.GetGreatMenuMaterials(opening, background, fromMovies, list, item);
    }
    void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> opening, std::shared_ptr<ILAssetItem> background,
                               bool fromMovies, int32_t list, int32_t item) override {
        m_real.SetGreatMenuMaterials(std::move(opening), std::move(background), fromMovies, list, item);
    }
    bool withoutMovieFolders = false;

private:
    ILPageKeeper& m_real;
};

// The workflow core, its menu start counted and its content as the test says.
class EditCore final : public Stubs::StubILDiscFlowKeeper {
public:
    EditCore(ILDiscFlowKeeper& real, ILPageKeeper& pages) : m_real(real), m_pages(pages) {}
    void Release() override {}
    void AddObserver(QelObserver* observer) override { m_real.AddObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_real.RemoveObserver(observer); }
    void StartEditingMenu() override { ++menuStarts; }
    void StartChoosingMedia() override { ++mediaChoices; }
    void EndChoosingMedia() override { ++mediaChoicesEnded; }
    void RequestStop() override {}
    bool CanFinish() override { return true; }
    ILStyleKeeper& GetStyleKeeper() override { return m_real.GetStyleKeeper(); }
    ILPageKeeper& GetPageKeeper() override { return m_pages; }
    ILEffectKeeper& GetEffectKeeper() override { return m_real.GetEffectKeeper(); }
    ILDvdStructManager& GetDvdStructManager() override { return m_real.GetDvdStructManager(); }
    ILCapacityInformation* GetCapacityInformation() override { return nullptr; }
    bool HasPendingContent() override { return content; }
    int menuStarts = 0;
    int mediaChoices = 0;
    int mediaChoicesEnded = 0;
    bool content = true;

private:
    ILDiscFlowKeeper& m_real;
    ILPageKeeper& m_pages;
};

// The owner of a canvas under test: the 1532s and 1533s it is sent or posted.
class CanvasOwner final : public CWnd {
public:
    std::vector<WPARAM> clicked;
    int textChanges = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == MenuEditWnd::WM_BUTTON_CLICKED) {
            clicked.push_back(wParam);
            return 0;
        }
        if (message == MenuEditWnd::WM_TEXT_CHANGED) {
            ++textChanges;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Where the glyphs of a menu stand on a canvas of `size`: the centres of its texts and buttons.
struct GlyphPoints {
    CPoint caption;    // a caption over an ordinary button
    CPoint thumbnail;  // an ordinary button, off its texts
    CPoint navigation; // a navigation button, off its texts
    bool hasCaption = false, hasThumbnail = false, hasNavigation = false;
};

// A canvas and its hit-test visitor as the menu canvas makes them for a picture of `size`.
class GlyphHits {
public:
    explicit GlyphHits(CSize size) : m_canvas(CreateCanvas(*GetAssetItemManager())) {
        const CSize glyphs = MenuEditWnd::MenuGlyphSize();
        m_canvas->SetScale(glyphs.cx, glyphs.cy, static_cast<float>(size.cx) / glyphs.cx,
                           static_cast<float>(size.cy) / glyphs.cy);
        m_visitor.reset(CreateHitTestVisitor(*m_canvas));
    }
    ~GlyphHits() {
        m_visitor.reset();
        m_canvas->Release();
    }
    GlyphHits(const GlyphHits&) = delete;
    GlyphHits& operator=(const GlyphHits&) = delete;
    ILHitTestVisitor* operator->() const { return m_visitor.get(); }

private:
    ILCanvas* m_canvas;
    std::unique_ptr<ILHitTestVisitor> m_visitor;
};

// The editable texts of `menu` on a picture of `size`, each with the rectangle of its dashed frame.
struct TextFrame {
    ILGlyphEffectText* text;
    RECT rect;
};

std::vector<TextFrame> TextFrames(ILStructMenu* menu, CSize size) {
    GlyphHits visitor(size);
    visitor->HitTestWithFilter(menu, POINT{0, 0}, MenuEditWnd::kTextFilter);
    const std::vector<RECT> rects = visitor->GetRects();
    std::vector<TextFrame> frames;
    for (const RECT& rect : rects) {
        const CPoint middle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        if (auto* text = dynamic_cast<ILGlyphEffectText*>(
                visitor->HitTestWithFilter(menu, middle, MenuEditWnd::kTextFilter))) {
            frames.push_back({text, rect});
        }
    }
    return frames;
}

GlyphPoints FindGlyphs(ILStructMenu* menu, CSize size) {
    GlyphPoints points;
    GlyphHits visitor(size);
    const auto centre = [](const RECT& rect) {
        return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    visitor->HitTestWithFilter(menu, POINT{0, 0}, MenuEditWnd::kTextFilter);
    const std::vector<RECT> texts = visitor->GetRects();
    for (const RECT& rect : texts) {
        auto* text = dynamic_cast<ILGlyphEffectText*>(
            visitor->HitTestWithFilter(menu, centre(rect), MenuEditWnd::kTextFilter));
        auto* button = text ? dynamic_cast<ILGlyphButton*>(text->GetParent()) : nullptr;
        if (button != nullptr && button->GetNaviType() == ILGlyphButton::NAVI_NONE && !points.hasCaption) {
            points.caption = centre(rect);
            points.hasCaption = true;
        }
    }
    // The canvas's button filter finds the buttons that play something; every button (the navigation
    // ones too) by its own rectangle is a walk of its own.
    for (const int filter : {MenuEditWnd::kButtonFilter, static_cast<int>(HIT_FILTER_BUTTON)}) {
        visitor->HitTestWithFilter(menu, POINT{0, 0}, filter);
        const std::vector<RECT> buttons = visitor->GetRects();
        for (const RECT& rect : buttons) {
            // A point of the button away from its caption (which may fill all but its top rows).
            const CPoint middle = centre(rect);
            for (const CPoint at : {CPoint(rect.left + 3, rect.top + 3), CPoint(middle.x, rect.top + 3),
                                    CPoint(middle.x, rect.top + 1), CPoint(rect.left + 3, middle.y), middle,
                                    CPoint(rect.right - 4, rect.bottom - 4)}) {
                if (visitor->HitTestWithFilter(menu, at, MenuEditWnd::kTextFilter) != nullptr) {
                    continue;
                }
                auto* button = dynamic_cast<ILGlyphButton*>(visitor->HitTestWithFilter(menu, at, filter));
                if (button == nullptr) {
                    continue;
                }
                if (button->GetNaviType() == ILGlyphButton::NAVI_NONE && !points.hasThumbnail) {
                    points.thumbnail = at;
                    points.hasThumbnail = true;
                } else if (button->GetNaviType() != ILGlyphButton::NAVI_NONE && !points.hasNavigation) {
                    points.navigation = at;
                    points.hasNavigation = true;
                }
                break;
            }
        }
    }
    return points;
}

// The canvas's tooltip window (owned, as every pop-up, by the canvas's top-level window) while it shows.
HWND ShownTooltipOf(HWND canvas) {
    struct Search {
        HWND canvas;
        HWND found;
    } search{canvas, HWND()};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            char16_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::u16string(name) == TOOLTIPS_CLASSW && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == GetAncestor(wanted->canvas, GA_ROOT)) {
                wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class MenuEditPageTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        // The build tree's theme packs as the installed themes.
        std::string hive = PagesTesting::ReadText(std::string(VELMORA_THEME_PACK) + "/machine.reg");
        const size_t at = hive.find("\"ThemeFolder\"=\"");
        ASSERT_NE(at, std::string::npos);
        const size_t end = hive.find('\n', at);
        hive.replace(at, end - at, "\"ThemeFolder\"=\"" + std::string(VELMORA_THEME_PACK) + "\"");
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", hive);
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(m_ntsc);
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        // Two titles of one movie each, the first with as many more chapters as the test asks.
        ILDvdStructManager& structure = m_facade->GetDvdStructManager();
        ASSERT_TRUE(PagesTesting::AddMovieTitles(structure, 2));
        if (m_withAlbum) {
            // An album of two pictures for the still menus.
            ILPhotoKeeper& photos = m_facade->GetPhotoKeeper();
            photos.AddStillList();
            for (const char* fixture : {"still.png", "still.jpg"}) {
                photos.GetSelectedStillList()->MakeStructStill(
                    std::dynamic_pointer_cast<ILAssetItemPicture>(GetAssetItemManager()->RegisterPicture(
                        LFile(MediaFixtures::FixturePath16(fixture).c_str(), 0))));
            }
        }
        for (int i = 0; i < m_extraChapters; ++i) {
            structure.GetCutList(0)->MakeStructCutFromMedia(
                GetAssetItemManager()->RegisterVideo(
                    LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0)),
                nullptr, LVideoSource());
        }
        ILStyleKeeper& style = m_facade->GetStyleKeeper();
        ASSERT_GE(style.GetThemeCategoryCount(), 1u);
        style.SelectThemeCategory(0);
        // The chronicle, which the celebrate theme's pack stands beside.
        ILThemeCategory* category = style.GetThemeCategory(0);
        for (unsigned t = 0; t < category->GetThemeCount(); ++t) {
            if (category->GetTheme(t)->GetName() == LString(u"Chronicle")) {
                style.SelectTheme(t);
            }
        }
        ASSERT_EQ(style.GetSelectedThemeCategory()->GetSelectedTheme()->GetName(), LString(u"Chronicle"));
        style.MarkDvdStructModified();
        style.GenerateDvdStructTree();
        ASSERT_TRUE(PagesTesting::PumpUntil([&] {
            return !style.IsGenerating() && m_facade->GetPageKeeper().GetChapterMenuGroupCount() == 2;
        }));
        m_runner = CreateActionRunnerManager();
        m_pages = std::make_unique<FolderPages>(*m_runner, structure, m_facade->GetPageKeeper());
        m_core = std::make_unique<EditCore>(*m_facade, *m_pages);

        const std::string folder = TestSupport::MakeScratchFolder("menu-edit");
        const std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\" "
            "fill=\"#16212B\">\n" +
            PagesTesting::ReadText(std::string(VELMORA_PAGES_SCENES) + "/MenuEditPage.xml") +
            "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = folder + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        RegisterPageClasses();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(),
                                    HMENU()));
        m_stage->SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(m_core.get()); });
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_panel = dynamic_cast<Panel*>(m_stage->SearchItem(u"MenuEditPagePanel", u"RlqUxMenuEditPanel"));
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        if (CUxSceneChanger* changer = m_stage->GetSceneChanger()) {
            changer->ChangeScene(u"Other");
        }
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    ~MenuEditPageTest() override {
        m_stage.reset();
        m_core.reset();
        m_pages.reset();
        if (m_runner) {
            m_runner->Release();
        }
        PagesTesting::ReleaseCore(m_facade);
    }
    void Enter() {
        UiScript script(m_session);
        script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"MenuEditPage"); }).Run();
        ASSERT_NE(m_panel->GetMenuTree(), nullptr);
    }
    CUxTreeListElement* Root() { return m_panel->GetMenuTree()->GetElementRoot(); }
    // The element at the path of child indices from the root.
    CUxTreeListElement* At(std::initializer_list<int> path) {
        CUxTreeListElement* element = Root();
        for (int index : path) {
            if (element == nullptr || index >= element->GetChildCount()) {
                return nullptr;
            }
            element = element->GetChild(index);
        }
        return element;
    }
    // Selects the element as a click on it does.
    // A click on the element's row in the tree, as a user clicks it.
    void Click(CUxTreeListElement* element) {
        ASSERT_NE(element, nullptr);
        auto* scroll = dynamic_cast<CUxItemTreeScrollView*>(Item(u"MenuEdit_MenuTree", u"CUxItemTreeScrollView"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(scroll->GetContent(), nullptr);
        CItem* row = scroll->GetContent()->GetElement(element);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->IsDrawable());
        const CRect place = row->GetRectResult();
        UiScript script(m_session);
        script.Click(m_stage->GetItemsWnd(0)->m_hWnd, place.left + 8, place.CenterPoint().y).Run();
    }
    CItem* Item(const char16_t* name, const char16_t* className) {
        return m_stage->SearchItem(name, className);
    }
    bool ChapterButtonShown() {
        CItem* button = Item(u"MenuEdit_ChapterSettingsButton", u"CUxItemButton");
        return button != nullptr && button->IsVisible();
    }
    ILPageKeeper& RealPages() { return m_facade->GetPageKeeper(); }
    MenuEditWnd* Canvas() { return m_panel->GetCanvas(); }
    // Enters the page and shows the first chapter menu on the canvas, rendered.
    void ShowFirstChapterMenu(ILStructMenu*& chapters) {
        ASSERT_NO_FATAL_FAILURE(Enter());
        Wait(MenuEditWnd::kRefreshDelayMs);
        Click(At({0, 0, 0, 0}));
        chapters = RealPages().GetChapterMenuGroup(0)->GetStructMenu(0);
        ASSERT_EQ(Canvas()->GetMenu(), chapters);
        ASSERT_NE(Canvas()->GetPreviewPicture(), nullptr);
    }
    // Where the glyphs of the menu the canvas shows stand in its client area.
    GlyphPoints CanvasGlyphs() {
        const CSize picture(Canvas()->GetPreviewPicture()->GetWidth(),
                            Canvas()->GetPreviewPicture()->GetHeight());
        CRect client;
        Canvas()->GetClientRect(&client);
        const CPoint offset((client.Width() - picture.cx) / 2, (client.Height() - picture.cy) / 2);
        GlyphPoints points = FindGlyphs(Canvas()->GetMenu(), picture);
        for (CPoint* point : {&points.caption, &points.thumbnail, &points.navigation}) {
            point->Offset(offset.x, offset.y);
        }
        return points;
    }
    // Moves the test clock by `ms` and handles what comes due.
    void Wait(uint64_t ms) {
        UiScript script(m_session);
        script.Advance(ms).Run();
    }
    // The tooltip window that shows once the pointer rests at `at` of the canvas (coming from outside
    // it), or null; a snapshot of the screen named `snapshot` is written when one shows.
    HWND TipShownAt(CPoint at, const char* snapshot = nullptr) {
        const HWND canvas = Canvas()->m_hWnd;
        HWND tip{};
        bool finished = false;
        UiScript script(m_session);
        script.MoveTo(m_host.m_hWnd, 2, 2)
            .Advance(600)
            .MoveTo(canvas, at.x - 1, at.y)
            .MoveTo(canvas, at.x, at.y)
            .Advance(500)
            .Call([&] {
                tip = ShownTooltipOf(canvas);
                if (tip && snapshot != nullptr) {
                    PagesTesting::WriteSnapshot(m_session, HWND(), snapshot);
                }
                finished = true;
                PostMessageW(m_host.m_hWnd, WM_NULL, 0, 0);
            })
            // The program's message pump: the canvas sees the pointer's moves before they are handled.
            .Run([&] {
                while (!finished && AfxPumpMessage()) {
                }
            });
        return tip;
    }
    // How many 2524s the panel window has waiting (taken from its queue).
    int Refreshes() {
        int count = 0;
        MSG message{};
        while (PeekMessageW(&message, m_panel->GetPanelWindow()->m_hWnd, Panel::WM_REFRESH_CANVAS,
                            Panel::WM_REFRESH_CANVAS, PM_REMOVE)) {
            ++count;
        }
        return count;
    }

    int m_extraChapters = 0;
    bool m_withAlbum = false;
    bool m_ntsc = true;
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    ILDiscFlowKeeper* m_facade = nullptr;
    ILActionRunnerManager* m_runner = nullptr;
    std::unique_ptr<FolderPages> m_pages;
    std::unique_ptr<EditCore> m_core;
    CWnd m_host;
    std::unique_ptr<CUxStageCustom> m_stage = std::make_unique<CUxStageCustom>();
    Panel* m_panel = nullptr;
};

TEST_F(MenuEditPageTest, TheTreeListsTheMenusOnceForTwoEntries) {
    Enter();
    EXPECT_EQ(m_core->menuStarts, 1);
    UiScript again(m_session);
    again.Call([this] { EXPECT_FALSE(m_panel->EnterPage()); }).Run();
    EXPECT_EQ(m_core->menuStarts, 1); // no second page start

    // The generated top menu has no name: it is given 33001's, which the root's row shows at once.
    ILStructMenu* top = RealPages().GetTopMenuGroup()->GetStructMenu(0);
    CString topName;
    topName.LoadString(Panel::IDS_TOP_MENU_NAME);
    ASSERT_FALSE(topName.IsEmpty());
    EXPECT_EQ(CString(top->GetName().GetString()), topName);
    EXPECT_EQ(Root()->GetType(), Panel::kTop);
    EXPECT_EQ(Root()->GetText(), topName);
    m_panel->RebuildMenuTree();
    EXPECT_EQ(Root()->GetText(), topName);
    CUxTreeListElement* folders = At({0});
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->GetType(), Panel::kMovieFolderGroup);
    CUxTreeListElement* folder = At({0, 0});
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetType(), Panel::kMovieFolder);
    EXPECT_EQ(folder->GetData(), 0u);
    ASSERT_EQ(folder->GetChildCount(), 2);
    for (unsigned k = 0; k < 2; ++k) {
        CUxTreeListElement* group = folder->GetChild(static_cast<int>(k));
        EXPECT_EQ(group->GetType(), Panel::kChapterGroup);
        EXPECT_EQ(group->GetData(), k);
        ASSERT_GE(group->GetChildCount(), 1);
        EXPECT_EQ(group->GetChild(0)->GetType(), Panel::kChapter);
        EXPECT_EQ(group->GetChild(0)->GetData(), k * 65536u);
    }
    // The top menu is the default element and shown.
    EXPECT_EQ(m_panel->GetMenuTree()->GetElementSelected(), Root());
    EXPECT_EQ(RealPages().GetSelectedMenu(), top);
    EXPECT_FALSE(ChapterButtonShown());
    CItem* title = Item(u"MenuEdit_MenuTitleText", u"CUxItemTextBox");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), topName);
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuEditPage");
}

TEST_F(MenuEditPageTest, WithoutMovieFoldersTheChapterGroupsStandUnderTheRootWithTheirLineBreaks) {
    RealPages().GetChapterMenuGroup(0)->SetHeadingText(LString(u"Summer\r\nholiday"));
    Enter();
    EXPECT_EQ(At({0, 0, 0})->GetText(), CString(u"Summerholiday"));

    m_pages->withoutMovieFolders = true;
    m_panel->RebuildMenuTree();
    ASSERT_EQ(Root()->GetChildCount(), 2);
    EXPECT_EQ(At({0})->GetType(), Panel::kChapterGroup);
    EXPECT_EQ(At({0})->GetText(), CString(u"Summer\r\nholiday"));
    EXPECT_EQ(At({1})->GetData(), 1u);
    // A click on the second group's menu shows it, with the chapter settings button.
    Click(At({1, 0}));
    EXPECT_EQ(RealPages().GetSelectedMenu(), RealPages().GetChapterMenuGroup(1)->GetStructMenu(0));
    EXPECT_TRUE(ChapterButtonShown());
    EXPECT_TRUE(m_panel->IsCommandEnabled(Panel::ID_CHAPTER_SETTINGS));
    // Back to the top menu: the button goes, and its command with it.
    Click(Root());
    EXPECT_EQ(RealPages().GetSelectedMenu(), RealPages().GetTopMenuGroup()->GetStructMenu(0));
    EXPECT_FALSE(ChapterButtonShown());
    EXPECT_FALSE(m_panel->IsCommandEnabled(Panel::ID_CHAPTER_SETTINGS));
}

TEST_F(MenuEditPageTest, ARebuildKeepsTheSelectionAndTheFoldingByPosition) {
    Enter();
    Click(At({0, 0, 1, 0}));
    EXPECT_EQ(m_panel->GetSelectionPath(), (std::vector<int>{0, 0, 1, 0}));
    m_panel->RebuildMenuTree();
    EXPECT_EQ(m_panel->GetMenuTree()->GetElementSelected(), At({0, 0, 1, 0}));
    EXPECT_EQ(RealPages().GetSelectedMenu(), RealPages().GetChapterMenuGroup(1)->GetStructMenu(0));

    // The movie folder group (first under the root) folded: without movie folders the first chapter
    // group stands at its place and takes its state; the second, at a place not remembered, is open.
    At({0})->Expand(FALSE);
    EXPECT_EQ(Panel::ExpansionKey(At({0})), 0x10000);
    EXPECT_EQ(Panel::ExpansionKey(At({0, 0, 1})), 0x40001);
    m_pages->withoutMovieFolders = true;
    m_panel->RebuildMenuTree();
    EXPECT_FALSE(At({0})->IsExpanded());
    EXPECT_TRUE(At({1})->IsExpanded());
    // The old path [0, 0, 1, 0] runs out below the first chapter group's menu, which has no child to
    // take: the default element is selected.
    EXPECT_EQ(m_panel->GetMenuTree()->GetElementSelected(), Root()); // the default: the top menu

    // A path whose second step is gone ends at the last child of the element reached.
    Click(At({1, 0}));
    m_pages->withoutMovieFolders = false;
    m_panel->RebuildMenuTree();
    EXPECT_EQ(m_panel->GetMenuTree()->GetElementSelected(), At({0}));
}

TEST_F(MenuEditPageTest, AProjectWithoutContentDisablesTheDialogButtons) {
    m_core->content = false;
    Enter();
    for (const auto& [name, className] : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"MenuEdit_FontSettingsButton", u"RlqUxItemButtonEx"},
             {u"MenuEdit_BgmSettingsButton", u"RlqUxItemButtonEx"},
             {u"MenuEdit_ChapterSettingsButton", u"RlqUxItemButtonEx"},
             {u"MenuEdit_Shake", u"CUxItemButton"}}) {
        CItem* button = Item(name, className);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->IsEnable()) << Os::Utf16ToUtf8(name);
    }
    EXPECT_FALSE(m_panel->IsCommandEnabled(Panel::ID_FONT));
    EXPECT_FALSE(m_panel->IsCommandEnabled(Panel::ID_MUSIC));
    EXPECT_FALSE(m_panel->IsCommandEnabled(Panel::ID_OPENING_MOVIE));
}

TEST_F(MenuEditPageTest, OnlyResultsThatChangeTheShownMenuRefreshIt) {
    Enter();
    Refreshes();
    struct Case {
        bool theme;
        int command;
        int refreshes;
    };
    const Case cases[] = {{true, 4005, 1},  {true, 4003, 0},  {false, 5004, 1},
                          {false, 5015, 1}, {false, 5005, 0}, {false, 5006, 0}};
    QelObservable observable;
    for (const Case& c : cases) {
        if (c.theme) {
            LStyleKeeperCommandResult result{LCommandId(c.command)};
            m_panel->update(observable, &result);
        } else {
            LPageKeeperCommandResult result{LCommandId(c.command)};
            m_panel->update(observable, &result);
        }
        EXPECT_EQ(Refreshes(), c.refreshes) << c.command;
    }
}

TEST_F(MenuEditPageTest, TheCanvasShowsTheTopMenuAtFrameOneAndRendersOnceAfterResizes) {
    Enter();
    ASSERT_NE(Canvas(), nullptr);
    ASSERT_TRUE(Canvas()->m_hWnd);
    EXPECT_EQ(Canvas()->GetMenu(), RealPages().GetTopMenuGroup()->GetStructMenu(0));
    EXPECT_TRUE(Canvas()->HasEffect());
    // The canvas was placed on its item: one rendering 300 ms later.
    Wait(MenuEditWnd::kRefreshDelayMs);
    ASSERT_NE(Canvas()->GetPreviewPicture(), nullptr);
    CRect client;
    Canvas()->GetClientRect(&client);
    EXPECT_LE(Canvas()->GetPreviewPicture()->GetWidth(), client.Width());
    EXPECT_EQ(Canvas()->GetPreviewPicture()->GetWidth() * 3, Canvas()->GetPreviewPicture()->GetHeight() * 4);
    EXPECT_TRUE(Canvas()->GetMessage().IsEmpty());
    PagesTesting::WriteSnapshot(m_session, Canvas()->m_hWnd, "MenuEditWnd-top");

    const int before = Canvas()->GetRenderCount();
    UiScript resizes(m_session);
    resizes.Call([&] { Canvas()->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER); })
        .Advance(100)
        .Call([&] { Canvas()->SetWindowPos(nullptr, 0, 0, 520, 320, SWP_NOMOVE | SWP_NOZORDER); })
        .Advance(100)
        .Call([&] { Canvas()->SetWindowPos(nullptr, 0, 0, 540, 340, SWP_NOMOVE | SWP_NOZORDER); })
        .Advance(MenuEditWnd::kRefreshDelayMs - 1)
        .Call([&] { EXPECT_EQ(Canvas()->GetRenderCount(), before); })
        .Advance(1)
        .Run();
    EXPECT_EQ(Canvas()->GetRenderCount(), before + 1);

    // A reset of the text looks refreshes the canvas; a regenerated tree alone does not.
    QelObservable observable;
    LStyleKeeperCommandResult generated{LCommandId(4003)};
    m_panel->update(observable, &generated);
    Wait(0);
    EXPECT_EQ(Canvas()->GetRenderCount(), before + 1);
    LStyleKeeperCommandResult reset{LCommandId(4005)};
    m_panel->update(observable, &reset);
    Wait(0);
    EXPECT_EQ(Canvas()->GetRenderCount(), before + 2);
}

TEST_F(MenuEditPageTest, ClicksOnTheCanvasEditCaptionsAndTellThePageOfThumbnailButtons) {
    ILStructMenu* chapters = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowFirstChapterMenu(chapters));
    CanvasOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    Canvas()->SetOwnerWindow(owner.m_hWnd);
    const GlyphPoints points = CanvasGlyphs();
    ASSERT_TRUE(points.hasCaption);
    ASSERT_TRUE(points.hasThumbnail);
    HWND canvas = Canvas()->m_hWnd;

    UiScript script(m_session);
    // The chapter menu's way back to the top menu: its click must post nothing.
    ASSERT_TRUE(points.hasNavigation);
    script.Click(canvas, points.navigation.x, points.navigation.y);
    script.Click(canvas, points.thumbnail.x, points.thumbnail.y)
        .Call([&] { EXPECT_EQ(Canvas()->GetEditor(), nullptr); })
        .Click(canvas, points.caption.x, points.caption.y)
        .Call([&] {
            ASSERT_NE(Canvas()->GetEditor(), nullptr);
            EXPECT_TRUE(Canvas()->GetEditor()->IsEditing());
            // A chapter's caption is edited on one line.
            EXPECT_FALSE(Canvas()->GetEditor()->IsMultiLine());
        })
        .Key(VK_RETURN)
        .Run();
    // The navigation button did nothing; the thumbnail button posted its 1532; the same text sent no
    // 1533.
    ASSERT_EQ(owner.clicked.size(), 1u);
    auto* clicked = reinterpret_cast<ILGlyphButton*>(owner.clicked[0]);
    EXPECT_EQ(clicked->GetNaviType(), ILGlyphButton::NAVI_NONE);
    EXPECT_EQ(owner.textChanges, 0);

    // A new caption goes into the project through the menu manager, and the owner hears of it.
    UiScript rename(m_session);
    rename.Click(canvas, points.caption.x, points.caption.y)
        .Call([&] { ASSERT_NE(Canvas()->GetEditor(), nullptr); })
        .Key(VK_END)
        .Text(u" beach")
        .Key(VK_RETURN)
        .Run();
    EXPECT_EQ(owner.textChanges, 1);
    std::unique_ptr<ILGlyphEffectText> caption(RealPages().GetGlyphEffectTextFromSlectedButton());
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(CString(caption->GetText().GetString()).Find(u" beach"), 0);
    owner.DestroyWindow();
}

TEST_F(MenuEditPageTest, TheDashedFramesSitOnTheTextsTheyEdit) {
    Enter();
    Wait(MenuEditWnd::kRefreshDelayMs);
    const TImage* picture = Canvas()->GetPreviewPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_GE(picture->GetBitCount(), 24);
    const CSize size(picture->GetWidth(), picture->GetHeight());
    ILStructMenu* menu = Canvas()->GetMenu();
    ASSERT_NE(menu, nullptr);
    const int bytes = picture->GetBitCount() / 8;
    int captions = 0;
    for (const auto& [text, rect] : TextFrames(menu, size)) {
        if (text->GetText().IsEmpty()) {
            continue; // an empty text has nothing drawn in its frame
        }
        ++captions;
        // Inside the frame (its dashed edge left out) the theme drew the text: light strokes.
        int lit = 0;
        for (int y = std::max(0, static_cast<int>(rect.top) + 4); y < std::min(size.cy, rect.bottom - 4); ++y) {
            const uint8_t* row = picture->GetLine(y);
            for (int x = std::max(0, static_cast<int>(rect.left) + 4); x < std::min(size.cx, rect.right - 4); ++x) {
                const uint8_t* pixel = row + x * bytes;
                lit += std::max({pixel[0], pixel[1], pixel[2]}) > 170 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 20) << Os::Utf16ToUtf8(text->GetText().Text()) << " at " << rect.left << "," << rect.top;
    }
    EXPECT_GE(captions, 2); // "Play all" and "Chapters"
    PagesTesting::WriteSnapshot(m_session, Canvas()->m_hWnd, "MenuEditWnd-frames-on-texts");
}

TEST_F(MenuEditPageTest, ThePointerRestingOnACaptionOrAButtonShowsItsTip) {
    ILStructMenu* chapters = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowFirstChapterMenu(chapters));
    // The tools are laid out with the canvas, once its refresh after the menu's change has run.
    Wait(MenuEditWnd::kRefreshDelayMs);
    const GlyphPoints points = CanvasGlyphs();
    ASSERT_TRUE(points.hasCaption);
    ASSERT_TRUE(points.hasThumbnail);
    const HWND canvas = Canvas()->m_hWnd;
    CString buttonTip;
    buttonTip.LoadString(MenuEditWnd::IDS_BUTTON_TIP);
    CString textTip;
    textTip.LoadString(MenuEditWnd::IDS_TEXT_TIP);
    ASSERT_FALSE(buttonTip.IsEmpty());
    ASSERT_FALSE(textTip.IsEmpty());
    for (const CPoint& at : {points.thumbnail, points.caption}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        const HWND tip =
            TipShownAt(at, at == points.caption ? "MenuEditWnd-text-tip" : "MenuEditWnd-button-tip");
        ASSERT_TRUE(tip);
        // The texts' tools first (a caption's tip wins over its button's), then the buttons'.
        const int tools = static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
        ASSERT_GE(tools, 2);
        std::vector<std::u16string> texts;
        for (int id = 1; id <= tools; ++id) {
            char16_t text[256] = {};
            TOOLINFOW tool{sizeof tool, 0, canvas, static_cast<UINT_PTR>(id), RECT{}, nullptr, text, 0};
            SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
            texts.push_back(text);
        }
        EXPECT_EQ(texts.front(), std::u16string(textTip.GetString()));
        EXPECT_EQ(texts.back(), std::u16string(buttonTip.GetString()));
    }
}

// Where a text is drawn: the pixels of the page that change when the text is emptied, the box around
// them and how many of them lie inside `frame`.
struct Ink {
    CRect box;
    int pixels = 0;
    int inFrame = 0;
};

Ink InkBetween(const TImage& with, const TImage& without, const CRect& frame) {
    Ink ink;
    const int bytes = with.GetBitCount() / 8;
    for (int y = 0; y < with.GetHeight(); ++y) {
        const uint8_t* a = with.GetLine(y);
        const uint8_t* b = without.GetLine(y);
        for (int x = 0; x < with.GetWidth(); ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                most = std::max(most, std::abs(a[x * bytes + c] - b[x * bytes + c]));
            }
            if (most <= 24) {
                continue;
            }
            ink.box = ink.pixels++ == 0
                          ? CRect(x, y, x + 1, y + 1)
                          : CRect(std::min<int>(ink.box.left, x), std::min<int>(ink.box.top, y),
                                  std::max<int>(ink.box.right, x + 1), std::max<int>(ink.box.bottom, y + 1));
            ink.inFrame += frame.PtInRect(CPoint(x, y)) ? 1 : 0;
        }
    }
    return ink;
}

// A first title of four chapters: its chapter page shows a row of three and a row of one.
class MenuEditChapterPageTest : public MenuEditPageTest {
protected:
    MenuEditChapterPageTest() { m_extraChapters = 3; }
    // The menu's frame 1 at `size` as its page effect draws it (with no dashed frames), or an invalid
    // picture when the effect cannot be made.
    TImage Rendered(ILStructMenu* menu, CSize size) {
        TImage picture;
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(menu->GetMenuTransitionData());
        if (unit == nullptr) {
            return picture;
        }
        const GUID plugin = unit->GetPluginGuid().GetGuid();
        const GUID kind = unit->GetTransitionGuid().GetGuid();
        ITransition* made = m_facade->GetEffectKeeper().CreateTransition(&plugin, &kind);
        if (auto* effect = dynamic_cast<ITransitionMenu*>(made)) {
            effect->SetMenus(menu, nullptr);
            if (const TImage* drawn = effect->RenderFrameMode2(1, size.cx, size.cy)) {
                picture = *drawn;
            }
        }
        if (made != nullptr) {
            made->Release();
        }
        return picture;
    }
    // Shows the first chapter page with its title and captions named and checks that each text's
    // frame, click and tip lie where the page effect draws the text; the canvas is compared with the
    // picture `golden` of tests/snapshots.
    void CheckChapterPage(const char* golden) {
        // The menus were made for the system the test asked for.
        ASSERT_EQ(MenuEditWnd::MenuGlyphSize().cy, m_ntsc ? 480 : 576);
        // The generated page's title and captions are empty: they are named first.
        int named = 0;
        for (const TextFrame& frame :
             TextFrames(RealPages().GetChapterMenuGroup(0)->GetStructMenu(0), CSize(720, 480))) {
            auto* button = dynamic_cast<ILGlyphButton*>(frame.text->GetParent());
            if (button == nullptr) {
                frame.text->SetText(LString(u"Summer holiday"));
            } else if (button->GetNaviType() == ILGlyphButton::NAVI_NONE) {
                frame.text->SetText(
                    LString(u"Chapter " + std::u16string(1, static_cast<char16_t>(u'1' + named++))));
            }
        }
        ASSERT_EQ(named, 4);
        ILStructMenu* chapters = nullptr;
        ASSERT_NO_FATAL_FAILURE(ShowFirstChapterMenu(chapters));
        Wait(MenuEditWnd::kRefreshDelayMs);
        const TImage* preview = Canvas()->GetPreviewPicture();
        ASSERT_NE(preview, nullptr);
        const CSize size(preview->GetWidth(), preview->GetHeight());
        CRect client;
        Canvas()->GetClientRect(&client);
        const CPoint offset((client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2);
        const TImage drawn = Rendered(chapters, size);
        ASSERT_TRUE(drawn.IsValid());
        ASSERT_GE(drawn.GetBitCount(), 24);

        // The title (at the bottom of the page, below its rule) and the four captions (below their
        // thumbnails); the navigation buttons' texts are empty.
        struct Shown {
            ILGlyphEffectText* text;
            CRect frame;
            Ink ink;
        };
        std::vector<Shown> shown;
        for (const auto& [text, rect] : TextFrames(chapters, size)) {
            const LString kept = text->GetText();
            if (kept.IsEmpty()) {
                continue;
            }
            text->SetText(LString());
            const TImage without = Rendered(chapters, size);
            text->SetText(kept);
            ASSERT_TRUE(without.IsValid());
            // A pixel of rounding either way.
            CRect room(rect);
            room.InflateRect(1, 1);
            shown.push_back({text, CRect(rect), InkBetween(drawn, without, room)});
        }
        ASSERT_EQ(shown.size(), 5u);
        int below = 0;
        for (const Shown& s : shown) {
            SCOPED_TRACE(Os::Utf16ToUtf8(s.text->GetText().Text()));
            ASSERT_GT(s.ink.pixels, 20);
            // The text lies in its frame: its middle, its top row and nearly all its pixels (the lines of
            // a text are as high as its font's line, which may reach a little below the box the page
            // draws it in).
            EXPECT_TRUE(s.frame.PtInRect(s.ink.box.CenterPoint()) && s.frame.top <= s.ink.box.top + 1 &&
                        s.ink.inFrame * 10 >= s.ink.pixels * 9)
                << "ink " << s.ink.box.left << "," << s.ink.box.top << "-" << s.ink.box.right << ","
                << s.ink.box.bottom << " (" << s.ink.inFrame << " of " << s.ink.pixels
                << " pixels in the frame) frame " << s.frame.left << "," << s.frame.top << "-"
                << s.frame.right << "," << s.frame.bottom;
            below += s.ink.box.top > size.cy * 3 / 4 ? 1 : 0;
        }
        EXPECT_EQ(below, 1); // the title alone is drawn on the page's last quarter

        // A click on a text's ink edits that text; the pointer resting there shows a tip.
        for (const Shown& s : shown) {
            SCOPED_TRACE(Os::Utf16ToUtf8(s.text->GetText().Text()));
            const CPoint at = s.ink.box.CenterPoint() + CSize(offset.x, offset.y);
            CString edited;
            UiScript script(m_session);
            script.Click(Canvas()->m_hWnd, at.x, at.y)
                .Call([&] {
                    ASSERT_NE(Canvas()->GetEditor(), nullptr);
                    EXPECT_TRUE(Canvas()->GetEditor()->IsEditing());
                    Canvas()->GetEditor()->GetWindowText(edited);
                })
                .Key(VK_ESCAPE)
                .Run();
            EXPECT_EQ(edited, CString(s.text->GetText().GetString()));
            EXPECT_TRUE(TipShownAt(at));
        }
        PagesTesting::PaintNow(Canvas()->m_hWnd);
        m_session.CompareSnapshot(Canvas()->m_hWnd, VELMORA_PAGES_SNAPSHOTS, golden);
    }
};

TEST_F(MenuEditChapterPageTest, TheFramesClicksAndTipsOfAChapterPageLieWhereTheThemeDrawsItsTexts) {
    CheckChapterPage("MenuEditWnd-chapter-frames");
}

// The same page on the PAL system, whose pages are 576 lines high.
class MenuEditPalChapterPageTest : public MenuEditChapterPageTest {
protected:
    MenuEditPalChapterPageTest() { m_ntsc = false; }
};

TEST_F(MenuEditPalChapterPageTest, TheFramesClicksAndTipsOfAChapterPageLieWhereTheThemeDrawsItsTexts) {
    CheckChapterPage("MenuEditWnd-chapter-frames-pal");
}

TEST_F(MenuEditPageTest, TheFirstPlaySettingsOpenFromTheTaskPane) {
    Enter();
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false);
    bool opened = false;
    UiScript script(m_session);
    script.Call([&] { m_panel->OnCommand(CUxCommand(u"TaskCommand", u"FirstPlaySetting", u"", u"", 0)); })
        .Call([&] {
            HWND dialog = GetLastActivePopup(m_host.m_hWnd);
            ASSERT_TRUE(dialog);
            opened = dialog != m_host.m_hWnd;
            CWnd::FromHandle(dialog)->SendMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run();
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    EXPECT_TRUE(opened);
}

TEST_F(MenuEditPageTest, TheMusicDialogOpensOnlyOnceTheCoreLetsMediaBeChosen) {
    Enter();
    m_panel->OnCommand(CUxCommand(u"MenuEdit", u"BGM", u"", u"", 0));
    EXPECT_EQ(m_core->mediaChoices, 1);
    EXPECT_EQ(m_core->mediaChoicesEnded, 0);
    Wait(0); // no dialog opens by itself
    bool opened = false;
    UiScript script(m_session);
    script.Call([&] { m_panel->GetPanelWindow()->PostMessage(Panel::WM_CHOOSING_MEDIA, 0, 0); })
        .Call([&] {
            HWND dialog = GetLastActivePopup(m_host.m_hWnd);
            opened = dialog && dialog != m_host.m_hWnd;
            if (opened) {
                CWnd::FromHandle(dialog)->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        })
        .Run();
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_core->mediaChoicesEnded, 1);
    EXPECT_EQ(m_core->menuStarts, 2); // the menus made again after the dialog
    EXPECT_NE(m_panel->GetMenuTree(), nullptr);
}

TEST_F(MenuEditPageTest, WithoutContentTheCanvasShowsItsMessage) {
    m_core->content = false;
    Enter();
    ASSERT_NE(Canvas(), nullptr);
    CString expected;
    expected.LoadString(Panel::IDS_NO_CONTENT);
    ASSERT_FALSE(expected.IsEmpty());
    EXPECT_EQ(Canvas()->GetMessage(), expected);
    Wait(MenuEditWnd::kRefreshDelayMs);
    // The message wraps in its box.
    PagesTesting::PaintNow(Canvas()->m_hWnd);
    m_session.CompareSnapshot(Canvas()->m_hWnd, VELMORA_PAGES_SNAPSHOTS, "MenuEditWnd-nocontent");
}

TEST_F(MenuEditPageTest, TheFirstPlaySettingsWarnOfAnAnimatedThemeThatDoesNotStartWithItsMenu) {
    Enter();
    struct Case {
        bool topMenuFirst;
        int answer;
        bool warned;
    };
    // The chronicle is an animated theme.
    for (const Case c : {Case{true, IDOK, false}, Case{false, IDCANCEL, false}, Case{false, IDOK, true}}) {
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(c.topMenuFirst);
        int boxes = 0;
        UiScript script(m_session);
        script.Call(
            [&] { m_panel->OnCommand(CUxCommand(u"TaskCommand", u"FirstPlaySetting", u"", u"", 0)); });
        PagesTesting::WhenReady(
            script,
            [&] {
                return dynamic_cast<DlgDetailSettings*>(CWnd::FromHandle(GetLastActivePopup(m_host.m_hWnd)));
            },
            [&] {
                CWnd::FromHandle(GetLastActivePopup(m_host.m_hWnd))->PostMessage(WM_COMMAND, c.answer, 0);
                if (c.warned) {
                    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
                        ++boxes;
                        CString text;
                        text.LoadString(Panel::IDS_GREAT_FIRST_PLAY);
                        EXPECT_EQ(box.text, std::u16string(text.GetString()));
                        EXPECT_EQ(box.style & MB_ICONMASK, 0u);
                        EXPECT_EQ(box.style & MB_TYPEMASK, UINT(MB_OK));
                    });
                }
            });
        script.Run();
        EXPECT_EQ(boxes, c.warned ? 1 : 0) << c.topMenuFirst << " " << c.answer;
    }
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
}

// The page's dialogs over a first title of seven chapters (two chapter menu pages of six).
class MenuEditDialogsTest : public MenuEditPageTest {
protected:
    MenuEditDialogsTest() {
        m_extraChapters = 6;
        m_withAlbum = true;
    }
    // The modal dialog of class D over the main window, or null.
    template <class D> D* Shown() {
        const HWND popup = GetLastActivePopup(m_host.m_hWnd);
        return popup && popup != m_host.m_hWnd ? dynamic_cast<D*>(CWnd::FromHandle(popup)) : nullptr;
    }
    // Runs the script's first steps (`start`) and, once a dialog of class D shows, `then` with it;
    // false when none showed.
    template <class D> bool OpenedBy(std::function<void(UiScript&)> start, std::function<void(D&)> then) {
        bool opened = false;
        UiScript script(m_session);
        start(script);
        PagesTesting::WhenReady(
            script, [&] { return Shown<D>() != nullptr; },
            [&] {
                opened = true;
                then(*Shown<D>());
            });
        script.Run();
        return opened;
    }
    // Runs `open` and, once a dialog of class D shows, `then` with it; false when none showed.
    template <class D> bool Opened(std::function<void()> open, std::function<void(D&)> then) {
        return OpenedBy<D>([&](UiScript& script) { script.Call(std::move(open)); }, std::move(then));
    }
    // As Opened, the dialog opened by a click on the middle of the page's item `name`.
    template <class D> bool OpenedByClick(const char16_t* name, std::function<void(D&)> then) {
        CItem* item = m_stage->SearchItem(name, nullptr);
        EXPECT_NE(item, nullptr) << Os::Utf16ToUtf8(name);
        if (item == nullptr) {
            return false;
        }
        const CPoint middle = item->GetRectResult().CenterPoint();
        return OpenedBy<D>(
            [&](UiScript& script) { script.Click(m_stage->GetItemsWnd(0)->m_hWnd, middle.x, middle.y); },
            std::move(then));
    }
    // Runs `open` and tells whether any dialog showed meanwhile (closing it).
    bool AnyDialogOpened(std::function<void()> open) {
        bool opened = false;
        UiScript script(m_session);
        script.Call(std::move(open));
        // A dialog that opened is still open when this step runs inside its loop.
        script.Call([&] {
            const HWND popup = GetLastActivePopup(m_host.m_hWnd);
            if (popup && popup != m_host.m_hWnd) {
                opened = true;
                PostMessageW(popup, WM_COMMAND, IDCANCEL, 0);
            }
        });
        script.Run();
        return opened;
    }
    void Command(UINT id) { m_panel->GetPanelWindow()->SendMessage(WM_COMMAND, id, 0); }
    void ButtonClicked(ILGlyphButton* button) {
        m_panel->GetPanelWindow()->SendMessage(Panel::WM_CANVAS_BUTTON, reinterpret_cast<WPARAM>(button), 0);
    }
    ILStructCutList* Title(unsigned index) { return m_facade->GetDvdStructManager().GetCutList(index); }
    // The first button of the menu that leads to a node of class T.
    template <class T> ILGlyphButton* ButtonTo(ILStructMenu* menu) {
        for (unsigned i = 0; menu != nullptr && i < menu->GetButtonCount(); ++i) {
            if (dynamic_cast<T*>(menu->GetButton(i)->GetLinkedStruct()) != nullptr) {
                return menu->GetButton(i);
            }
        }
        return nullptr;
    }
    ILStructMediaUnit* Opening() {
        return m_facade->GetDvdStructManager().GetStructDvd()->GetFirstPlayUnit();
    }
    // Clicks the folder button whose picture dialog D lists `count` entries from `before`; Cancel
    // keeps the folder's picture, OK with entry `chosen` gives it that one.
    template <class D> void ChoosePicture(ILGlyphButton* button, int count, int32_t before, int chosen) {
        for (const int answer : {IDCANCEL, IDOK}) {
            EXPECT_TRUE(Opened<D>([&] { ButtonClicked(button); },
                                  [&](D& dialog) {
                                      RlqUxItemListViewEx* list = dialog.FindListView();
                                      ASSERT_NE(list, nullptr);
                                      EXPECT_EQ(list->GetElementCount(), count);
                                      EXPECT_EQ(list->GetSelectedElementIndex(), before);
                                      list->SetSelectAll(FALSE);
                                      list->SetElementSelect(chosen, TRUE);
                                      dialog.PostMessage(WM_COMMAND, answer, 0);
                                  }))
                << answer;
            if (answer == IDCANCEL) {
                Wait(0);
                EXPECT_EQ(RealPages().GetFolderIndexButtonThumbnail(), before);
            } else {
                EXPECT_TRUE(PagesTesting::PumpUntil(
                    [&] { return RealPages().GetFolderIndexButtonThumbnail() == chosen; }));
            }
        }
    }
};

TEST_F(MenuEditDialogsTest, TheChapterSettingsWriteTheChoiceOnOkAndTheMenusAreMadeAgain) {
    Enter();
    ILStructCutList* title = Title(0);
    ASSERT_EQ(title->GetCutCount(), 7u);
    ASSERT_EQ(RealPages().GetChapterMenuGroup(0)->GetMenuCount(), 2u);
    Click(At({0, 0, 0, 1})); // the second page of the first title's chapters
    ASSERT_TRUE(m_panel->IsCommandEnabled(Panel::ID_CHAPTER_SETTINGS));
    for (const int answer : {IDCANCEL, IDOK}) {
        EXPECT_TRUE(Opened<DlgSuperChapterSelect>(
            [&] { Command(Panel::ID_CHAPTER_SETTINGS); },
            [&](DlgSuperChapterSelect& dialog) {
                RlqUxSuperChapterSelectListView* list = dialog.FindListView();
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->GetElementCount(), 7);
                dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(list->GetElement(6))->SetChecked(false);
                dialog.PostMessage(WM_COMMAND, answer, 0);
            }))
            << answer;
        EXPECT_EQ(title->GetStructCut(6)->GetDisplayOnMenu(), answer == IDCANCEL) << answer;
        EXPECT_EQ(RealPages().GetChapterMenuGroup(0)->GetMenuCount(), answer == IDCANCEL ? 2u : 1u) << answer;
    }
    // Six chapters fit one page: the tree was made again, the selection on the page that is left.
    EXPECT_EQ(At({0, 0, 0})->GetChildCount(), 1);
    EXPECT_EQ(m_panel->GetMenuTree()->GetElementSelected(), At({0, 0, 0, 0}));
    EXPECT_EQ(Canvas()->GetMenu(), RealPages().GetChapterMenuGroup(0)->GetStructMenu(0));
    // The scene's chapter button opens the same dialog.
    EXPECT_TRUE(Opened<DlgSuperChapterSelect>(
        [&] { m_panel->OnCommand(CUxCommand(u"MenuEdit", u"Chapter", u"", u"", 0)); },
        [&](DlgSuperChapterSelect& dialog) { dialog.PostMessage(WM_COMMAND, IDCANCEL, 0); }));
}

TEST_F(MenuEditDialogsTest, AChapterButtonOpensItsFrameAndOkGivesTheChapterTheFrameChosen) {
    Enter();
    Click(At({0, 0, 0, 0}));
    ILGlyphButton* button = RealPages().GetChapterMenuGroup(0)->GetStructMenu(0)->GetButton(1);
    ASSERT_NE(button, nullptr);
    auto* chapter = dynamic_cast<ILStructCut*>(button->GetLinkedStruct());
    ASSERT_NE(chapter, nullptr);
    const long long before = chapter->GetThumbnailIndexTime().GetFrameIndex();
    for (const int answer : {IDCANCEL, IDOK}) {
        EXPECT_TRUE(Opened<DlgSuperChapterChange>(
            [&] { ButtonClicked(button); },
            [&](DlgSuperChapterChange& dialog) {
                EXPECT_EQ(dialog.GetSelection(), before);
                CWnd* slider = dialog.GetDlgItem(DlgSuperChapterChange::IDC_SLIDER);
                slider->SendMessage(TBM_SETPOS, TRUE, before + 12);
                dialog.SendMessage(WM_HSCROLL, SB_THUMBPOSITION, static_cast<LPARAM>(slider->m_hWnd.Value()));
                EXPECT_EQ(dialog.GetSelection(), before + 12);
                dialog.PostMessage(WM_COMMAND, answer, 0);
            }))
            << answer;
        if (answer == IDCANCEL) {
            Wait(0);
            EXPECT_EQ(chapter->GetThumbnailIndexTime().GetFrameIndex(), before);
        } else {
            EXPECT_TRUE(PagesTesting::PumpUntil(
                [&] { return chapter->GetThumbnailIndexTime().GetFrameIndex() == before + 12; }));
        }
    }
}

TEST_F(MenuEditDialogsTest, ATitleButtonOpensTheFolderPictureOnlyOffTheTopMenu) {
    Enter();
    // On the top menu a title's button keeps its picture.
    ILGlyphButton* onTop = ButtonTo<ILStructCutList>(RealPages().GetTopMenuGroup()->GetStructMenu(0));
    ASSERT_NE(onTop, nullptr);
    EXPECT_FALSE(AnyDialogOpened([&] { ButtonClicked(onTop); }));
    // On the movie folder menu it opens the folder's picture dialog over the title's chapters.
    Click(At({0, 0}));
    ILGlyphButton* onFolder =
        ButtonTo<ILStructCutList>(RealPages().GetChapterFolderMenuGroup()->GetStructMenu(0));
    ASSERT_NE(onFolder, nullptr);
    ASSERT_EQ(onFolder->GetLinkedStruct(), static_cast<ILStructBase*>(Title(0)));
    RealPages().SelectButton(onFolder);
    const int32_t before = RealPages().GetFolderIndexButtonThumbnail();
    ASSERT_NE(before, 3);
    ChoosePicture<DlgMenuFolderThumbnailChange>(onFolder, 7, before, 3);
}

TEST_F(MenuEditDialogsTest, ASlideShowButtonOpensThePicturesOfItsAlbum) {
    Enter();
    // The still folder menu: the second group under the root.
    CUxTreeListElement* folder = At({1, 0});
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->GetType(), Panel::kStillFolder);
    Click(folder);
    ILStructMenu* menu = RealPages().GetStillFolderMenuGroup()->GetStructMenu(0);
    ASSERT_EQ(RealPages().GetSelectedMenu(), menu);
    ILGlyphButton* button = ButtonTo<ILStructSlideShow>(menu);
    ASSERT_NE(button, nullptr);
    RealPages().SelectButton(button);
    ChoosePicture<DlgMenuFolderThumbnailChangeStill>(button, 2, RealPages().GetFolderIndexButtonThumbnail(),
                                                     1);
}

TEST_F(MenuEditDialogsTest, TheOpeningButtonOpensTheDialogOfItsMode) {
    Enter();
    auto* shake = dynamic_cast<CUxItem*>(Item(u"MenuEdit_Shake", u"CUxItemButton"));
    ASSERT_NE(shake, nullptr);
    // The chronicle is an animated theme: its opening, rendered already, plays in the great dialog.
    EXPECT_EQ(shake->GetItemMode(), CString(u"Great"));
    auto* unit = dynamic_cast<ILStructTransitionUnit*>(Opening());
    ASSERT_NE(unit, nullptr);
    const std::shared_ptr<ILAssetItem> movie =
        GetAssetItemManager()->RegisterVideo(LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
    ASSERT_TRUE(m_facade->GetDvdStructManager().GetStructDvd()->MakeFirstPlay(
        movie, nullptr, LGuid(unit->GetPluginGuid()), LGuid(unit->GetTransitionGuid())));
    Wait(MenuEditWnd::kRefreshDelayMs);
    for (const bool scene : {false, true}) {
        const int renders = Canvas()->GetRenderCount();
        const auto check = [&](DlgOpeningMovieGreatMenu& dialog) {
            EXPECT_EQ(dialog.GetOpeningMovie(), movie);
            EXPECT_EQ(m_panel->pageReady, 0) << "the page waits while the dialog is open";
            dialog.PostMessage(WM_COMMAND, scene ? IDCANCEL : IDOK, 0);
        };
        // The scene's button sends "GreatShake" in the great mode.
        EXPECT_TRUE(scene ? OpenedByClick<DlgOpeningMovieGreatMenu>(u"MenuEdit_Shake", check)
                          : Opened<DlgOpeningMovieGreatMenu>([&] { Command(Panel::ID_OPENING_MOVIE); }, check))
            << scene;
        EXPECT_EQ(m_panel->pageReady, 1);
        ASSERT_NE(Opening(), nullptr);
        EXPECT_EQ(Opening()->GetMediaItem(), movie) << scene;
        // Only the scene's command shows the menu again afterwards.
        Wait(0);
        EXPECT_EQ(Canvas()->GetRenderCount(), renders + (scene ? 1 : 0)) << scene;
    }

    // A theme whose menus the program draws: the other dialog, where Cancel keeps the opening and OK
    // takes the choice.
    shake->SetItemMode(u"Normal");
    for (const int answer : {IDCANCEL, IDOK}) {
        EXPECT_TRUE(Opened<DlgOpeningMovieNormalMenu>(
            [&] { Command(Panel::ID_OPENING_MOVIE); },
            [&](DlgOpeningMovieNormalMenu& dialog) {
                EXPECT_EQ(m_panel->pageReady, 1);
                dialog.GetDlgItem(DlgOpeningMovieNormalMenu::IDC_NO_OPENING)->SendMessage(BM_CLICK, 0, 0);
                dialog.PostMessage(WM_COMMAND, answer, 0);
            }))
            << answer;
        EXPECT_EQ(Opening() != nullptr, answer == IDCANCEL) << answer;
    }
    // The scene's button sends "Shake" in the normal mode.
    EXPECT_TRUE(OpenedByClick<DlgOpeningMovieNormalMenu>(
        u"MenuEdit_Shake", [&](DlgOpeningMovieNormalMenu& dialog) {
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuEditPage-opening-normal");
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        }));
}

TEST_F(MenuEditDialogsTest, OnTheCanvasANavigationButtonDoesNothingAndAChapterOpensItsFrame) {
    ILStructMenu* chapters = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowFirstChapterMenu(chapters));
    const GlyphPoints points = CanvasGlyphs();
    // The first of two pages leads on to the next.
    ASSERT_TRUE(points.hasNavigation);
    ASSERT_TRUE(points.hasThumbnail);
    HWND canvas = Canvas()->m_hWnd;
    PagesTesting::WriteSnapshot(m_session, canvas, "MenuEditWnd-chapters");
    bool navigated = false;
    bool framed = false;
    ILGlyphButton* selected = chapters->GetSelectedButton();
    UiScript script(m_session);
    script.Click(canvas, points.navigation.x, points.navigation.y)
        .Call([&] {
            // No dialog, no editor, and the page was told of no button.
            navigated = GetLastActivePopup(m_host.m_hWnd) != m_host.m_hWnd ||
                        Canvas()->GetEditor() != nullptr || chapters->GetSelectedButton() != selected;
        })
        .Click(canvas, points.thumbnail.x, points.thumbnail.y);
    PagesTesting::WhenReady(
        script, [&] { return Shown<DlgSuperChapterChange>() != nullptr; },
        [&] {
            framed = true;
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MenuEditPage-chapters");
            Shown<DlgSuperChapterChange>()->PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
    script.Run();
    EXPECT_FALSE(navigated);
    EXPECT_TRUE(framed);
}

TEST(MenuEditWndTest, TheEditorFontAndTheMessageBoxFollowTheirRules) {
    struct Case {
        int height;
        int font;
    };
    for (const Case c :
         {Case{10, 14}, Case{40, 36}, Case{-40, 36}, Case{15, 14}, Case{16, 14}, Case{20, 18}}) {
        EXPECT_EQ(MenuEditWnd::EditorFontHeight(c.height), c.font) << c.height;
    }
    EXPECT_EQ(MenuEditWnd::MessageRect(320, 240), CRect(14, 33, 306, 141));
    EXPECT_EQ(MenuEditWnd::MessageRect(640, 480), CRect(28, 66, 612, 282));
}

TEST(MenuEditPreviewFrameTest, AnOddSlackMakesTheFrameOnePixelLarger) {
    // 550 x 405 inside: 540 x 405 fitted, an even slack of 10: the fitted width and the margins.
    EXPECT_EQ(RlqUxMenuEditPanel::PreviewFrame(560, 460), CRect(0, 0, 550, 460));
    // 551 x 405 inside: 540 fitted and an odd slack of 11: one pixel more than 540 + 10.
    EXPECT_EQ(RlqUxMenuEditPanel::PreviewFrame(561, 460), CRect(0, 0, 551, 460));
}

} // namespace
} // namespace Velmora
