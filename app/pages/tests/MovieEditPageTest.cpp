// The movie edit page in the program's scene on the scripted driver over the workflow core with NTSC DV
// chapters: the first folder made on entry, the ten items that follow the folder count, a folder with
// chapters refused with its name, chapters moved, combined and divided (a divide too close to an end
// asked and forced), the chapter menu's greying and folder sub-menu, the combine buttons, the selection
// timer a play waits for, the remote's states, titles edited and deleted, the picture frame's 4:3 layout,
// dropped files, late thumbnails and the trash can; its pictures, stopped and playing, and its chapter
// menu.
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"
#include "ReelcraftPages/RlqUxMovieEditPanel.h"

#include "EditDialogsTesting.h"
#include "PagesTesting.h"

#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "ClipPreviewer/ClipPlayInfo.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/ILMoviePlayController.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxOle.h"
#include "Mfc/AfxWin.h"
#include "Shell/Shell.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "Utility/LGuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;

// The page with the dialogs and menus it would run written down in place of running them.
class TestMovieEditPage final : public RlqUxMovieEditPanel {
public:
    std::vector<std::u16string> boxes;
    int boxAnswer = IDYES;
    int titleDialogs = 0;
    int titleDialogOf = -1;
    bool titleDialogEdits = false;
    int trashDialogs = 0;
    std::set<UINT> menuGreyed;
    std::vector<int32_t> menuFolders;
    // The program's own flat pop-up menu 213 in place of the written-down one.
    bool realMenu = false;

protected:
    int AskText(UINT textId, UINT style, const CString& argument) override {
        CString format, text;
        format.LoadString(textId);
        text = format;
        if (format.Find(u"%s") >= 0) {
            text.Format(format.GetString(), argument.GetString());
        }
        boxes.push_back(text.Str());
        (void)style;
        return boxAnswer;
    }
    INT_PTR RunTitleDialog(int cutIndex, bool hasTitle) override {
        ++titleDialogs;
        titleDialogOf = cutIndex;
        titleDialogEdits = hasTitle;
        return IDCANCEL;
    }
    void RunTrashDialog() override { ++trashDialogs; }
    UINT TrackChapterMenu(const std::set<UINT>& greyed, const std::vector<int32_t>& folders,
                          CPoint cursor) override {
        menuGreyed = greyed;
        menuFolders = folders;
        return realMenu ? RlqUxMovieEditPanel::TrackChapterMenu(greyed, folders, cursor) : 0;
    }
};

class MovieEditPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708,
                                      HWND(), HMENU()));
        InstallProbePlugins();
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        RegisterPageClasses();
        CUxClassFactoryCustom::RegisterItemClass(
            u"RlqUxMovieEditPanel", [] { return static_cast<CUxItem*>(new TestMovieEditPage()); });
        // The program's own scene fragment, in a stage of the main window's size.
        std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\">\n";
        std::ifstream fragment(std::string(VELMORA_PAGES_SCENES) + "/MovieEditPage.xml");
        scene += std::string(std::istreambuf_iterator<char>(fragment), std::istreambuf_iterator<char>());
        scene += "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = TestSupport::MakeScratchFolder("movie-edit") + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        m_stage->SetFacadeMaker([] { return CreateDiscFlowKeeper(); });
        // The pictures of the build's data folder (the play-state icons).
        const std::string pictures = std::string(VELMORA_PAGES_SCENES) + "/../share/velmora/Data/Image";
        ASSERT_TRUE(m_stage->Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), Os::Utf8ToUtf16(pictures).c_str(),
                                    FALSE));
        m_page =
            dynamic_cast<TestMovieEditPage*>(m_stage->SearchItem(u"MovieEditPanel", u"RlqUxMovieEditPanel"));
        ASSERT_NE(m_page, nullptr);
        m_facade = m_stage->GetDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
    }
    void TearDown() override {
        m_stage->GetSceneChanger()->ChangeScene(u"Other");
        // The stage releases the core once it may finish.
        m_facade->RequestStop();
        PagesTesting::PumpUntil([&] { return m_facade->CanFinish(); });
        m_stage.reset();
        for (const char16_t* name : CUxClassFactoryCustom::GetClassTable()) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    ILClipKeeper& Clips() { return m_facade->GetClipKeeper(); }
    ILStructCutList& Folder() { return *Clips().GetSelectedMovieFolder(); }
    void Enter() {
        m_stage->GetSceneChanger()->ChangeScene(u"MovieEditPage");
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_page->GetMonitor() != nullptr; }));
        UiTestSession::Pump();
    }
    void AddChapters(int count, int frames = 100) {
        const std::shared_ptr<ILAssetItem> movie = Movie(DvClip(frames));
        ASSERT_TRUE(movie);
        for (int i = 0; i < count; ++i) {
            AddChapter(Folder(), movie);
        }
    }
    // Scene commands as the scene's items and lists send them.
    void SceneCommand(const char16_t* action) {
        m_page->OnCommand(CUxCommand(u"MovieEditPage", u"MovieEdit", action, u"", 0, nullptr));
    }
    void ListCommand(const char16_t* sender, const char16_t* name, int number = 0) {
        m_page->OnCommand(CUxCommand(sender, name, u"", u"", number, nullptr));
    }
    // Selects exactly the chapter elements of `indices`, as clicks do, and lets the page copy them.
    void SelectChapters(std::initializer_list<int> indices) {
        RlqUxMovieEditChapterListView* list = m_page->ChapterList();
        ASSERT_NE(list, nullptr);
        list->SetSelectAll(FALSE);
        for (int index : indices) {
            list->SetElementSelect(index, TRUE);
        }
        ListCommand(u"MovieEdit", u"MovieChapterSelectChanged");
        UiTestSession::Pump();
    }
    bool Enabled(UINT id) { return PagesTesting::CommandEnabled(m_page->GetPanelWindow(), id); }
    void Run(UINT id) {
        m_page->GetPanelWindow()->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr);
        UiTestSession::Pump();
    }
    // Presses the item as a user does, at its centre in the items window.
    void Press(const char16_t* name) {
        CItem* item = m_stage->SearchItem(name, nullptr);
        ASSERT_NE(item, nullptr) << Os::Utf16ToUtf8(name);
        CPoint centre = item->GetRect().CenterPoint();
        for (CItem* parent = item->GetParent(); parent != nullptr; parent = parent->GetParent()) {
            centre.x += parent->GetRect().left;
            centre.y += parent->GetRect().top;
        }
        UiScript script(m_session);
        script.Click(m_stage->GetItemsWnd(0)->m_hWnd, centre.x, centre.y);
        script.Run();
    }
    CString Mode(const char16_t* name) {
        auto* item = dynamic_cast<CUxItem*>(m_stage->SearchItem(name, nullptr));
        return item ? item->GetItemMode() : CString(u"(none)");
    }
    std::vector<ILStructCut*> Cuts() {
        std::vector<ILStructCut*> cuts;
        for (unsigned i = 0; i < Folder().GetCutCount(); ++i) {
            cuts.push_back(Folder().GetStructCut(i));
        }
        return cuts;
    }
    // Two folders, the first with chapters of 60, 60 and 100 frames, the last with a title over it; the
    // page entered.
    void EnterWithATitledChapter() {
        AddChapters(2, 60);
        AddChapters(1, 100);
        ILStructTitlerTransitionUnit* title =
            Clips().CreateTitlerUnit(2, 1, LGuid(LString(u"{00005071-7A6E-4C1D-9113-3557799BBDDF}")),
                                     LGuid(LString(u"{FC1807EB-8D6C-4FDA-AF66-2F381A191E82}")));
        ASSERT_NE(title, nullptr);
        // Its clip, which the title dialog would encode, is a short movie of its own.
        const std::shared_ptr<ILAssetItem> clip = Movie(DvClip(45));
        ASSERT_TRUE(clip);
        title->SetMediaItem(clip);
        title->SetAudioItem(GetAssetItemManager()->RegisterAudio(clip->GetFile()));
        Clips().SetTitlerCut(2, title);
        delete title;
        Clips().MakeMovieFolder();
        Clips().SelectMovieFolder(0);
        Enter();
    }
    // Lets the selection timer run out.
    void PassDoubleClickTime() {
        m_session.Advance(GetDoubleClickTime() + 10);
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_page->GetSelectionTimer() == 0; }));
        UiTestSession::Pump();
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    std::unique_ptr<CUxStageCustom> m_stage = std::make_unique<CUxStageCustom>();
    TestMovieEditPage* m_page = nullptr;
    ILDiscFlowKeeper* m_facade = nullptr;
};

TEST_F(MovieEditPageTest, TheFolderCountSwitchesTheTenItemsAndAFolderWithChaptersIsRefusedWithItsName) {
    // A project without a folder gets one on entry, shown selected.
    ILDvdStructManager& structure = m_facade->GetDvdStructManager();
    while (structure.GetCutListCount() > 0) {
        structure.DeleteCutList(0);
    }
    ASSERT_EQ(Clips().GetMovieFolderCount(), 0);
    Enter();
    ASSERT_EQ(Clips().GetMovieFolderCount(), 1);
    EXPECT_EQ(Clips().GetSelectedMovieFolderIndex(), 0);
    auto* firstList =
        dynamic_cast<CItemListView*>(m_stage->SearchItem(u"MovieEdit_MovieFolderListView", nullptr));
    ASSERT_NE(firstList, nullptr);
    ASSERT_EQ(firstList->GetElementCount(), 1);
    EXPECT_TRUE(firstList->GetElement(0)->IsSelected());
    const struct {
        const char16_t* item;
        const char16_t* single;
        const char16_t* several;
    } rows[] = {
        {u"MovieEdit_NewFolder1", u"Active", u"InActive"},
        {u"MovieEdit_NewFolder2", u"InActive", u"Active"},
        {u"MovieEdit_DeleteFolder", u"InActive", u"Active"},
        {u"MovieEdit_MovieFolderListView", u"InActive", u"Active"},
        {u"MovieEdit_MovieFolderListViewFrame", u"InActive", u"Active"},
        {u"MovieEdit_MovieFolderListViewFrame2", u"InActive", u"Active"},
        {u"MovieEdit_MovieChapterListView", u"Full", u"Short"},
        {u"MovieEdit_TotalTime", u"Full", u"Short"},
        {u"MovieEdit_ClipList", u"Full", u"Short"},
        {u"MovieEdit_PlayAll", u"Full", u"Short"},
    };
    ASSERT_EQ(Clips().GetMovieFolderCount(), 1);
    for (const auto& row : rows) {
        EXPECT_EQ(Mode(row.item), CString(row.single)) << Os::Utf16ToUtf8(row.item);
    }
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_DELETE_FOLDER));

    AddChapters(1);
    Clips().GetSelectedMovieFolder()->SetCutListName(LString(u"Summer\r\nholiday"));
    // The single folder's own button, pressed as a user does.
    Press(u"MovieEdit_NewFolder1");
    ASSERT_EQ(Clips().GetMovieFolderCount(), 2);
    EXPECT_FALSE(m_stage->SearchItem(u"MovieEdit_NewFolder1", nullptr)->IsVisible());
    EXPECT_TRUE(m_stage->SearchItem(u"MovieEdit_NewFolder2", nullptr)->IsVisible());
    for (const auto& row : rows) {
        EXPECT_EQ(Mode(row.item), CString(row.several)) << Os::Utf16ToUtf8(row.item);
    }
    auto* folders =
        dynamic_cast<CItemListView*>(m_stage->SearchItem(u"MovieEdit_MovieFolderListView", nullptr));
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->GetElementCount(), 2);
    EXPECT_EQ(folders->GetElement(0)->GetText(u"Name"), CString(u"Summerholiday"));
    EXPECT_EQ(Clips().GetMovieFolder(0)->GetCutListName().Text(), u"Summer\r\nholiday");

    // The first folder moves down and back up; neither end moves further.
    folders->SetSelectAll(FALSE);
    folders->SetElementSelect(0, TRUE);
    ListCommand(u"MovieEdit", u"MovieFolderSelectChanged");
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_FOLDER_UP));
    Run(RlqUxMovieEditPanel::ID_FOLDER_DOWN);
    EXPECT_EQ(folders->GetElement(1)->GetText(u"Name"), CString(u"Summerholiday"));
    EXPECT_TRUE(folders->GetElement(1)->IsSelected());
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_FOLDER_DOWN));
    ListCommand(u"RlqUxFolderListView", u"OrderChanged", 0);
    EXPECT_TRUE(PagesTesting::PumpUntil(
        [&] { return folders->GetElement(0)->GetText(u"Name") == CString(u"Summerholiday"); }));

    // The first folder, which holds the chapter, cannot be deleted; its name is told.
    folders->SetSelectAll(FALSE);
    folders->SetElementSelect(0, TRUE);
    ListCommand(u"MovieEdit", u"MovieFolderSelectChanged");
    ASSERT_EQ(Clips().GetSelectedMovieFolderIndex(), 0);
    EXPECT_TRUE(Enabled(RlqUxMovieEditPanel::ID_DELETE_FOLDER));
    SceneCommand(u"DeleteMovieFolder");
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_page->boxes.empty(); }));
    EXPECT_NE(m_page->boxes[0].find(u"\"Summerholiday\""), std::u16string::npos)
        << Os::Utf16ToUtf8(m_page->boxes[0]);
    EXPECT_EQ(Clips().GetMovieFolderCount(), 2);

    // The empty one goes, and the list follows on the page's own thread.
    folders->SetSelectAll(FALSE);
    folders->SetElementSelect(1, TRUE);
    ListCommand(u"MovieEdit", u"MovieFolderSelectChanged");
    Run(RlqUxMovieEditPanel::ID_DELETE_FOLDER);
    EXPECT_EQ(Clips().GetMovieFolderCount(), 1);
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return folders->GetElementCount() == 1; }));

    EXPECT_EQ(Mode(u"MovieEdit_MovieChapterListView"), CString(u"Full"));

    // New folders while the movie manager takes them (16).
    while (Clips().GetMovieFolderCount() < 15) {
        Clips().MakeMovieFolder();
    }
    EXPECT_TRUE(Enabled(RlqUxMovieEditPanel::ID_NEW_FOLDER));
    Run(RlqUxMovieEditPanel::ID_NEW_FOLDER);
    EXPECT_EQ(Clips().GetMovieFolderCount(), 16);
    EXPECT_EQ(folders->GetElementCount(), 16);
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_NEW_FOLDER));
}

// A chapter's picture is posted to the page's window with a reference of its own; one still in the
// queue when the page is left goes with the window, and its observer and picture with it (the leak
// checker of the sanitizer build finds them otherwise).
TEST_F(MovieEditPageTest, PicturesPostedButNotTakenGoWithThePagesWindow) {
    AddChapters(2);
    Enter();
    HWND window = m_page->GetPanelWindow()->m_hWnd;
    m_page->RefreshChapterList();
    MSG posted{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!PeekMessageW(&posted, window, Reelcraft::WM_THUMBNAIL_READY, Reelcraft::WM_THUMBNAIL_READY,
                         PM_NOREMOVE) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(posted.message, Reelcraft::WM_THUMBNAIL_READY);
    m_stage->GetSceneChanger()->ChangeScene(u"Other");
    EXPECT_FALSE(m_page->HasPanelWindow());
}

TEST_F(MovieEditPageTest, ChaptersMoveCombineAndDivideAndTheMenusGreyWhatCannotBeDone) {
    AddChapters(3);
    Clips().MakeMovieFolder();
    Clips().SelectMovieFolder(0);
    Enter();
    RlqUxMovieEditChapterListView* list = m_page->ChapterList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetElementCount(), 3);
    EXPECT_EQ(Os::Utf16ToUtf8(list->GetElement(0)->GetText(u"Name").Str()), "00:00:03:11");
    EXPECT_EQ(Os::Utf16ToUtf8(m_stage->SearchItem(u"MovieEdit_TotalTime", nullptr)->GetText().Str()),
              "Total 00:00:10");
    int shown = 0;
    for (RlqUxItemButtonEx* button : list->GetCombineButtons()) {
        shown += button->IsVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 2);

    const std::vector<ILStructCut*> before = Cuts();
    SelectChapters({1});
    EXPECT_TRUE(Enabled(RlqUxMovieEditPanel::ID_MOVE_LATER));
    EXPECT_TRUE(Enabled(RlqUxMovieEditPanel::ID_MOVE_EARLIER));
    Run(RlqUxMovieEditPanel::ID_MOVE_LATER);
    EXPECT_EQ(Cuts(), (std::vector<ILStructCut*>{before[0], before[2], before[1]}));
    ASSERT_TRUE(list->GetElement(2)->IsSelected());
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_MOVE_LATER));
    EXPECT_FALSE(Enabled(RlqUxMovieEditPanel::ID_COMBINE));
    Run(RlqUxMovieEditPanel::ID_MOVE_EARLIER);
    Run(RlqUxMovieEditPanel::ID_MOVE_EARLIER);
    EXPECT_EQ(Cuts(), (std::vector<ILStructCut*>{before[1], before[0], before[2]}));

    // The chapter menu: the last chapter greys moving later and combining; the sub-menu holds the other
    // folder.
    SelectChapters({2});
    m_page->ShowChapterContextMenu(list->GetElement(2));
    EXPECT_EQ(m_page->menuGreyed.count(RlqUxMovieEditPanel::ID_MOVE_LATER), 1u);
    EXPECT_EQ(m_page->menuGreyed.count(RlqUxMovieEditPanel::ID_COMBINE), 1u);
    EXPECT_EQ(m_page->menuGreyed.count(RlqUxMovieEditPanel::ID_MOVE_EARLIER), 0u);
    EXPECT_EQ(m_page->menuFolders, (std::vector<int32_t>{1}));
    // The program's menu: the sub-menu at position 4 holds the other folder, the last chapter's rows
    // greyed; Move later chosen by its mnemonic does nothing.
    m_page->realMenu = true;
    std::vector<std::pair<UINT, BYTE>> rows;
    std::vector<UINT> folderRows;
    UiScript script(m_session);
    script.Call([&] { m_page->ShowChapterContextMenu(list->GetElement(2)); })
        .Call([&] {
            const HWND window = FindWindowW(FlatPopupMenu::kClassName, nullptr);
            auto* menu = dynamic_cast<FlatPopupMenu*>(CWnd::FromHandlePermanent(window));
            ASSERT_NE(menu, nullptr);
            for (size_t i = 0; i < menu->GetItemCount(); ++i) {
                rows.emplace_back(menu->GetItem(i).id,
                                  menu->GetItem(i).flags & FlatPopupMenu::kDisabledFlags);
                if (const FlatPopupMenu* sub = menu->GetItem(i).subMenu.get()) {
                    for (size_t j = 0; j < sub->GetItemCount(); ++j) {
                        folderRows.push_back(sub->GetItem(j).id);
                    }
                }
            }
            PagesTesting::WriteSnapshot(m_session, window, "MovieEditPage-chapter-menu");
        })
        .Key(VK_ESCAPE)
        .Call([] {});
    script.Run();
    m_page->realMenu = false;
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[4].first, 0u);
    EXPECT_EQ(folderRows, (std::vector<UINT>{RlqUxMovieEditPanel::ID_TO_FOLDER_FIRST + 1}));
    for (const auto& [id, flags] : rows) {
        const bool greyed = id == RlqUxMovieEditPanel::ID_MOVE_LATER || id == RlqUxMovieEditPanel::ID_COMBINE;
        if (id != 0) {
            EXPECT_EQ(flags != 0, greyed) << id;
        }
    }
    EXPECT_EQ(Cuts(), (std::vector<ILStructCut*>{before[1], before[0], before[2]}));

    m_page->ShowChapterContextMenu(nullptr);
    EXPECT_EQ(m_page->menuGreyed,
              (std::set<UINT>{RlqUxMovieEditPanel::ID_COMBINE, RlqUxMovieEditPanel::ID_MOVE_EARLIER,
                              RlqUxMovieEditPanel::ID_MOVE_LATER, RlqUxMovieEditPanel::ID_TO_FOLDER,
                              RlqUxMovieEditPanel::ID_REMOVE}));

    // The combine button under the first gap.
    ListCommand(RlqUxMovieEditChapterListView::kCommandTarget, u"Combine", 0);
    ASSERT_EQ(Folder().GetCutCount(), 2u);
    EXPECT_EQ(list->GetElementCount(), 2);
    EXPECT_EQ(Os::Utf16ToUtf8(list->GetElement(0)->GetText(u"Name").Str()), "00:00:06:21");

    // A divide ten frames into the played chapter leaves too short a part: asked, and Yes divides.
    SelectChapters({1});
    PassDoubleClickTime();
    auto* slider = dynamic_cast<CItemSlider*>(m_stage->SearchItem(u"MovieEdit_PlayPositionSlider", nullptr));
    ASSERT_NE(slider, nullptr);
    slider->SetPos(10);
    ListCommand(u"MovieEdit", u"PlayerSliderPosChanged");
    m_page->boxAnswer = IDYES;
    const long long length = Folder().GetStructCut(1)->GetDuration().GetFrameIndex();
    SceneCommand(u"DivideCuts");
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_page->boxes.empty(); }));
    EXPECT_EQ(m_page->boxes[0], ProgramString(45053));
    // Forced, the part too short to be a chapter of its own is left out.
    EXPECT_TRUE(PagesTesting::PumpUntil(
        [&] { return Folder().GetStructCut(1)->GetDuration().GetFrameIndex() == length - 10; }));
    EXPECT_EQ(Folder().GetCutCount(), 2u);
    EXPECT_EQ(list->GetElement(1)->GetText(u"Name").Str(), u"00:00:03:01");
}

TEST_F(MovieEditPageTest, APlayWaitsForTheSelectionTimerAndTheRemoteShowsThePlayersState) {
    EnterWithATitledChapter();
    RlqUxMovieEditChapterListView* list = m_page->ChapterList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetElementCount(), 3);
    EXPECT_NE(dynamic_cast<RlqUxMovieEditChapterListViewElement*>(list->GetElement(2))->GetTitlerIcon(),
              nullptr);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_page->GetPendingThumbnails() == 0; }));
    SelectChapters({2});
    EXPECT_EQ(Mode(u"MovieEdit_AddTitle"), CString(u"Edit"));
    PassDoubleClickTime();
    // The chosen chapter's length shows before it plays.
    const auto lengthOf = [&](unsigned chapter) {
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
        Folder().GetStructCut(chapter)->GetDuration().GetTimeCode(hours, minutes, seconds, frames);
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
        return CString(Os::Utf8ToUtf16(text).c_str());
    };
    EXPECT_EQ(m_stage->SearchItem(u"MovieEdit_Duration", nullptr)->GetText(), lengthOf(2));
    EXPECT_NE(lengthOf(2), lengthOf(0));
    PagesTesting::WriteSnapshot(m_session, m_parent.m_hWnd, "MovieEditPage");

    // A click on the first chapter and play at once: the play waits for the new play list.
    SelectChapters({0});
    EXPECT_EQ(m_stage->SearchItem(u"MovieEdit_Duration", nullptr)->GetText(), lengthOf(0));
    ASSERT_NE(m_page->GetSelectionTimer(), 0u);
    Press(u"MovieEdit_RemoCon_Play");
    EXPECT_TRUE(m_page->IsPlayPending());
    ILClipPreviewerManager* previewer = Clips().GetClipPreviewerManager();
    PassDoubleClickTime();
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Play"); }));
    EXPECT_EQ(LVideoTime(previewer->GetPlayListDuration()).GetFrameIndex(), 60);
    EXPECT_EQ(Mode(u"MovieEdit_RemoCon_Play"), CString(u"Select"));
    EXPECT_EQ(Mode(u"MovieEdit_RemoCon_Pause"), CString(u"Normal"));
    // The player's clock is the session's: it moves a frame at a time.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] {
        m_session.Advance(33);
        ClipPlayInfo info;
        previewer->GetPlayInfo(info);
        return info.position.GetFrameIndex() > 5;
    }));
    PagesTesting::WriteSnapshot(m_session, m_parent.m_hWnd, "MovieEditPage-playing");
    EXPECT_EQ(m_page->GetHeldFrameTimer(), 0u) << "playing, each picture comes with its position";
    Press(u"MovieEdit_RemoCon_Stop");
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Stop"); }));
    // Held, the player decodes the picture of its new position after telling its state: the page looks
    // for it, two seconds at most (headless, the player draws into no window, so none comes).
    EXPECT_NE(m_page->GetHeldFrameTimer(), 0u);
    int heldLookMs = 0;
    EXPECT_TRUE(PagesTesting::PumpUntil([&]() -> bool {
        m_session.Advance(20);
        heldLookMs += 20;
        return m_page->GetHeldFrameTimer() == 0;
    }));
    EXPECT_LE(heldLookMs, 2200);

    for (const int state : {3, 4, 10, 11}) {
        SCOPED_TRACE(state);
        m_page->GetPanelWindow()->SendMessage(RlqUxMovieEditPanel::WM_PLAY_STATE, 0, state);
        EXPECT_EQ(Mode(u"MovieEdit_StateIcon"), CString(u"Stop"));
        EXPECT_EQ(Mode(u"MovieEdit_RemoCon_Play"), CString(u"Normal"));
        EXPECT_EQ(Mode(u"MovieEdit_RemoCon_Pause"), CString(u"Normal"));
    }
}

TEST_F(MovieEditPageTest, PlayAllAndADoubleClickWaitForTheirPlayListAndTitlesAreEditedAndDeleted) {
    EnterWithATitledChapter();
    RlqUxMovieEditChapterListView* list = m_page->ChapterList();
    ASSERT_NE(list, nullptr);
    ILClipPreviewerManager* previewer = Clips().GetClipPreviewerManager();
    ASSERT_NE(previewer, nullptr);
    // Play all with a chapter left out: the whole folder plays once the selection timer has run out.
    SelectChapters({0});
    PassDoubleClickTime();
    SceneCommand(u"PlayAll");
    EXPECT_TRUE(m_page->IsPlayPending());
    EXPECT_NE(m_page->GetSelectionTimer(), 0u);
    PassDoubleClickTime();
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Play"); }));
    EXPECT_EQ(LVideoTime(previewer->GetPlayListDuration()).GetFrameIndex(),
              Folder().GetStructCut(0)->GetDuration().GetFrameIndex() +
                  Folder().GetStructCut(1)->GetDuration().GetFrameIndex() +
                  Folder().GetStructCut(2)->GetDuration().GetFrameIndex());
    Press(u"MovieEdit_RemoCon_Stop");
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Stop"); }));

    // A double click plays the chapter clicked, once its play list is set.
    SelectChapters({1});
    ListCommand(u"ThumbnailViewer", u"ContentsDoubleClicked");
    UiTestSession::Pump();
    EXPECT_TRUE(m_page->IsPlayPending());
    PassDoubleClickTime();
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Play"); }));
    EXPECT_EQ(LVideoTime(previewer->GetPlayListDuration()).GetFrameIndex(),
              Folder().GetStructCut(1)->GetDuration().GetFrameIndex());
    Press(u"MovieEdit_RemoCon_Stop");
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_StateIcon") == CString(u"Stop"); }));

    // The titler icon edits the chapter's title; deleting the titles asks once.
    ListCommand(RlqUxMovieEditChapterListView::kCommandTarget, u"EditTitler", 2);
    EXPECT_EQ(m_page->titleDialogs, 1);
    EXPECT_EQ(m_page->titleDialogOf, 2);
    EXPECT_TRUE(m_page->titleDialogEdits);
    SelectChapters({2});
    EXPECT_TRUE(m_stage->SearchItem(u"MovieEdit_DeleteTitle", nullptr)->IsEnable());
    m_page->boxAnswer = IDYES;
    Press(u"MovieEdit_DeleteTitle");
    EXPECT_EQ(m_page->boxes, (std::vector<std::u16string>{ProgramString(51007)}));
    EXPECT_EQ(Folder().GetStructCut(2)->GetTitlerTransition(), nullptr);
    EXPECT_EQ(dynamic_cast<RlqUxMovieEditChapterListViewElement*>(list->GetElement(2))->GetTitlerIcon(),
              nullptr);
    EXPECT_EQ(Mode(u"MovieEdit_AddTitle"), CString(u"Add"));
}

TEST_F(MovieEditPageTest, ThePictureFrameKeepsFourByThreeInAnyPlayerArea) {
    struct Case {
        const char* what;
        CRect base;
        CRect frame;
    };
    // The area less (5, 5, 5, 50), the picture fitted and centred in it, the frame 5 wider on three sides
    // and 50 lower, from the top.
    const Case cases[] = {
        {"a wide area", CRect(16, 310, 816, 710), CRect(165, 0, 635, 400)},
        {"a tall area", CRect(16, 310, 416, 1110), CRect(0, 0, 400, 348)},
        {"the scene's own", CRect(16, 310, 560, 690), CRect(50, 0, 494, 380)},
    };
    CItem* base = m_stage->SearchItem(u"MovieEdit_ClipPreviewerBase", nullptr);
    CItem* frame = m_stage->SearchItem(u"MovieEdit_VideoCaptureWindowBase", nullptr);
    ASSERT_TRUE(base && frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base->SetRect(c.base);
        m_page->OnChangedRect();
        EXPECT_EQ(frame->GetRect(), c.frame);
    }
}

TEST_F(MovieEditPageTest, ADroppedTextFileIsLeftOutAndALateThumbnailIsDropped) {
    AddChapters(1);
    Enter();
    RlqUxMovieEditChapterListView* list = m_page->ChapterList();
    ASSERT_NE(list, nullptr);
    // A picture for an element a rebuild removed changes nothing and leaves no observer behind.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_page->GetPendingThumbnails() == 0; }));
    m_page->RefreshChapterList();
    const size_t pending = m_page->GetPendingThumbnails();
    m_page->RefreshChapterList();
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_page->GetPendingThumbnails() == 0; }));
    EXPECT_LE(pending, 1u);

    // A text file dropped with a movie: the movie becomes a chapter, the text file nothing.
    const std::string folder = TestSupport::MakeScratchFolder("movie-edit-drop");
    const std::string text = folder + "/notes.txt";
    TestSupport::WriteFileBytes(text, "not a movie");
    {
        COleDataSource source;
        source.CacheGlobalData(CLIPFORMAT(CF_HDROP),
                               CreateDropFiles({Os::FromNativePath(text), Os::FromNativePath(DvClip(100))}));
        COleDataObject data;
        data.Attach(static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)), FALSE);
        EXPECT_EQ(list->OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 40)), 1);
    }
    ASSERT_EQ(list->GetDroppedFiles().size(), 2u);
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return list->GetElementCount() == 2; }));
    EXPECT_EQ(Folder().GetCutCount(), 2u);
    EXPECT_TRUE(m_page->boxes.empty());

    // The can's own menu (212), its right button: emptying is greyed while the trash is empty.
    EXPECT_EQ(Mode(u"MovieEdit_TrashCan"), CString(u"Empty"));
    {
        std::map<UINT, BYTE> rows;
        CItem* can = m_stage->SearchItem(u"MovieEdit_TrashCan", nullptr);
        ASSERT_NE(can, nullptr);
        const CPoint centre = can->GetRect().CenterPoint();
        UiScript script(m_session);
        script.Click(m_stage->GetItemsWnd(0)->m_hWnd, centre.x, centre.y, UiButton::Right)
            .Call([&] {
                const HWND window = FindWindowW(FlatPopupMenu::kClassName, nullptr);
                auto* menu = dynamic_cast<FlatPopupMenu*>(CWnd::FromHandlePermanent(window));
                ASSERT_NE(menu, nullptr);
                for (size_t i = 0; i < menu->GetItemCount(); ++i) {
                    rows[menu->GetItem(i).id] = menu->GetItem(i).flags & FlatPopupMenu::kDisabledFlags;
                }
                PagesTesting::WriteSnapshot(m_session, window, "MovieEditPage-trash-menu");
            })
            .Key(VK_ESCAPE)
            .Call([] {});
        script.Run();
        EXPECT_EQ(rows, (std::map<UINT, BYTE>{
                            {RlqUxMovieEditPanel::ID_SHOW_TRASH, 0},
                            {RlqUxMovieEditPanel::ID_EMPTY_MOVIE_TRASH, FlatPopupMenu::kDisabledFlags}}));
        EXPECT_EQ(m_page->trashDialogs, 0);
    }

    // Chapters dropped on the trash can go there; the can shows it holds some and opens the trash.
    SelectChapters({0});
    ListCommand(u"RlqUxDndTargetButton", u"OnDrop");
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return list->GetElementCount() == 1; }));
    EXPECT_EQ(Clips().GetMovieTrash()->GetCutCount(), 1u);
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return Mode(u"MovieEdit_TrashCan") == CString(u"Full"); }));
    Press(u"MovieEdit_TrashCan");
    EXPECT_EQ(m_page->trashDialogs, 1);
}

} // namespace
} // namespace Velmora
