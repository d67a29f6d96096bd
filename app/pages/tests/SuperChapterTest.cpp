// The super-chapter dialogs on the scripted driver over the workflow core's structure with a movie
// folder of fixture chapters: the frames of the checked chapters by group, the marks OK writes, the
// chapter's frame picked with the slider's step buttons held on the clock, and the frame list's
// items by frame and its one generator.
#include "ReelcraftPages/AssetItemFrameList.h"
#include "ReelcraftPages/DlgSuperChapterChange.h"
#include "ReelcraftPages/DlgSuperChapterSelect.h"
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxSuperChapterSelectListView.h"

#include "PagesTesting.h"

#include "ReelcraftShell/TolvanePainters.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Items/Items.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TImage.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Velmora {
namespace {

class SuperChapterTest : public PagesTesting::CoreDialogTest {
protected:
    std::shared_ptr<ILAssetItem> Movie() {
        std::shared_ptr<ILAssetItem> movie =
            GetAssetItemManager()->RegisterVideo(LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
        if (movie) {
            movie->GetSpan();
        }
        return movie;
    }
    // A movie folder of one chapter per flag, each marked as the flag says.
    ILStructCutList* Folder(const std::vector<bool>& flags) {
        ILDvdStructManager& structure = m_facade->GetDvdStructManager();
        structure.MakeCutList();
        ILStructCutList* folder = structure.GetCutList(structure.GetCutListCount() - 1);
        for (size_t i = 0; i < flags.size(); ++i) {
            folder->MakeStructCutFromMedia(Movie(), nullptr, LVideoSource());
        }
        for (size_t i = 0; i < flags.size(); ++i) {
            folder->GetStructCut(static_cast<unsigned>(i))->SetDisplayOnMenu(flags[i]);
        }
        return folder;
    }
    static std::vector<bool> Marks(ILStructCutList* folder) {
        std::vector<bool> marks;
        for (unsigned i = 0; i < folder->GetCutCount(); ++i) {
            marks.push_back(folder->GetStructCut(i)->GetDisplayOnMenu());
        }
        return marks;
    }
    static RlqUxSuperChapterSelectListViewElement* Element(DlgSuperChapterSelect& dialog, int index) {
        return dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(
            dialog.FindListView()->GetElement(index));
    }
    // Where the shown frames stand: left and right edge of each, in order.
    static std::vector<std::pair<int, int>> Frames(RlqUxSuperChapterSelectListView& list) {
        std::vector<std::pair<int, int>> frames;
        for (int k = 0; k < list.GetSeparatorCount(); ++k) {
            RlqUxSuperChapterSeparater* frame = list.GetSeparator(k);
            if (frame->IsVisible()) {
                frames.emplace_back(frame->GetRect().left, frame->GetRect().right);
            }
        }
        return frames;
    }
    // Lets the frames' moves run to their ends.
    void Settle(RlqUxSuperChapterSelectListView& list) {
        for (int step = 0; step < 20; ++step) {
            m_session.Advance(20);
            UiTestSession::Pump();
        }
        for (int k = 0; k < list.GetSeparatorCount(); ++k) {
            EXPECT_FALSE(list.GetSeparator(k)->IsMoving());
        }
    }
};

TEST_F(SuperChapterTest, TheFramesSpanTheGroupsOfCheckedChaptersAndFollowAClick) {
    ILStructCutList* folder = Folder({true, true, false, true, true, false, false});
    // Where the third chapter lies in the stage's window, from a first opening (the layout does not
    // change from one to the next).
    CPoint third;
    {
        DlgSuperChapterSelect dialog(folder, 3, &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                RlqUxSuperChapterSelectListView* list = dialog.FindListView();
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->GetElementCount(), 7);
                Settle(*list);
                auto right = [&](int element) { return list->GetElement(element)->GetRect().right; };
                // Frame 1 closes at the third checked chapter (the fourth), frame 2 after the loop.
                EXPECT_EQ(Frames(*list), (std::vector<std::pair<int, int>>{{9, right(3) + 1},
                                                                           {right(3) + 3, right(4) + 1}}));
                EXPECT_EQ(list->GetSeparator(0)->SearchChildCItem(u"PageName", u"CUxItemTextBox")->GetText(),
                          CString(u"Menu page 1"));
                EXPECT_EQ(Element(dialog, 2)->GetCheckMark()->GetItemMode(), CString(u"Normal"));
                ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.PendingPictures() == 0; }));
                PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSuperChapterSelect");
                third = list->GetElement(2)->GetRectResult().CenterPoint();
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    }
    DlgSuperChapterSelect dialog(folder, 3, &m_parent);
    const UiTarget items([&] {
        CItemsWnd* window = dialog.GetStage() ? dialog.GetStage()->GetItemsWnd(0) : nullptr;
        return window ? window->m_hWnd : HWND();
    });
    UiScript script(m_session);
    // Checking the third chapter makes it the end of the first group; no frame is made twice.
    script.Click(items, third.x, third.y)
        .Call([&] {
            RlqUxSuperChapterSelectListView* list = dialog.FindListView();
            EXPECT_TRUE(Element(dialog, 2)->IsChecked());
            Settle(*list);
            auto right = [&](int element) { return list->GetElement(element)->GetRect().right; };
            EXPECT_EQ(Frames(*list),
                      (std::vector<std::pair<int, int>>{{9, right(2) + 1}, {right(2) + 3, right(4) + 1}}));
            EXPECT_EQ(list->GetSeparatorCount(), 2);
            EXPECT_EQ(Element(dialog, 2)->GetCheckMark()->GetItemMode(), CString(u"Checked"));
            // Nothing checked: no frame shows.
            for (int i = 0; i < 7; ++i) {
                Element(dialog, i)->SetChecked(false);
            }
            list->LayoutSeparators();
            EXPECT_TRUE(Frames(*list).empty());
            EXPECT_EQ(Element(dialog, 0)->GetCheckMark()->GetItemMode(), CString(u"Normal"));
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    // Cancel writes nothing.
    EXPECT_EQ(Marks(folder), (std::vector<bool>{true, true, false, true, true, false, false}));
}

TEST_F(SuperChapterTest, OkWritesTheMarksAfterTheQuestionsOfAnEmptyChoiceAndAMissingFirstChapter) {
    ILStructCutList* folder = Folder({true, true, true});
    DlgSuperChapterSelect dialog(folder, 4, &m_parent);
    int boxes = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            for (int i = 0; i < 3; ++i) {
                Element(dialog, i)->SetChecked(false);
            }
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       ++boxes;
                       EXPECT_NE(box.text.find(u"at least one chapter"), std::u16string::npos);
                       EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
                   })
        .Call([&] {
            EXPECT_EQ(Marks(folder), (std::vector<bool>{true, true, true}));
            Element(dialog, 1)->SetChecked(true);
            Element(dialog, 2)->SetChecked(true);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDNO,
                   [&](const UiBoxInfo& box) {
                       ++boxes;
                       EXPECT_EQ(box.style & MB_TYPEMASK, UINT(MB_YESNO));
                   })
        .Call([&] {
            EXPECT_TRUE(IsWindow(dialog.m_hWnd));
            EXPECT_EQ(Marks(folder), (std::vector<bool>{true, true, true}));
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDYES, [&](const UiBoxInfo&) { ++boxes; })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(Marks(folder), (std::vector<bool>{false, true, true}));
}

TEST_F(SuperChapterTest, HoldingTheStepButtonsStepsFramesThenTensAndStopsAtTheEnds) {
    ILStructCutList* folder = Folder({true});
    ILStructCut* chapter = folder->GetStructCut(0);
    const int64_t length = chapter->GetDuration().GetFrameIndex();
    ASSERT_GT(length, 35);
    DlgSuperChapterChange dialog(chapter, 2, &m_parent);
    HWND forward = HWND();
    HWND back = HWND();
    int64_t before = 0;
    UiScript script(m_session);
    script.Call([&] {
        forward = dialog.GetDlgItem(DlgSuperChapterChange::IDC_FORWARD)->m_hWnd;
        back = dialog.GetDlgItem(DlgSuperChapterChange::IDC_BACK)->m_hWnd;
        EXPECT_EQ(dialog.GetLength(), length);
        CWnd* slider = dialog.GetDlgItem(DlgSuperChapterChange::IDC_SLIDER);
        EXPECT_EQ(slider->SendMessage(TBM_GETRANGEMAX), length - 1);
        EXPECT_EQ(slider->SendMessage(TBM_GETPOS), 2);
        // The picture of the thumbnail's frame is shown.
        ASSERT_NE(dialog.Picture()->GetImage(), nullptr);
        EXPECT_TRUE(dialog.Picture()->GetImage()->IsValid());
        PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSuperChapterChange");
    });
    // Held up to 2 s the forward button steps one frame a repeat (one every 100 ms); held longer,
    // ten, and never past L - 1.
    // (The driver's clock fires a timer once an advance: one advance per repeat.)
    script.Press(UiTarget([&] { return forward; }), 5, 5);
    for (int repeat = 0; repeat < 15; ++repeat) {
        script.Advance(100);
    }
    script.Call([&] { EXPECT_EQ(dialog.GetSelection(), 2 + 15); });
    for (int repeat = 0; repeat < 5; ++repeat) {
        script.Advance(100);
    }
    script.Call([&] { before = dialog.GetSelection(); }).Advance(100).Call([&] {
        EXPECT_EQ(dialog.GetSelection(), std::min<int64_t>(before + 10, length - 1));
    });
    for (int repeat = 0; repeat < 4; ++repeat) {
        script.Advance(100);
    }
    script
        .Call([&] {
            EXPECT_EQ(dialog.GetSelection(), length - 1);
            EXPECT_EQ(dialog.GetDlgItem(DlgSuperChapterChange::IDC_SLIDER)->SendMessage(TBM_GETPOS),
                      length - 1);
        })
        .Release(UiTarget([&] { return forward; }), 5, 5)
        .Press(UiTarget([&] { return back; }), 5, 5)
        .Advance(150)
        .Call([&] { EXPECT_LT(dialog.GetSelection(), length - 1); })
        .Release(UiTarget([&] { return back; }), 5, 5)
        .Call([&] {
            // The slider's own moves pick the frame too.
            CWnd* slider = dialog.GetDlgItem(DlgSuperChapterChange::IDC_SLIDER);
            slider->SendMessage(TBM_SETPOS, TRUE, 7);
            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7),
                               static_cast<LPARAM>(slider->m_hWnd.Value()));
            EXPECT_EQ(dialog.GetSelection(), 7);
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    EXPECT_EQ(dialog.GetSelection(), 7);
}

TEST_F(SuperChapterTest, TheFrameListFindsItemsByFrameWrapsAtItsEndAndRendersAFrameOnce) {
    std::shared_ptr<ILAssetItem> first = Movie();
    std::shared_ptr<ILAssetItem> second = Movie();
    ASSERT_TRUE(first && second);
    auto at = [](long long frame) {
        LVideoTime time;
        time.SetFrameIndex(frame);
        return time;
    };
    first->SetSpan(LVideoTimeSpan(at(0), at(100)));
    second->SetSpan(LVideoTimeSpan(at(5), at(55)));
    AssetItemFrameList frames;
    frames.SetItems({first, second});
    struct Case {
        int64_t frame; // 0-based
        int item;
        int64_t local;
    };
    for (const Case& row : {Case{0, 0, 0}, Case{99, 0, 99}, Case{100, 1, 5}, Case{149, 1, 54},
                            Case{150, 0, 0}, Case{260, 1, 15}}) {
        LVideoTime local;
        int index = -1;
        EXPECT_EQ(frames.FindItemAtFrame(row.frame, local, index), row.item == 0 ? first : second)
            << row.frame;
        EXPECT_EQ(index, row.item) << row.frame;
        EXPECT_EQ(local.GetFrameIndex(), row.local) << row.frame;
    }
    AssetItemFrameList empty;
    LVideoTime local;
    int index = 3;
    EXPECT_EQ(empty.FindItemAtFrame(5, local, index), nullptr);
    EXPECT_EQ(index, 0);

    // The movie's own frames: the same frame twice renders once.
    AssetItemFrameList movie;
    movie.SetItems({Movie()});
    bool changed = false;
    TImage* picture = movie.GetFrameImage(3, changed);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(picture->IsValid());
    EXPECT_EQ(movie.GetFrameImage(3, changed), picture);
    EXPECT_FALSE(changed);
    movie.GetFrameImage(9, changed);
    EXPECT_TRUE(changed);
}

} // namespace
} // namespace Velmora
