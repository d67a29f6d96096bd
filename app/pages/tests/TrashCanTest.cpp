// The trash cans on the scripted driver over the workflow core's movie and still managers: an empty
// trash offers nothing, the list's selection marks the trash, the delete question counts the marked
// items, restoring more chapters than the folder holds is refused with its maximum and restores
// none, the picture trash tells the album's maximum and restores what fits, a restore that fits
// closes the dialog; the stage's thumbnails and the smallest size.
#include "ReelcraftPages/DlgPhotoTrashCan.h"
#include "ReelcraftPages/DlgVideoTrashCan.h"

#include "EditDialogsTesting.h"
#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/ItemControls.h"
#include "PhotoKeeper/ILPhotoKeeper.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;

// These tests drive the modal trash dialogs from inside their own message loops. SetUp builds a
// fresh core and parent window, and each test fills a folder or album, trashes some items and
// leaves a known number of free places. A UiScript then queues steps and box answers, and its Run
// enters DoModal, so the steps execute while the dialog is open. Steps change the list through
// Choose and press buttons by message, after which the counts in the core and the captured box
// texts are compared. TearDown releases the core before the parent window goes.
class TrashCanTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        // Set before the core is created, and it matches the NTSC clip that the chapter test
        // loads.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
    }
    void TearDown() override {
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    ILClipKeeper& Clips() { return m_facade->GetClipKeeper(); }
    ILPhotoKeeper& Stills() { return m_facade->GetPhotoKeeper(); }
    // Chooses the listed elements (and no others) as a click would, and tells the dialog.
    static void Choose(DlgTrashCanBase& dialog, std::initializer_list<int> chosen) {
        // A failed ASSERT returns from this helper only, not from the step that called it.
        RlqUxItemListViewEx* list = dialog.FindListView();
        ASSERT_NE(list, nullptr);
        // Clears earlier choices first, so choosing {1} and later {0, 1} leaves exactly the second
        // set.
        list->SetSelectAll(FALSE);
        for (int index : chosen) {
            list->SetElementSelect(index, TRUE);
        }
        // Sent rather than posted: the dialog has handled the change when Choose returns, so
        // callers can check marks and buttons at once.
        dialog.SendMessage(DlgTrashCanBase::WM_SELECTION_CHANGED, 0, 0);
    }
    // Builds the expected box text from the program's own string resource, so the tests hold no
    // wording; Formatted(50201, 1) is the delete question for one item.
    static std::u16string Formatted(UINT id, int value) {
        CString text;
        text.Format(CString(ProgramString(id).c_str()), value);
        return text.Str();
    }
    // Each flag is compared both ways: false requires the button to be disabled, not merely
    // ignored.
    static void ExpectButtons(CWnd& dialog, bool empty, bool restore, bool erase) {
        EXPECT_EQ(Enabled(dialog, DlgTrashCanBase::IDC_EMPTY), empty);
        EXPECT_EQ(Enabled(dialog, DlgTrashCanBase::IDC_RESTORE), restore);
        EXPECT_EQ(Enabled(dialog, DlgTrashCanBase::IDC_DELETE), erase);
    }
    // A picture still of the fixture, appended to the selected album.
    void AddStill() {
        // The cast gives null if the registered item is not a picture, which the next check turns
        // into a failure.
        auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(
            GetAssetItemManager()->RegisterPicture(LFile(MediaFixtures::FixturePath16("still.jpg").c_str(), 0)));
        ASSERT_TRUE(picture);
        Stills().GetSelectedStillList()->MakeStructStill(picture);
    }

    // Declared first, so it is constructed before the resources and the parent window and
    // destroyed after them.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    // Valid from SetUp until ReleaseCore in TearDown; Clips and Stills dereference it without a
    // check.
    ILDiscFlowKeeper* m_facade = nullptr;
};

TEST_F(TrashCanTest, AnEmptyTrashOffersNothingAndNeitherDialogGetsSmallerThanItsMinimum) {
    DlgVideoTrashCan video(&Clips(), &m_parent);
    DlgPhotoTrashCan photo(&Stills(), &m_parent);
    for (DlgTrashCanBase* dialog : std::initializer_list<DlgTrashCanBase*>{&video, &photo}) {
        UiScript script(m_session);
        script
            .Call([&] {
                EXPECT_FALSE(dialog->GetScenePath().IsEmpty());
                ASSERT_NE(dialog->FindListView(), nullptr);
                EXPECT_EQ(dialog->FindListView()->GetElementCount(), 0);
                ExpectButtons(*dialog, false, false, false);
                MINMAXINFO limits{};
                // SendMessage returns only after the handler has run, so passing the address of a
                // local is sound here, and the zeroed struct shows that the handler filled in the
                // limits.
                dialog->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
                EXPECT_EQ(limits.ptMinTrackSize.x, DlgTrashCanBase::kMinWidth);
                EXPECT_EQ(limits.ptMinTrackSize.y, DlgTrashCanBase::kMinHeight);
                dialog->PostMessage(WM_COMMAND, IDOK, 0);
            })
            .Run([&] { EXPECT_EQ(dialog->DoModal(), IDOK); });
    }
}

TEST_F(TrashCanTest, ChaptersAreMarkedByTheListDeletedByCountAndRestoredOnlyWhenTheFolderHasRoom) {
    const std::shared_ptr<ILAssetItem> movie = Movie(MediaFixtures::FixturePath("dv_ntsc.dv"));
    ASSERT_TRUE(movie);
    ILStructCutList& folder = *Clips().GetSelectedMovieFolder();
    for (int i = 0; i < 3; ++i) {
        AddChapter(folder, movie);
    }
    // Two of the three chapters go to the trash still marked as selected, which the dialog's
    // opening state is checked against below.
    folder.GetStructCut(0)->SetSelected();
    folder.GetStructCut(1)->SetSelected();
    Clips().RemoveCuts();
    ASSERT_EQ(Clips().GetMovieTrash()->GetCutCount(), 2u);
    // Room for one chapter only.
    while (folder.GetCutCount() + 1 < folder.GetMaxCutCount()) {
        AddChapter(folder, movie);
    }
    const unsigned maximum = folder.GetMaxCutCount();
    DlgVideoTrashCan dialog(&Clips(), &m_parent);
    std::vector<std::u16string> told;
    const auto tell = [&](const UiBoxInfo& box) { told.push_back(box.text); };
    UiScript script(m_session);
    script
        .Call([&] {
            ILStructCutList& trash = *Clips().GetMovieTrash();
            ASSERT_EQ(dialog.FindListView()->GetElementCount(), 2);
            // With two items and no selection, only emptying is possible; restoring and deleting
            // need a choice.
            ExpectButtons(dialog, true, false, false);
            EXPECT_FALSE(trash.GetStructCut(0)->IsSelected());
            // Lets the dialog's pending work finish before the snapshot is taken.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.GetPendingCount() == 0; }));
            Choose(dialog, {1});
            ExpectButtons(dialog, true, true, true);
            EXPECT_FALSE(trash.GetStructCut(0)->IsSelected());
            EXPECT_TRUE(trash.GetStructCut(1)->IsSelected());
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgVideoTrashCan");
            // Posted, because the command opens a modal box: a sent message would not return until
            // that box closed, and the script could not move on to answer it.
            dialog.PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_DELETE, 0);
        })
        .AnswerBox(IDNO, tell)
        .Call([&] {
            // Answering No kept both chapters, so indexes 0 and 1 still exist.
            Choose(dialog, {0, 1});
            dialog.PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_RESTORE, 0);
        })
        .AnswerBox(IDOK, tell)
        .Call([&] {
            // Two chapters were chosen for one free place, and neither moved: the restore is all
            // or nothing.
            EXPECT_EQ(folder.GetCutCount(), maximum - 1);
            EXPECT_EQ(Clips().GetMovieTrash()->GetCutCount(), 2u);
            // Frees a second place. The folder drops to maximum - 2, so the same two chosen
            // chapters now fit exactly.
            folder.DeleteStructCut(folder.GetCutCount() - 1);
            dialog.PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_RESTORE, 0);
        })
        .AnswerBox(IDYES, tell)
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // Must hold before the texts are indexed: one box each for the delete, the refused restore and
    // the accepted one.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], Formatted(50201, 1));
    EXPECT_EQ(told[1], Formatted(50206, static_cast<int>(maximum)));
    EXPECT_EQ(told[2], ProgramString(50213));
    EXPECT_EQ(folder.GetCutCount(), maximum);
    // No step posts IDOK in this test, so DoModal returning it shows that the successful restore
    // closed the dialog.
    EXPECT_EQ(Clips().GetMovieTrash()->GetCutCount(), 0u);
}

TEST_F(TrashCanTest, ThePictureTrashTellsTheAlbumsMaximumAndRestoresWhatFits) {
    for (int i = 0; i < 2; ++i) {
        AddStill();
    }
    Stills().RemoveStill(0);
    // Index 0 again, since the remaining still moved down when the first was removed.
    Stills().RemoveStill(0);
    ASSERT_EQ(Stills().GetStillTrash()->GetStillCount(), 2u);
    // Room for one picture only.
    while (Stills().GetFreeStillCount() > 1) {
        AddStill();
    }
    const unsigned maximum = Stills().GetMaxStillCount();
    DlgPhotoTrashCan dialog(&Stills(), &m_parent);
    std::u16string told;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.GetPendingCount() == 0; }));
            Choose(dialog, {0, 1});
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgPhotoTrashCan");
            // Two stills are chosen for one free place. Unlike the chapters, one is restored and
            // one stays in the trash.
            dialog.PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_RESTORE, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { told = box.text; })
        .Call([&] {
            // The dialog stays open over what is left.
            EXPECT_EQ(Stills().GetFreeStillCount(), 0u);
            EXPECT_EQ(Stills().GetStillTrash()->GetStillCount(), 1u);
            EXPECT_EQ(dialog.FindListView()->GetElementCount(), 1);
            // A partial restore leaves the dialog open, so the script has to close it for DoModal
            // to return.
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(told, Formatted(50203, static_cast<int>(maximum)));
}

} // namespace
} // namespace Velmora
