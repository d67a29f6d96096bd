// The folder picture dialogs on the scripted driver over the workflow core's structure: a movie
// folder of fixture chapters and a slide show of fixture stills, the entry preselected and handed
// back, a chapter's frame changed through a double click, and pictures that come after the dialog
// closed.
#include "ReelcraftPages/DlgMenuFolderThumbnailChange.h"
#include "ReelcraftPages/DlgSuperChapterChange.h"
#include "ReelcraftPages/RlqUxMainPanel.h"

#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/Items.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

// Counts the pictures that reach the dialog's elements.
template <class Dialog> class Counting : public Dialog {
public:
    using Dialog::Dialog;
    // Counts calls rather than distinct elements, so filling a list of three twice gives 6. It
    // lives in the dialog object and can still be read after the window has closed.
    int shown = 0;

protected:
    // Counts first and then passes the picture on to the dialog's own version, so the dialog under
    // test still receives it.
    void ShowPicture(CItemListViewElement& element, TImage& picture) override {
        ++shown;
        Dialog::ShowPicture(element, picture);
    }
};

// Relies on the core and the parent window that CoreDialogTest sets up, and adds builders for the
// two kinds of entry list. The pointers they return are not deleted by the tests.
class FolderThumbnailTest : public PagesTesting::CoreDialogTest {
protected:
    // Appends a cut list and picks it up as the last one by index. The same movie file is
    // registered once per chapter, so the chapters differ only in their place and in what is set
    // on each cut.
    ILStructCutList* Folder(int chapters) {
        ILDvdStructManager& structure = m_facade->GetDvdStructManager();
        structure.MakeCutList();
        ILStructCutList* folder = structure.GetCutList(structure.GetCutListCount() - 1);
        for (int i = 0; i < chapters; ++i) {
            std::shared_ptr<ILAssetItem> movie = GetAssetItemManager()->RegisterVideo(
                LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
            folder->MakeStructCutFromMedia(movie, nullptr, LVideoSource());
        }
        return folder;
    }
    // The new list is fetched as the selected one, so the stills go to whichever list is selected
    // after AddStillList. The expectation prints the name of a fixture that did not register as a
    // picture.
    ILStructStillList* Stills(std::initializer_list<const char*> fixtures) {
        ILPhotoKeeper& photos = m_facade->GetPhotoKeeper();
        photos.AddStillList();
        ILStructStillList* list = photos.GetSelectedStillList();
        for (const char* fixture : fixtures) {
            auto picture =
                std::dynamic_pointer_cast<ILAssetItemPicture>(m_facade->GetAssetItemManager().RegisterPicture(
                    LFile(MediaFixtures::FixturePath16(fixture).c_str(), 0)));
            EXPECT_TRUE(picture) << fixture;
            list->MakeStructStill(picture);
        }
        return list;
    }
    // Needs an open dialog, because the result of FindListView() is used straight away; the tests
    // call it from script steps that run during DoModal.
    template <class Dialog> static std::vector<int> Selected(Dialog& dialog) {
        std::vector<int> selected;
        dialog.FindListView()->GetSelectedElementIndices(selected);
        return selected;
    }
};

TEST_F(FolderThumbnailTest, TheEntryGivenIsPreselectedAndOkHandsBackTheSelectedOneOrTheFirst) {
    ILStructCutList* folder = Folder(5);
    struct Case {
        int given;
        bool clearSelection;
        int returned;
    };
    // In the second row the selection is cleared before OK, so the dialog falls back to entry 0.
    // The others leave it alone and get back the entry given, 4 being the last of the five.
    for (const Case& row : {Case{2, false, 2}, Case{2, true, 0}, Case{4, false, 4}}) {
        Counting<DlgMenuFolderThumbnailChange> dialog(folder, row.given, &m_parent);
        // The steps queued here run while DoModal, called in Run, is pumping messages; without
        // that loop the dialog would have no window to look at.
        UiScript script(m_session);
        script
            .Call([&] {
                ASSERT_NE(dialog.FindListView(), nullptr);
                EXPECT_EQ(dialog.FindListView()->GetElementCount(), 5);
                EXPECT_EQ(Selected(dialog), std::vector<int>{row.given});
                // Pictures arrive after the dialog has opened, so the count is only final once
                // none is pending.
                ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.PendingPictures() == 0; }));
                EXPECT_EQ(dialog.shown, 5);
                if (row.given == 2 && !row.clearSelection) {
                    PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMenuFolderThumbnailChange");
                }
                if (row.clearSelection) {
                    dialog.FindListView()->SetSelectAll(FALSE);
                }
                // Posted rather than sent, so this step returns before the dialog it works on
                // starts to close.
                dialog.PostMessage(WM_COMMAND, IDOK, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
        EXPECT_EQ(dialog.selectedIndex, row.returned);
    }
    // Cancel leaves the index as it was given.
    DlgMenuFolderThumbnailChange dialog(folder, 3, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            // A different entry is selected before Cancel, so an index of 3 afterwards shows that
            // selecting alone does not change the result.
            dialog.FindListView()->SetElementSelect(1, TRUE);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    EXPECT_EQ(dialog.selectedIndex, 3);
}

TEST_F(FolderThumbnailTest, ADoubleClickedChapterTakesTheFramePickedForItAndTheListIsFilledAgain) {
    ILStructCutList* folder = Folder(3);
    Counting<DlgMenuFolderThumbnailChange> dialog(folder, 0, &m_parent);
    // The lookup is deferred because the stage does not exist until the dialog is open; until then
    // it yields a null handle.
    const UiTarget items([&] {
        CItemsWnd* window = dialog.GetStage() ? dialog.GetStage()->GetItemsWnd(0) : nullptr;
        return window ? window->m_hWnd : HWND();
    });
    CPoint second;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.PendingPictures() == 0; }));
            EXPECT_EQ(dialog.shown, 3);
            // Measured in one step and used in the next as the mouse position within the items
            // window.
            second = dialog.FindListView()->GetElement(1)->GetRectResult().CenterPoint();
        })
        .Call([&] {
            // The stage's double click: the chapter frame dialog opens on the chapter's thumbnail frame.
            HWND window = items.Resolve();
            ASSERT_TRUE(IsWindow(window));
            // The same four messages Windows delivers for a double click: down, up, double click,
            // up. Posting them lets this step end before the frame dialog starts its own modal
            // loop.
            PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.x, second.y));
            PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(second.x, second.y));
            PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(second.x, second.y));
            PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(second.x, second.y));
        })
        // The step runs in the frame dialog's own loop once it shows (the stage may take the double
        // click in a loop of its own before it opens it).
        .CallWhen(
            [&] {
                // GetLastActivePopup returns the dialog itself while it has no popup, hence the
                // handle comparison. The slider's id then tells the frame dialog from some other
                // popup.
                CWnd* picker = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
                return picker != nullptr && picker->m_hWnd != dialog.m_hWnd &&
                       picker->GetDlgItem(DlgSuperChapterChange::IDC_SLIDER) != nullptr;
            },
            [&] {
            CWnd* picker = CWnd::FromHandle(GetLastActivePopup(dialog.m_hWnd));
            CWnd* slider = picker->GetDlgItem(DlgSuperChapterChange::IDC_SLIDER);
            EXPECT_EQ(slider->SendMessage(TBM_GETPOS),
                      folder->GetStructCut(1)->GetThumbnailIndexTime().GetFrameIndex());
            // TBM_SETPOS moves the slider without notifying its parent, so the WM_HSCROLL that a
            // drag would cause is sent by hand.
            slider->SendMessage(TBM_SETPOS, TRUE, 12);
            picker->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 12),
                                static_cast<LPARAM>(slider->m_hWnd.Value()));
            picker->PostMessage(WM_COMMAND, IDOK, 0);
            })
        .Call([&] {
            // At once, and the list is filled again with new pictures.
            EXPECT_EQ(folder->GetStructCut(1)->GetThumbnailIndexTime().GetFrameIndex(), 12);
            // Both chapters use the same movie file, so the unchanged 0 shows that the frame
            // belongs to the chapter and not to the movie.
            EXPECT_EQ(folder->GetStructCut(0)->GetThumbnailIndexTime().GetFrameIndex(), 0);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.PendingPictures() == 0; }));
            // Three pictures from the first filling and three from the refill.
            EXPECT_EQ(dialog.shown, 6);
            EXPECT_EQ(dialog.FindListView()->GetElementCount(), 3);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    // Cancel keeps the frame changed in the picker.
    EXPECT_EQ(folder->GetStructCut(1)->GetThumbnailIndexTime().GetFrameIndex(), 12);
}

TEST_F(FolderThumbnailTest, PicturesThatComeAfterTheDialogClosedReachNoWindow) {
    ILStructCutList* folder = Folder(4);
    // Closed as soon as it has asked for its pictures, before any could come.
    class ClosedAtOnce : public Counting<DlgMenuFolderThumbnailChange> {
    public:
        using Counting::Counting;
        // Taken before closing, because the pending count is back at zero once the dialog has
        // closed.
        size_t pendingAtClose = 0;

    protected:
        BOOL OnInitDialog() override {
            // The base class has to run first: it requests the pictures that are counted next.
            // EndDialog then ends the modal loop from within the initialisation.
            Counting::OnInitDialog();
            pendingAtClose = PendingPictures();
            EndDialog(IDCANCEL);
            return TRUE;
        }
    };
    // Declared outside the block below, so the object outlives its window and a late picture would
    // still be counted in it.
    ClosedAtOnce closed(folder, 0, &m_parent);
    {
        UiScript script(m_session);
        script.Run([&] { EXPECT_EQ(closed.DoModal(), IDCANCEL); });
    }
    const size_t pending = closed.pendingAtClose;
    // Gives the test its meaning: with nothing pending at the close, the final count of zero would
    // prove nothing.
    EXPECT_GT(pending, 0u);
    EXPECT_EQ(closed.PendingPictures(), 0u);
    // A second opening's pictures are made after the first's: once they are in, so are the first's.
    Counting<DlgMenuFolderThumbnailChange> next(folder, 0, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return next.PendingPictures() == 0; }));
            next.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(next.DoModal(), IDCANCEL); });
    EXPECT_EQ(next.shown, 4);
    EXPECT_EQ(closed.shown, 0);
}

TEST_F(FolderThumbnailTest, TheStillTwinShowsTheSlideShowsPicturesTurnedAsTheyAre) {
    ILStructStillList* stills = Stills({"still.png", "still.jpg", "still.bmp"});
    // The middle still alone is turned, so the snapshot shows it between two that are not.
    stills->GetStructStill(1)->SetRotation(900);
    Counting<DlgMenuFolderThumbnailChangeStill> dialog(stills, 1, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(dialog.FindListView()->GetElementCount(), 3);
            EXPECT_EQ(Selected(dialog), std::vector<int>{1});
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.PendingPictures() == 0; }));
            EXPECT_EQ(dialog.shown, 3);
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMenuFolderThumbnailChangeStill");
            // The preselected entry 1 is cleared first, which leaves 2 as the only selection for
            // OK to hand back.
            dialog.FindListView()->SetSelectAll(FALSE);
            dialog.FindListView()->SetElementSelect(2, TRUE);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(dialog.selectedIndex, 2);
}

} // namespace
} // namespace Velmora
