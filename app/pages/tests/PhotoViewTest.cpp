// The photo view on the scripted driver over the workflow core's still manager with ten generated
// pictures: stepping over the marked stills only, the zoom's steps and bounds, quarter turns past
// either end, the removal of the last still, and the dialog's picture.
#include "ReelcraftPages/DlgPhotoView.h"
#include "ReelcraftPages/PhotoViewWnd.h"

#include "PagesTesting.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CommonControls/CommonControlsEx.h"
#include "CoreKit/LDateTime.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDriveTable.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace Velmora {
namespace {

// Drives the photo view over an album of ten generated stills, with the real workflow core behind
// it. SetUp writes the bitmaps, hands them to the core's photo keeper and keeps the facade from
// which Keeper() and Album() are reached. Each test sets the marks first, builds the dialog, and
// queues script steps that run while DoModal holds the loop. The steps press buttons by sending
// commands, and what they collect is compared after the dialog has ended. TearDown releases the
// core before the drive table and the parent window go.
class PhotoViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        const std::string folder = TestSupport::MakeScratchFolder("photo-view");
        // A member, because SetTestDriveTable gets its address: the table has to last until
        // TearDown sets the pointer back to null.
        m_drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Fixed)};
        Os::SetTestDriveTable(&m_drives);
        TImage picture;
        // Wider than tall on purpose: after a quarter turn the test can tell from the sides alone
        // that the picture was turned.
        ASSERT_TRUE(picture.Create(64, 48, 24));
        for (int y = 0; y < 48; ++y) {
            uint8_t* row = picture.GetLine(y);
            // x counts bytes, three to a pixel. The left 32 columns are a flat 40, the right ones
            // fall from 220 in row 0 to 126 in row 47.
            for (int x = 0; x < 64 * 3; ++x) {
                row[x] = static_cast<uint8_t>(x < 32 * 3 ? 40 : 220 - y * 2);
            }
        }
        LFileList files;
        for (int i = 0; i < 10; ++i) {
            const std::string path = folder + "/still" + std::to_string(i) + ".bmp";
            ASSERT_EQ(picture.SetImage(TImageBMP(), Os::Utf8ToUtf16(path).c_str(), 1), 0);
            files.AddFile(LFile(Os::Utf8ToUtf16(path), 1));
        }
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708,
                                      HWND(), HMENU()));
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        Keeper().AddStillList();
        // Checked twice: the keeper took all ten files, and they landed in the list that Album()
        // returns, which the tests index from 0 to 9.
        ASSERT_EQ(Keeper().AddStills(files), 10);
        ASSERT_EQ(Album()->GetStillCount(), 10u);
    }
    void TearDown() override {
        // This comes first because the release pumps messages until the core may finish. It
        // accepts a null facade, which is what a SetUp that stopped early leaves behind.
        PagesTesting::ReleaseCore(m_facade);
        Os::SetTestDriveTable(nullptr);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Reads through m_facade, so it may be used only once SetUp has created the core.
    ILPhotoKeeper& Keeper() { return m_facade->GetPhotoKeeper(); }
    ILStructStillList* Album() { return Keeper().GetSelectedStillList(); }
    // Makes the marks exactly the given ones: all are cleared first, so an empty list leaves no
    // still marked. Indices must be below the still count.
    void Mark(std::initializer_list<unsigned> marked) {
        for (unsigned i = 0; i < Album()->GetStillCount(); ++i) {
            Album()->GetStructStill(i)->ClearSelected();
        }
        for (unsigned i : marked) {
            Album()->GetStructStill(i)->SetSelected();
        }
    }
    // Pumps until the picture window has its still.
    static void AwaitPicture(DlgPhotoView& dialog) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Two conditions, since a picture may still be on its way while the window holds none or
        // another one. The wait sleeps at most 20 ms at a time, then pumps so that the window can
        // receive its still.
        while ((dialog.GetPictureWindow()->IsWaitingForPicture() ||
                dialog.GetPictureWindow()->GetPicture() == nullptr) &&
               std::chrono::steady_clock::now() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            UiTestSession::Pump();
        }
        // Reached after the deadline as well, so a picture that never came is reported here.
        ASSERT_NE(dialog.GetPictureWindow()->GetPicture(), nullptr);
        EXPECT_FALSE(dialog.GetPictureWindow()->IsWaitingForPicture());
    }
    // Sent rather than posted: the dialog has handled the command when this returns, and the
    // caller can read the new state on the next line.
    static void Press(DlgPhotoView& dialog, int id) { dialog.SendMessage(WM_COMMAND, WPARAM(id), 0); }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    std::vector<Os::DriveEntry> m_drives;
    ILDiscFlowKeeper* m_facade = nullptr;
    CWnd m_parent;
};

TEST_F(PhotoViewTest, StepsOverTheMarkedStillsZoomsInStepsAndTurnsPastEitherEnd) {
    // Starting at 2, three steps forward give 5, 7 and round to 2 again; one step back from there
    // goes round to 7.
    Mark({2, 5, 7});
    DlgPhotoView dialog(&Keeper(), &m_parent);
    std::vector<unsigned> visited;
    std::vector<float> scales;
    UiScript script(m_session);
    script
        .Call([&] {
            visited.push_back(dialog.GetCurrentIndex());
            for (int i = 0; i < 3; ++i) {
                Press(dialog, DlgPhotoView::IDC_NEXT);
                visited.push_back(dialog.GetCurrentIndex());
            }
            Press(dialog, DlgPhotoView::IDC_PREVIOUS);
            visited.push_back(dialog.GetCurrentIndex());
            PhotoViewWnd* picture = dialog.GetPictureWindow();
            ASSERT_NE(picture, nullptr);
            picture->SetFit(false);
            picture->SetScale(1.0f);
            scales.push_back(picture->GetScale());
            // From 1.0 each step multiplies by 1.5: 1.5, 2.25, 3.375. The fourth would give 5.0625
            // and is held at the upper bound of 4.0.
            for (int i = 0; i < 4; ++i) {
                Press(dialog, DlgPhotoView::IDC_ZOOM_IN);
                scales.push_back(picture->GetScale());
            }
            // Just above the lower bound, so that a single step down has to stop at 0.1.
            picture->SetScale(0.12f);
            Press(dialog, DlgPhotoView::IDC_ZOOM_OUT);
            scales.push_back(picture->GetScale());
            // Leaves the bound again, then checks that the button turns fitting back on after
            // SetFit(false).
            picture->SetScale(1.0f);
            Press(dialog, DlgPhotoView::IDC_FIT);
            EXPECT_TRUE(picture->IsFit());

            // Still 2 at 270: one turn forward gives 0, one back 270 again.
            Mark({});
            // The last Previous left the view at still 7, so it walks back until 2 is current.
            while (dialog.GetCurrentIndex() != 2) {
                Press(dialog, DlgPhotoView::IDC_PREVIOUS);
            }
            ILStructStill* still = Album()->GetStructStill(2);
            // Rotations are in tenths of a degree: 2700 plus a quarter of 900 is 3600, which has
            // to come out as 0, and 0 less 900 as 2700.
            still->SetRotation(2700);
            Press(dialog, DlgPhotoView::IDC_TURN_FORWARD);
            EXPECT_EQ(still->GetRotation(), 0);
            Press(dialog, DlgPhotoView::IDC_TURN_BACK);
            EXPECT_EQ(still->GetRotation(), 2700);
            // The turned picture does not have to be there when the command returns, so its sides
            // are measured only after the wait.
            AwaitPicture(dialog);
            // Turned to 270: the picture stands upright.
            EXPECT_LT(picture->GetPicture()->GetWidth(), picture->GetPicture()->GetHeight());
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgPhotoView");
            dialog.EndDialog(IDCANCEL);
        })
        .Run([&] { dialog.DoModal(); });
    EXPECT_EQ(visited, (std::vector<unsigned>{2, 5, 7, 2, 7}));
    // Stops here on a wrong count, because the loop below indexes six entries: the start, four
    // steps in and one step out.
    ASSERT_EQ(scales.size(), 6u);
    const float expected[] = {1.0f, 1.5f, 2.25f, 3.375f, 4.0f, 0.1f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(scales[i], expected[i]) << i;
    }
    // The two turns cancel each other, yet the view still reports a change.
    EXPECT_TRUE(dialog.IsChanged());
}

TEST_F(PhotoViewTest, RemovingTheLastStillShowsTheNewLastOne) {
    Mark({});
    DlgPhotoView dialog(&Keeper(), &m_parent);
    std::vector<UiBoxInfo> boxes;
    CString newLast;
    UiScript script(m_session);
    script
        .Call([&] {
            // Taken before the removal: the still at index 8 must be the same file afterwards,
            // which shows that only the one behind it went.
            newLast = Album()->GetStructStill(8)->GetPathName().GetString();
            Press(dialog, DlgPhotoView::IDC_PREVIOUS); // from the first, round to the last
            EXPECT_EQ(dialog.GetCurrentIndex(), 9u);
            Press(dialog, DlgPhotoView::IDC_DELETE);
        })
        .AnswerBox(IDYES, [&](const UiBoxInfo& box) { boxes.push_back(box); })
        .Call([&] {
            // Index 9 no longer exists, so both the current still and the end of the range move
            // down to 8.
            EXPECT_EQ(dialog.GetCurrentIndex(), 8u);
            EXPECT_EQ(dialog.GetRangeLast(), 8u);
            dialog.EndDialog(IDCANCEL);
        })
        .Run([&] { dialog.DoModal(); });
    ASSERT_EQ(boxes.size(), 1u);
    CString question;
    // The expected question comes from the loaded resources, so the test holds no copy of its
    // wording.
    question.LoadString(51016);
    EXPECT_EQ(CString(boxes[0].text.c_str()), question);
    ASSERT_EQ(Album()->GetStillCount(), 9u);
    EXPECT_EQ(CString(Album()->GetStructStill(8)->GetPathName().GetString()), newLast);
    // The removed still is moved to the keeper's trash list.
    EXPECT_EQ(Keeper().GetStillTrash()->GetStillCount(), 1u);
    EXPECT_TRUE(dialog.IsChanged());
}

TEST_F(PhotoViewTest, ANewShootingDateReachesTheStillAndMarksTheViewChanged) {
    Mark({});
    DlgPhotoView dialog(&Keeper(), &m_parent);
    // Starts as true, so the check for false at the end also fails if the step never ran.
    bool changedBefore = true;
    UiScript script(m_session);
    script
        .Call([&] {
            changedBefore = dialog.IsChanged();
            // With nothing marked the view goes from still 0 to still 1, the one whose date is
            // read back below.
            Press(dialog, DlgPhotoView::IDC_NEXT);
            CWnd* date = dialog.GetDlgItem(DlgPhotoView::IDC_DATE);
            ASSERT_NE(date, nullptr);
            SYSTEMTIME time{};
            time.wYear = 2004;
            time.wMonth = 7;
            time.wDay = 14;
            time.wHour = 9;
            time.wMinute = 30;
            date->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
            // The test sends the date control's change notice itself, as the dialog would get it
            // after a user's edit; the new time is already in the control by then.
            NMHDR header{date->m_hWnd, UINT_PTR(DlgPhotoView::IDC_DATE), DTN_DATETIMECHANGE};
            dialog.SendMessage(WM_NOTIFY, WPARAM(DlgPhotoView::IDC_DATE), reinterpret_cast<LPARAM>(&header));
            dialog.EndDialog(IDCANCEL);
        })
        .Run([&] { dialog.DoModal(); });
    EXPECT_FALSE(changedBefore);
    EXPECT_TRUE(dialog.IsChanged());
    SYSTEMTIME stored{};
    ASSERT_TRUE(Album()->GetStructStill(1)->GetDateTime().GetSystemTime(stored));
    EXPECT_EQ(stored.wYear, 2004);
    EXPECT_EQ(stored.wMonth, 7);
    EXPECT_EQ(stored.wDay, 14);
}

} // namespace
} // namespace Velmora
