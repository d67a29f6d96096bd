// The opening material dialog on the scripted driver over the workflow core: the title box's movie
// titles and slide shows (empty ones left out), the entries of the chosen title with their pictures
// and the titled chapter's mark, the stored choice the dialog starts on when the user opens it, and
// the choice OK stores.
#include "ReelcraftPages/DlgGreatMenuOpeningSelect.h"
#include "ReelcraftPages/RlqUxMainPanel.h"

#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/Items.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Fills the core's structure with named movie titles and slide shows, opens the opening material
// dialog over it and drives it with scripted steps while DoModal runs. Title and SlideShow use up
// lists in index order, so the order of the calls decides the index that the dialog keeps as item
// data. Titles and SelectedTitle read the title box back, and the entries are reached through the
// dialog's list view. What OK stored is read from the structure after the dialog has ended.
class GreatMenuOpeningSelectTest : public PagesTesting::CoreDialogTest {
protected:
    ILDvdStructManager& Structure() { return m_facade->GetDvdStructManager(); }
    // A movie title of `chapters` fixture chapters (none: an empty title), named `name`.
    ILStructCutList* Title(const char16_t* name, int chapters) {
        // Makes a list only when there is none at the next index, so lists that already exist are
        // filled first. With one list present and m_titles at 0 the loop does not run.
        while (Structure().GetCutListCount() <= m_titles) {
            Structure().MakeCutList();
        }
        ILStructCutList* folder = Structure().GetCutList(m_titles++);
        folder->SetCutListName(LString(name));
        for (int i = 0; i < chapters; ++i) {
            folder->MakeStructCutFromMedia(GetAssetItemManager()->RegisterVideo(
                                               LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0)),
                                           nullptr, LVideoSource());
        }
        return folder;
    }
    // A slide show of the fixture stills, named `name`.
    ILStructStillList* SlideShow(const char16_t* name, std::initializer_list<const char*> fixtures) {
        ILPhotoKeeper& photos = m_facade->GetPhotoKeeper();
        // Same scheme as for the movie titles, with its own counter; an empty fixture list leaves
        // a slide show without pictures.
        while (photos.GetStillListCount() <= m_albums) {
            photos.AddStillList();
        }
        ILStructStillList* album = photos.GetStillList(m_albums++);
        album->SetName(LString(name));
        for (const char* fixture : fixtures) {
            album->MakeStructStill(
                std::dynamic_pointer_cast<ILAssetItemPicture>(m_facade->GetAssetItemManager().RegisterPicture(
                    LFile(MediaFixtures::FixturePath16(fixture).c_str(), 0))));
        }
        return album;
    }
    // Only constructs the dialog; the window appears with DoModal. The flag decides whether it
    // starts on the first entry or on the stored one.
    std::unique_ptr<DlgGreatMenuOpeningSelect> Dialog(bool autoRender) {
        return std::make_unique<DlgGreatMenuOpeningSelect>(
            m_facade->GetAssetItemManager(), m_facade->GetPhotoKeeper(), m_facade->GetClipKeeper(),
            m_facade->GetPageKeeper(), autoRender, &m_parent);
    }
    // Reads the box from top to bottom, so data[i] belongs to the i-th text. The vector is
    // appended to and not cleared, so callers pass an empty one.
    static std::vector<std::u16string> Titles(DlgGreatMenuOpeningSelect& dialog,
                                              std::vector<DWORD>* data = nullptr) {
        auto* box = static_cast<CComboBox*>(dialog.GetDlgItem(DlgGreatMenuOpeningSelect::IDC_TITLES));
        std::vector<std::u16string> titles;
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            titles.emplace_back(text.GetString());
            if (data != nullptr) {
                data->push_back(static_cast<DWORD>(box->GetItemData(i)));
            }
        }
        return titles;
    }
    static int SelectedTitle(DlgGreatMenuOpeningSelect& dialog) {
        return static_cast<CComboBox*>(dialog.GetDlgItem(DlgGreatMenuOpeningSelect::IDC_TITLES))->GetCurSel();
    }

    // Index of the next cut list to fill, which is also the number of Title calls so far.
    unsigned m_titles = 0;
    unsigned m_albums = 0;
};

TEST_F(GreatMenuOpeningSelectTest, EmptyTitlesAreLeftOutAndTheUsersOpeningStartsOnTheStoredChoice) {
    Title(u"Holiday", 0);
    SlideShow(u"Empty album", {});
    SlideShow(u"Garden", {"still.png", "still.jpg", "still.bmp", "still.png"});
    // Points at slide show 1, picture 2. The empty album took index 0, so Garden is slide show 1
    // even though it is the only title offered.
    Structure().SetGreatMenuMaterialPosition(false, 1, 2, 0);
    for (const bool autoRender : {true, false}) {
        std::unique_ptr<DlgGreatMenuOpeningSelect> dialog = Dialog(autoRender);
        UiScript script(m_session);
        script
            .Call([&] {
                std::vector<DWORD> data;
                EXPECT_EQ(Titles(*dialog, &data), std::vector<std::u16string>{u"Garden"});
                // The item data keeps the slide show's index in the structure, 1, combined with
                // the kind flag, while its position in the box is 0.
                EXPECT_EQ(data, std::vector<DWORD>{1 | DlgGreatMenuOpeningSelect::kSlideShowKind});
                EXPECT_EQ(SelectedTitle(*dialog), 0);
                RlqUxGreatMenuOpeningSelectListView* list = dialog->FindListView();
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->GetElementCount(), 4);
                // The automatic render starts on the first picture, the user on the stored one.
                EXPECT_EQ(list->GetSelectedElementIndex(), autoRender ? 0 : 2);
                ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog->PendingPictures() == 0; }));
                // Cancel, because OK would store a choice and the second round is meant to start
                // on the one set above.
                dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { EXPECT_EQ(dialog->DoModal(), IDCANCEL); });
    }
}

TEST_F(GreatMenuOpeningSelectTest, TheChosenTitlesEntriesAreShownAndOkStoresTheSelectedOne) {
    ILStructCutList* movie = Title(u"Holiday", 3);
    std::unique_ptr<ILStructTitlerTransitionUnit> titler(
        movie->GetStructCut(1)->CreateTitlerTransition(OVERWRAP_TITLER, LGuid(), LGuid()));
    ASSERT_NE(titler, nullptr);
    titler->SetMediaItem(
        GetAssetItemManager()->RegisterVideo(LFile(MediaFixtures::FixturePath16("title.wmv").c_str(), 0)));
    // The titler is made from chapter 1, given its movie and then inserted at the same index, so
    // just the middle one of the three chapters is titled.
    movie->InsertTitlerTransition(1, *titler);
    ASSERT_NE(movie->GetStructCut(1)->GetTitlerTransition(), nullptr);
    SlideShow(u"Garden", {"still.png", "still.jpg"});
    ILPageKeeper& pages = m_facade->GetPageKeeper();
    // Cleared beforehand, so finding it set after the dialog shows that OK did it.
    Structure().SetGreatMenuMaterialRestored(false);
    std::unique_ptr<DlgGreatMenuOpeningSelect> dialog = Dialog(true);
    UiScript script(m_session);
    script
        .Call([&] {
            std::vector<DWORD> data;
            EXPECT_EQ(Titles(*dialog, &data), (std::vector<std::u16string>{u"Holiday", u"Garden"}));
            // Holiday and Garden are both number 0 within their own kind; the flag is what tells
            // them apart.
            EXPECT_EQ(data, (std::vector<DWORD>{0, DlgGreatMenuOpeningSelect::kSlideShowKind}));
            RlqUxGreatMenuOpeningSelectListView* list = dialog->FindListView();
            ASSERT_EQ(list->GetElementCount(), 3);
            // The mark of a titled chapter is a child button of its list element; without a title
            // there is none and the result is null.
            auto mark = [&](int i) {
                return dynamic_cast<RlqUxGreatMenuOpeningSelectListViewElement*>(list->GetElement(i))
                    ->GetChildButton();
            };
            EXPECT_EQ(mark(0), nullptr);
            EXPECT_NE(mark(1), nullptr);
            EXPECT_EQ(mark(2), nullptr);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog->PendingPictures() == 0; }));
            list->SetSelectAll(FALSE);
            // Leaves entry 1 selected in the movie, so the 0 expected after the change of title
            // shows that the selection starts afresh.
            list->SetElementSelect(1, TRUE);
            PagesTesting::WriteSnapshot(m_session, dialog->m_hWnd, "DlgGreatMenuOpeningSelect");

            // Another title: its entries, the first selected; the pictures of the one before go nowhere.
            auto* box = static_cast<CComboBox*>(dialog->GetDlgItem(DlgGreatMenuOpeningSelect::IDC_TITLES));
            // SetCurSel does not raise CBN_SELCHANGE, so the notification follows by hand. It is
            // sent, not posted, so the list has been refilled by the time it is counted.
            box->SetCurSel(1);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(DlgGreatMenuOpeningSelect::IDC_TITLES, CBN_SELCHANGE),
                                static_cast<LPARAM>(box->m_hWnd.Value()));
            EXPECT_EQ(list->GetElementCount(), 2);
            EXPECT_EQ(list->GetSelectedElementIndex(), 0);
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog->PendingPictures() == 0; }));
            list->SetSelectAll(FALSE);
            list->SetElementSelect(1, TRUE);
            dialog->PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog->DoModal(), IDOK); });
    // The choice goes to the next render: the slide show's second picture.
    EXPECT_TRUE(Structure().IsGreatMenuMaterialRestored());
    // Applied before the position is read, as the checks below are about what the next render
    // would use.
    pages.ApplyGreatMenuMaterials();
    // The starting value 9 lies beyond the lists made here, so the 0 and 1 expected below must
    // have been written by the call.
    unsigned list = 9;
    unsigned item = 9;
    unsigned unit = 9;
    EXPECT_TRUE(Structure().GetGreatMenuMaterialPosition(&list, &item, &unit));
    EXPECT_FALSE(pages.IsGreatMenuMaterialFromMovies());
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(item, 1u);
}

} // namespace
} // namespace Velmora
