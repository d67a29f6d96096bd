// The still edit page on the scripted driver, headless, with the page's own scene fragment, over the
// workflow core and its still manager, with generated pictures (black on the left, white on the
// right) and a drive table holding a memory card: imports spread over new folders, the progress
// dialog only for the card, moving stills into a nearly full folder, the folder limit, the thumbnail
// requests' rotation and late results of an old list, the two view modes, a media server's pictures
// fetched under the copy dialog, and the slide-show settings and photo trash the page opens.
#include "ReelcraftPages/ContentPickers.h"
#include "ReelcraftPages/DlgPhotoTrashCan.h"
#include "ReelcraftPages/DlgProgressForQave.h"
#include "ReelcraftPages/DlgSlideShowSettings.h"
#include "ReelcraftPages/RlqUxStillEditPanel.h"
#include "ReelcraftPages/RlqUxStillImageListView.h"
#include "ReelcraftPages/StillEditDialogs.h"

#include "PagesTesting.h"
#include "ScriptedPicks.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDriveTable.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PhotoKeeper/PhotoKeeperCommandId.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LCommandResult.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/DriveMap.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace Velmora {
namespace {

// The command ids the still manager reported, from whichever thread reported them.
class CommandLog final : public QelObserver {
public:
    // The observer interface passes an untyped record, and the cast takes it to be an
    // LCommandResult; a null record is skipped. The lock is needed because reports can arrive on a
    // worker thread while the test thread is counting.
    void update(QelObservable&, void* record) override {
        if (auto* result = static_cast<LCommandResult*>(record)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ids.push_back(result->GetCommandId());
        }
    }
    // Counts under the same lock as update, so a report that arrives meanwhile is either wholly in
    // the number or not in it yet.
    int Count(LCommandId id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count(m_ids.begin(), m_ids.end(), id));
    }

private:
    std::mutex m_mutex;
    std::vector<LCommandId> m_ids;
};

// Whether the picture is dark on its left and light on its right (as the generated ones are unturned).
bool DarkOnTheLeft(const TImage& picture) {
    // Samples two pixels of the middle row, an eighth in from either side: columns 5 and 35 of a
    // 40 pixel wide picture. One byte per pixel is enough because the pictures are grey. Unturned
    // gives 0 and 255, so true; half a turn gives 255 and 0, so false. The limits 64 and 192 leave
    // room for the blur of scaling.
    const int bytes = picture.GetBitCount() / 8;
    const uint8_t* row = picture.GetLine(picture.GetHeight() / 2);
    const int left = row[bytes * (picture.GetWidth() / 8)];
    const int right = row[bytes * (picture.GetWidth() * 7 / 8)];
    return left < 64 && right > 192;
}

// Builds the whole page for each test: a host window, the stage with the page's scene, and the
// panel found in it. Tests call Enter first, since the list view is looked up once the page is
// entered, and then drive the page through UiScript steps that run while messages are pumped.
class StillEditPageTest : public testing::Test {
protected:
    // A failed ASSERT in here makes the test framework skip the test body. The drive table, the
    // scene file and the item classes all have to be in place before the stage is created near the
    // end.
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        ASSERT_TRUE(m_resources.Loaded());
        m_folder = TestSupport::MakeScratchFolder("still-edit");
        std::filesystem::create_directories(m_folder + "/disk");
        std::filesystem::create_directories(m_folder + "/card");
        Mount(Os::DriveEntry::Kind::Fixed);
        // The table is given the address of m_drives, and Mount assigns to that same vector. A
        // test can therefore swap the disk for the card later without registering the table again.
        Os::SetTestDriveTable(&m_drives);
        // One generated picture, copied for every still a test needs.
        TImage picture;
        ASSERT_TRUE(picture.Create(40, 30, 24));
        for (int y = 0; y < 30; ++y) {
            uint8_t* row = picture.GetLine(y);
            // The loop runs over bytes, not pixels: 60 to 119 are columns 20 to 39 at three bytes
            // each. The left half is not written, and DarkOnTheLeft relies on it being black.
            for (int x = 20 * 3; x < 40 * 3; ++x) {
                row[x] = 255;
            }
        }
        m_picture = m_folder + "/picture.bmp";
        ASSERT_EQ(picture.SetImage(TImageBMP(), Os::Utf8ToUtf16(m_picture).c_str(), 1), 0);

        // The page's fragment needs a stage and a window around it to load. The empty scene Other
        // is there so that TearDown has somewhere to go when it leaves the page. The sizes match
        // the host window created below.
        const std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\" "
            "fill=\"#16212B\">\n" +
            PagesTesting::ReadText(std::string(VELMORA_PAGES_SCENES) + "/StillEditPage.xml") +
            "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = m_folder + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        // Registered before the stage is created, so that the class names used in the scene are
        // known when it is loaded.
        RegisterDnDListClasses();
        RegisterStillPageClasses();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(),
                                    HMENU()));
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        // The cast yields null for an item of another type as well, so the assert below covers
        // both a missing panel and one of the wrong class.
        m_panel = dynamic_cast<RlqUxStillEditPanel*>(
            m_stage->SearchItem(u"StillEditPagePanel", u"RlqUxStillEditPanel"));
        ASSERT_NE(m_panel, nullptr);
        // Keeper dereferences this pointer without a check of its own, so it is verified once here
        // for all tests.
        ASSERT_NE(m_stage->GetDiscFlowKeeper(), nullptr);
    }
    // Undoes the set-up from the outside in: hooks and observer first, then the page, then the
    // window. The stage itself lives on until the destructor, because the scene change and Keeper
    // still need it here.
    void TearDown() override {
        // The pickers a test installs capture its local variables by reference, and those are gone
        // by now, so the hooks must not stay behind for the next test.
        SetStillPicker({}, {});
        SetStillEditDialogs({}, {});
        // m_log is a member of the fixture and dies with it, so the still manager must let go of
        // it first. Tests that did not call Observe have nothing to remove.
        if (m_observed) {
            Keeper().RemoveObserver(&m_log);
        }
        // Changing to the empty scene leaves the still edit page while its window still exists.
        m_stage->GetSceneChanger()->ChangeScene(u"Other");
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // The body runs before the members are destroyed. Resetting the stage first means that it goes
    // while the drive table is still in force, and clearing the table next means that it no longer
    // points at m_drives when that vector is freed.
    ~StillEditPageTest() override {
        m_stage.reset();
        Os::SetTestDriveTable(nullptr);
    }
    // The machine tells drives by their device, and the scratch folders share one: the pictures' drive
    // is a fixed disk or, while a card is in, the memory card.
    void Mount(Os::DriveEntry::Kind kind) {
        // The table has one entry at a time: a fixed disk C on the disk folder, or, for another
        // kind, drive E on the card folder. Mounting the card thus takes C out of the table,
        // though the files in the disk folder stay where they are.
        m_drives = {kind == Os::DriveEntry::Kind::Fixed
                        ? Os::DriveEntry(u'C', Os::Utf8ToUtf16(m_folder + "/disk"), kind)
                        : Os::DriveEntry(u'E', Os::Utf8ToUtf16(m_folder + "/card"), kind)};
    }
    // The reference belongs to the stage's keeper, so fetch it anew where it is needed and do not
    // hold it past the stage's life.
    ILPhotoKeeper& Keeper() { return m_stage->GetDiscFlowKeeper()->GetPhotoKeeper(); }
    // Starts the counting. Called after Enter, it leaves out whatever the entering itself
    // reported. The flag tells TearDown to remove the log again.
    void Observe() {
        Keeper().AddObserver(&m_log);
        m_observed = true;
    }
    void Enter() {
        UiScript script(m_session);
        // The scene change runs as a script step, so the messages it causes are pumped before Run
        // returns.
        script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"StillEditPage"); }).Run();
        ASSERT_NE(m_panel->GetStillListView(), nullptr);
    }
    // `count` copies of the picture in the folder `where` ("disk" or "card"), named from `first` on.
    LFileList Pictures(const std::string& where, unsigned count, unsigned first = 0) {
        LFileList files;
        // The numbers tell batches apart: 96 pictures from 10 on are p0010.bmp to p0105.bmp and do
        // not touch p0000 to p0009 of an earlier batch. A number used twice in the same folder
        // overwrites the earlier copy.
        for (unsigned i = first; i < first + count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/p%04u.bmp", i);
            const std::string path = m_folder + "/" + where + name;
            std::filesystem::copy_file(m_picture, path, std::filesystem::copy_options::overwrite_existing);
            files.AddFile(LFile(Os::Utf8ToUtf16(path), 1));
        }
        return files;
    }
    // Imports through the page, answering (and recording) a warning when one comes.
    std::vector<UiBoxInfo> Import(const LFileList& files, bool warned) {
        // The steps capture this vector and the files by reference, which holds because Run
        // finishes before the method returns. The box data is copied, so its text can be checked
        // after the box has closed.
        std::vector<UiBoxInfo> boxes;
        UiScript script(m_session);
        script.Call([&] { m_panel->ImportStillFiles(files); });
        if (warned) {
            script.AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); });
        }
        script.Run();
        return boxes;
    }
    // One count per folder in folder order, with 0 for an empty one. Comparing the whole vector
    // checks the number of folders and the spread of the stills at once.
    std::vector<unsigned> FolderSizes() {
        std::vector<unsigned> sizes;
        for (unsigned i = 0; i < Keeper().GetStillListCount(); ++i) {
            sizes.push_back(Keeper().GetStillList(i)->GetStillCount());
        }
        return sizes;
    }
    // Takes the expected text from the program's own string table, so the tests compare numbers
    // and message ids and do not repeat the wording. This one is for strings with a printf style
    // placeholder.
    static CString Formatted(UINT id, unsigned a) {
        CString format;
        format.LoadString(id);
        CString text;
        text.Format(format.GetString(), a);
        return text;
    }
    // For strings with the placeholders %1 and %2, which AfxFormatString2 fills with text, hence
    // the numbers are turned into strings first.
    static CString Formatted2(UINT id, unsigned a, unsigned b) {
        CString first;
        first.Format(u"%u", a);
        CString second;
        second.Format(u"%u", b);
        CString text;
        AfxFormatString2(text, id, first, second);
        return text;
    }
    // Pumps until every thumbnail request of the list has been answered.
    void AwaitThumbnails() {
        // Results are handled only while messages are pumped, so the wait alternates with Pump.
        // The deadline of 30 seconds keeps a lost answer from hanging the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_panel->GetPendingObservers().Size() > 0 && std::chrono::steady_clock::now() < until) {
            // With no handles given this waits for messages alone, and for 20 ms at most, so the
            // deadline is looked at again even when nothing arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            UiTestSession::Pump();
        }
        // Reaching the deadline ends the loop quietly; this check is what turns it into a failure.
        EXPECT_EQ(m_panel->GetPendingObservers().Size(), 0u);
    }
    void Command(const char16_t* name) { m_panel->OnCommand(CUxCommand(u"StillEdit", name, u"", u"", 0)); }
    // The modal dialog of type Dialog that is open, or null.
    template <class Dialog> static Dialog* Open() {
        // The permanent map holds windows that have a CWnd object of their own, so the cast sees
        // the real dialog class. It gives null when another window is active, which lets callers
        // use it as a test for readiness. Call it from a script step, while the dialog's modal
        // loop runs.
        return dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(GetActiveWindow()));
    }
    void SelectStills(unsigned count) {
        // Sets the selection anew: the first `count` stills of the selected folder are marked and
        // the others unmarked. A count above the folder's size marks them all.
        ILStructStillList* folder = Keeper().GetSelectedStillList();
        for (unsigned i = 0; i < folder->GetStillCount(); ++i) {
            if (i < count) {
                folder->GetStructStill(i)->SetSelected();
            } else {
                folder->GetStructStill(i)->ClearSelected();
            }
        }
        // The marks were set on the stills directly, past the page, so the page has to be brought
        // into line before a command uses the selection.
        m_panel->SyncStillSelection(false);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    std::string m_folder;
    std::string m_picture;
    // The drive table points at this vector from SetUp until the destructor, so change its
    // contents but keep the object.
    std::vector<Os::DriveEntry> m_drives;
    CommandLog m_log;
    bool m_observed = false;
    CWnd m_host;
    // Held by pointer so that the destructor can end the stage ahead of the other members.
    std::unique_ptr<CUxStageCustom> m_stage = std::make_unique<CUxStageCustom>();
    // Owned by the stage, not by the fixture; valid from SetUp until the stage is reset.
    RlqUxStillEditPanel* m_panel = nullptr;
};

TEST_F(StillEditPageTest, ImportsSpreadOverNewFoldersUpToTheDiscsLimits) {
    Enter();
    // Entering made the first folder: one in use, empty.
    ASSERT_EQ(FolderSizes(), (std::vector<unsigned>{0}));
    // 150 pictures are 99 for the first folder and 51 for a second one that the import makes
    // itself. One warning is expected for the whole import, not one per folder.
    std::vector<UiBoxInfo> boxes = Import(Pictures("disk", 150), true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CString(boxes[0].text.c_str()), Formatted(49050, 99));
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{99, 51}));
    // The import leaves the first folder selected, not the last one it filled, which is why the
    // list below shows 99 pictures and not 51.
    EXPECT_EQ(Keeper().GetSelectedStillListIndex(), 0u);
    EXPECT_EQ(m_panel->GetStillListView()->GetElementCount(), 99);
}

TEST_F(StillEditPageTest, SixHundredPicturesFillFiveFoldersAndAFullDiscTakesNone) {
    Enter();
    std::vector<UiBoxInfo> boxes = Import(Pictures("disk", 600), true);
    ASSERT_EQ(boxes.size(), 1u);
    // Five folders of 99 hold 495 pictures, so the message for a partly finished import is
    // expected, with both limits in it.
    EXPECT_EQ(CString(boxes[0].text.c_str()), Formatted2(49055, 99, 5));
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>(5, 99))); // 105 not imported
    EXPECT_EQ(Keeper().GetSelectedStillListIndex(), 0u);

    // Every folder full, five in use: nothing fits.
    boxes = Import(Pictures("disk", 1, 600), true);
    ASSERT_EQ(boxes.size(), 1u);
    // A different message from the one above: there some pictures went in, here none can.
    EXPECT_EQ(CString(boxes[0].text.c_str()), Formatted2(49040, 99, 5));
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>(5, 99)));
}

TEST_F(StillEditPageTest, OnlyAMemoryCardsPicturesRunUnderTheProgressDialog) {
    Enter();
    Observe();
    // On the fixed disk every picture is reported by a command of its own, two for two files, and
    // the threaded import is not used.
    Import(Pictures("disk", 2), false);
    EXPECT_EQ(m_log.Count(PHOTOKEEPER_ADD_STILL), 2);
    EXPECT_EQ(m_log.Count(PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC), 0);
    // Has to come before the import, because the kind of drive the files lie on decides which way
    // the import goes.
    Mount(Os::DriveEntry::Kind::Removable);
    Import(Pictures("card", 1), false);
    // The dialog's pass is the threaded import, which has ended when the dialog closed.
    EXPECT_GE(m_log.Count(PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC), 1);
    // Still 2 after the card's picture: it came in through the threaded import and not through the
    // single command as well.
    EXPECT_EQ(m_log.Count(PHOTOKEEPER_ADD_STILL), 2);
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{3}));
}

TEST_F(StillEditPageTest, MovingIntoANearlyFullFolderMovesTheFirstThatFit) {
    Enter();
    Import(Pictures("disk", 10), false);
    ASSERT_EQ(m_panel->RunCommand(RlqUxStillEditPanel::ID_NEW_FOLDER), true);
    // The import goes into the selected folder, so the second one is selected for the next 96
    // pictures.
    Keeper().SelectStillList(1);
    Import(Pictures("disk", 96, 10), false);
    Keeper().SelectStillList(0);
    // The folder was changed in the keeper and not through the page, so the page must reread it
    // before the move.
    m_panel->RefreshFolderList();
    ASSERT_EQ(FolderSizes(), (std::vector<unsigned>{10, 96}));
    // The paths are noted before the move, as they are the only way to tell afterwards which
    // stills went and in which order.
    std::vector<CString> names;
    for (unsigned i = 0; i < 10; ++i) {
        names.push_back(Keeper().GetStillList(0)->GetStructStill(i)->GetPathName().GetString());
    }
    SelectStills(10);
    std::vector<UiBoxInfo> boxes;
    UiScript script(m_session);
    script.Call([&] { m_panel->MoveSelectedStillsToFolder(1); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
        .Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CString(boxes[0].text.c_str()), Formatted(49032, 99));
    // The target has room for 99 - 96 = 3, so three of the ten move and seven stay.
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{7, 99}));
    ILStructStillList* full = Keeper().GetStillList(1);
    // The moved stills are appended in their old order: names 0 to 2 at positions 96 to 98. Names
    // 3 to 9 close up to positions 0 to 6 in the old folder.
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(CString(full->GetStructStill(96 + i)->GetPathName().GetString()), names[i]) << i;
    }
    ILStructStillList* left = Keeper().GetStillList(0);
    for (unsigned i = 0; i < 7; ++i) {
        EXPECT_EQ(CString(left->GetStructStill(i)->GetPathName().GetString()), names[3 + i]) << i;
        // The stills that did not fit lose their selection too, both in the still itself and in
        // the list's element.
        EXPECT_FALSE(left->GetStructStill(i)->IsSelected()) << i;
        EXPECT_FALSE(m_panel->GetStillListView()->GetElement(static_cast<int>(i))->IsSelected()) << i;
    }

    // Five folders: the limit's message, and the new-folder command greyed.
    for (int i = 0; i < 3; ++i) {
        // Two folders exist already, so three more reach the limit of five; the command must stay
        // enabled before each of them.
        EXPECT_TRUE(m_panel->IsCommandEnabled(RlqUxStillEditPanel::ID_NEW_FOLDER));
        m_panel->RunCommand(RlqUxStillEditPanel::ID_NEW_FOLDER);
    }
    EXPECT_EQ(Keeper().GetStillListCount(), 5u);
    EXPECT_FALSE(m_panel->IsCommandEnabled(RlqUxStillEditPanel::ID_NEW_FOLDER));
    boxes.clear();
    UiScript limit(m_session);
    // Runs the command by its id although it is disabled, which shows that the command checks the
    // limit itself and does not rely on the greyed button.
    limit.Call([&] { m_panel->RunCommand(RlqUxStillEditPanel::ID_NEW_FOLDER); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
        .Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(CString(boxes[0].text.c_str()), Formatted(49030, 5));
    EXPECT_EQ(Keeper().GetStillListCount(), 5u);
}

TEST_F(StillEditPageTest, AHalfTurnedStillIsAskedTurnedAndLateResultsOfAnOldListAreDropped) {
    Enter();
    Import(Pictures("disk", 99), false);
    AwaitThumbnails();
    // The list asks for 99 unturned pictures and is rebuilt before any of them is handled.
    m_panel->RebuildStillList();
    // Nothing has been pumped since the rebuild, so all 99 requests are still open. Pumping in
    // between would let the old results be handled and take away the case under test.
    ASSERT_EQ(m_panel->GetPendingObservers().Size(), 99u);
    SelectStills(99);
    // Half a turn. The second rebuild, after this, asks for the same stills again while the first
    // requests are still outstanding.
    Keeper().RotateStills(1800);
    m_panel->RebuildStillList();
    AwaitThumbnails();
    const auto& elements = m_panel->GetElementData();
    ASSERT_EQ(elements.size(), 99u);
    int turned = 0;
    for (const auto& element : elements) {
        ASSERT_TRUE(element->image && element->image->IsValid());
        // A late result of the old list would show an unturned picture, dark on the left, and
        // bring the sum below 99.
        turned += DarkOnTheLeft(*element->image) ? 0 : 1;
    }
    // Every picture came from the new requests (code 2: half a turn), none from the old list's.
    EXPECT_EQ(turned, 99);
}

TEST_F(StillEditPageTest, ThumbnailAndDetailModesShowThePictures) {
    Enter();
    Import(Pictures("disk", 12), false);
    AwaitThumbnails();
    // Only the first still is selected and turned, so the second can serve as the unturned one in
    // the check further down.
    SelectStills(1);
    Keeper().RotateStills(RlqUxStillEditPanel::kRotateLeft);
    m_panel->RebuildStillList();
    AwaitThumbnails();
    SelectStills(2);
    RlqUxStillImageListView* view = m_panel->GetStillListView();
    EXPECT_EQ(view->GetViewMode(), RlqUxStillImageListView::kThumbnailMode);
    ASSERT_EQ(m_panel->GetElementData().size(), 12u);
    EXPECT_EQ(m_panel->GetElementData()[0]->fileName, CString(u"p0000.bmp"));
    // Element 1 was not selected during the rotation and must not have been turned along with
    // element 0.
    EXPECT_TRUE(DarkOnTheLeft(*m_panel->GetElementData()[1]->image));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "StillEditPage");

    m_panel->OnCommand(CUxCommand(u"StillEdit", u"StillListViewModeChange_Detail", u"", u"", 0));
    EXPECT_EQ(view->GetViewMode(), RlqUxStillImageListView::kDetailMode);
    auto* detail =
        dynamic_cast<CUxItem*>(m_stage->SearchItem(u"StillEdit_ListViewModeChange_Detail", u"CUxItemButton"));
    ASSERT_NE(detail, nullptr);
    // The button of the active mode has to show as chosen, which the item expresses by its mode
    // `select`.
    EXPECT_EQ(detail->GetItemMode(), CString(u"select"));
    EXPECT_FALSE(m_panel->GetElementData()[0]->fileSize.IsEmpty());
    EXPECT_FALSE(m_panel->GetElementData()[0]->shootingDate.IsEmpty());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "StillEditPage-detail");
}

TEST_F(StillEditPageTest, OnlyThePickedItemsThatNeedItAreDownloadedOnce) {
    // Making the first folder must not count as a change by the user.
    Enter();
    // Entering made the first folder and left the clean project clean.
    EXPECT_FALSE(m_stage->GetDiscFlowKeeper()->GetDvdStructManager().IsModified());
    const LFileList local = Pictures("disk", 3);
    StillPickRequest asked;
    std::vector<std::vector<CString>> downloads;
    // The first function stands in for the chooser, the second for the download. The picks mix two
    // local files with a server item in the middle that is marked as needing a download.
    SetStillPicker(
        [&](const StillPickRequest& request, CWnd*) {
            asked = request;
            StillPick pick;
            pick.result = 1;
            pick.items = {{CString(local.GetFile(0).GetPathName().GetString()), false, {}},
                          {CString(u"server:item-7"), true, {}},
                          {CString(local.GetFile(1).GetPathName().GetString()), false, {}}};
            return pick;
        },
        [&](const std::vector<PickedStill>& items, CWnd*) {
            // One path is returned per item asked for, in the same order. The third local picture
            // plays the downloaded file, so three distinct files are imported.
            std::vector<CString> fetched;
            downloads.emplace_back();
            for (const PickedStill& item : items) {
                downloads.back().push_back(item.path);
                fetched.push_back(local.GetFile(2).GetPathName().GetString());
            }
            return fetched;
        });
    UiScript script(m_session);
    // Posted, so the page handles it from the message loop, as Run pumps it.
    script.Call([&] { m_panel->GetPanelWindow()->PostMessage(RlqUxStillEditPanel::WM_CHOOSING_MEDIA, 0, 0); })
        .Run();
    SetStillPicker({}, {});
    EXPECT_EQ(asked.extensions, (std::vector<CString>{u"jpg", u"jpeg", u"bmp", u"tif"}));
    EXPECT_EQ(asked.disabledSources, 0xA0000008u);
    // One call for the whole pick, with the server item alone in it; the local files are not
    // passed on.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0], (std::vector<CString>{u"server:item-7"}));
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{3}));
}

TEST_F(StillEditPageTest,
       AServersPictureIsFetchedOnceIntoTheStillFolderUnderTheCopyDialogAndACancelFetchesNone) {
    Enter();
    const LFileList local = Pictures("disk", 2);
    // The server's pictures: one that copies, a local file's entry and one whose copy is held.
    using Copying = ScriptedItems::Copying;
    // The items are addressed by index below: 0 and 1 would copy to the end, while 2 stays held
    // until it is cancelled.
    const auto server = ServerItems(u"Beach", u"image/bmp", TestSupport::ReadFileBytes(m_picture),
                                    {Copying::Finishes, Copying::Finishes, Copying::Held});
    int round = 0;
    SetStillPicker(
        [&](const StillPickRequest&, CWnd*) {
            StillPick pick;
            pick.result = 1;
            // The first round picks a local file that also carries server item 1, but with the
            // download flag off, and item 0 with the flag on. The second round pairs a plain local
            // file with the held item 2.
            if (round++ == 0) {
                pick.items = {{CString(local.GetFile(0).GetPathName().GetString()), false, {server, 1}},
                              {u"http://server/beach.bmp", true, {server, 0}}};
            } else {
                pick.items = {{CString(local.GetFile(1).GetPathName().GetString()), false, {}},
                              {u"http://server/held.bmp", true, {server, 2}}};
            }
            return pick;
        },
        DownloadPickedStills);
    const auto choose = [&] {
        m_panel->GetPanelWindow()->PostMessage(RlqUxStillEditPanel::WM_CHOOSING_MEDIA, 0, 0);
    };
    {
        UiScript script(m_session);
        script.Call(choose).Run();
    }
    // One copy for two entries: the flag decides, not the presence of a server item.
    ASSERT_EQ(server->targets.size(), 1u);
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{2})) << "the local picture and the fetched one";
    const std::filesystem::path copy(server->targets[0]);
    EXPECT_EQ(copy.filename().string(), "Beach.bmp");
    // The path is the still folder, then a subfolder whose name begins with NW, then the file,
    // hence two steps up.
    EXPECT_EQ(copy.parent_path().parent_path().string(),
              Os::Utf16ToUtf8(LUnique::GetInstance()->GetStillFolder().GetPath().Text()));
    EXPECT_EQ(copy.parent_path().filename().string().substr(0, 2), "NW");

    // Cancelled: the held picture is not imported, the local one is.
    CString message;
    {
        UiScript script(m_session);
        script.Call(choose);
        // Waits for both the open dialog and the second copy target. Cancelling on the dialog
        // alone could come before the held copy has begun, and then there would be no cancelled
        // item to check.
        PagesTesting::WhenReady(
            script, [&] { return Open<DlgProgressForQave>() != nullptr && server->targets.size() == 2; },
            [&] {
                DlgProgressForQave* dialog = Open<DlgProgressForQave>();
                // Read here because the control exists only while the dialog is open.
                dialog->m_messageText.GetWindowText(message);
                PagesTesting::WriteSnapshot(m_session, dialog->m_hWnd, "StillEditPage-server-copy");
                dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
            });
        script.Run();
    }
    // Waits for the server's copying to end before its records are compared.
    server->Join();
    EXPECT_EQ(server->targets.size(), 2u) << "each server picture once";
    EXPECT_EQ(server->cancelled, (std::vector<size_t>{2}));
    CString importing;
    importing.LoadString(53001);
    EXPECT_EQ(message, importing);
    // Two from the first round and the local one from the second; the cancel drops the held
    // picture without dropping its neighbour.
    EXPECT_EQ(FolderSizes(), (std::vector<unsigned>{3}));
}

TEST_F(StillEditPageTest, TheCommandsOpenTheSlideShowSettingsAndThePhotoTrashWhoseRestoreRebuildsTheList) {
    InstallContentPickers();
    Enter();
    Import(Pictures("disk", 3), false);
    AwaitThumbnails();
    SelectStills(1);
    // Puts one still into the trash, so that the trash dialog below has exactly one to restore.
    ASSERT_TRUE(m_panel->RunCommand(RlqUxStillEditPanel::ID_REMOVE));
    AwaitThumbnails();
    ASSERT_EQ(m_panel->GetElementData().size(), 2u);
    bool slideShow = false;
    {
        UiScript script(m_session);
        // The dialog is modal, so this command does not return until it closes. The next step runs
        // inside the dialog's own message loop and has to close it.
        script.Call([&] { Command(u"SlideShowSettings"); })
            .Call([&] {
                DlgSlideShowSettings* dialog = Open<DlgSlideShowSettings>();
                ASSERT_NE(dialog, nullptr) << "the slide-show settings are open";
                // An ASSERT inside the step leaves only the step, so the flag records that it got
                // past the check.
                slideShow = true;
                dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Call([] {})
            .Run();
    }
    EXPECT_TRUE(slideShow);
    {
        UiScript script(m_session);
        script.Call([&] { Command(u"TrashCanClicked"); })
            .Call([&] {
                DlgPhotoTrashCan* dialog = Open<DlgPhotoTrashCan>();
                ASSERT_NE(dialog, nullptr) << "the photo trash is open";
                // The trash loads its pictures after opening; the step waits until none is pending
                // before it touches the list.
                ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog->GetPendingCount() == 0; }));
                ASSERT_EQ(dialog->FindListView()->GetElementCount(), 1);
                dialog->FindListView()->SetElementSelect(0, TRUE);
                // Selecting through the list view in code is followed by the notice a click would
                // give. It is sent, not posted, so the dialog has handled it before the restore
                // command arrives.
                dialog->SendMessage(DlgTrashCanBase::WM_SELECTION_CHANGED, 0, 0);
                // Posted, because the restore asks a question: this step has to return first so
                // that the script can answer the box with yes.
                dialog->PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_RESTORE, 0);
            })
            .AnswerBox(IDYES)
            .Call([] {})
            .Run();
    }
    // The restored still is back in the page's list.
    EXPECT_EQ(Keeper().GetStillTrash()->GetStillCount(), 0u);
    // Two stills were left after the removal. The test does not rebuild the list itself, so the
    // third shows that the page did so after the restore.
    EXPECT_EQ(m_panel->GetElementData().size(), 3u);
}

} // namespace
} // namespace Velmora
