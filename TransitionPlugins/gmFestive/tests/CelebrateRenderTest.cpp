// The pages rendered by the copied plug-in over one-colour pictures beside it: a white picture drawn at a
// sprite's alpha over the black stage shows that alpha as its grey, where the sprite stands.
#include "CelebrateTestSupport.h"

#include "CelebratePages.h"

#include "TransitionInterface/TransitionKind.h"

#include <unistd.h>

namespace Velmora::Testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

class CelebrateRender : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        // The diamond sequences shrink to one transparent pixel in the corner, out of the way.
        Override("diamond.01.png", 1, 1, 0);
        Override("diamond_pal.01.png", 1, 1, 0);
        chapter6 = &MakeMenu(u"Chapters", 6, u"Scene");
        chapter2 = &MakeMenu(u"More Chapters", 2, u"Late scene");
        top4 = &MakeMenu(u"Our Summer", 4, u"Item", {chapter6, chapter6, chapter6, chapter6});
        SetNext(*chapter6, *chapter2);
        SetPrevious(*chapter2, *chapter6);
        SetTop(*chapter6, *top4);
        SetTop(*chapter2, *top4);
    }

    // Expects the grey of (x, y) on `frame` within one step of `grey`.
    void ExpectGrey(ITransition& page, int frame, int x, int y, int grey, int width = 640) {
        const int found = Grey(PixelAt(page, frame, x, y, width));
        EXPECT_NEAR(found, grey, 1) << "frame " << frame << " at (" << x << ", " << y << ")";
    }

    ILStructMenu* chapter6 = nullptr; // next and top links, no previous link
    ILStructMenu* chapter2 = nullptr; // previous and top links, no next link
    ILStructMenu* top4 = nullptr;
};

TEST_F(CelebrateRender, ChapterArrowsAreDimmedByTheirLinksAndThePreviousArrowIsMirrored) {
    Override("arrow_n.png", 40, 28, kWhite, true);
    Override("tn_box.png", 100, 78);
    ITransition* page = Page(TransitionKind::Chapter, false, chapter6);
    // The previous arrow (no link, 76) shows the picture's left half on its right; the next one (153) not.
    ExpectGrey(*page, 1, 205 + 30, 410, 76);
    ExpectGrey(*page, 1, 205 + 5, 410, 0);
    ExpectGrey(*page, 1, 265 + 5, 410, 153);
    ExpectGrey(*page, 1, 265 + 30, 410, 0);
    // At 720 x 480 the frame of slot 0 (78 to 178 on the stage) spans x 88 to 199.
    for (const auto& [x, grey] : {std::pair{87, 0}, {88, 153}, {199, 153}, {200, 0}}) {
        ExpectGrey(*page, 900, x, 150, grey, 720);
    }
    page->Release();

    ITransition* pal = Page(TransitionKind::Chapter, true, chapter2);
    ExpectGrey(*pal, 750, 205 + 30, 410, 153);
    ExpectGrey(*pal, 750, 265 + 5, 410, 76);
    pal->Release();
}

TEST_F(CelebrateRender, NextChapterItemsLeaveAndTheNextArrowDims) {
    Override("shadow.png", 104, 80);
    Override("tn_box.png", 100, 78);
    Override("arrow_n.png", 40, 28);
    ITransition* page = Page(TransitionKind::NextChapter, false, chapter6, LinkOf(chapter6->GetNextButton()));
    // Frame 8: item 0 halfway out, 80 pixels left: its shadow at 51, its frame at 76; the next arrow
    // (linked to unlinked) at 114.
    ExpectGrey(*page, 8, 50, 200, 51);
    ExpectGrey(*page, 8, 0, 150, 76);
    ExpectGrey(*page, 8, 110, 200, 0);
    ExpectGrey(*page, 8, 280, 410, 114);
    // Frame 60: the destination's two items at rest in slots 0 and 1, the next arrow unlinked.
    ExpectGrey(*page, 60, 80, 120, 153);
    ExpectGrey(*page, 60, 272, 120, 153);
    ExpectGrey(*page, 60, 464, 120, 0);
    ExpectGrey(*page, 60, 280, 410, 76);
    page->Release();
}

TEST_F(CelebrateRender, PreviousChapterChangesThePreviousArrowFirst) {
    Override("arrow_n.png", 40, 28);
    ITransition* page =
        Page(TransitionKind::PreviousChapter, false, chapter2, LinkOf(chapter2->GetPreviousButton()));
    ExpectGrey(*page, 8, 220, 410, 114);  // previous: 153 to 76 over 1-15
    ExpectGrey(*page, 8, 280, 410, 76);   // next: 76 held to frame 25
    ExpectGrey(*page, 33, 280, 410, 114); // then 76 to 153 over 26-40
    page->Release();
}

TEST_F(CelebrateRender, PlayChapterGrowsTheChosenItemThenFadesThroughWhiteToBlack) {
    Override("tn_box.png", 100, 78);
    ITransition* page = Page(TransitionKind::PlayChapter, false, chapter6, nullptr, 2);
    // Frame 45: the frame of slot 2 at (450, 109), 124 x 97; the others are gone.
    const struct {
        int x;
        int y;
        int grey;
    } edges[] = {{450, 150, 153}, {449, 150, 0}, {573, 150, 153}, {574, 150, 0}, {500, 109, 153}, {500, 108, 0},
                 {100, 150, 0}};
    for (const auto& edge : edges) {
        ExpectGrey(*page, 45, edge.x, edge.y, edge.grey);
    }
    ExpectGrey(*page, 60, 300, 300, 0);
    ExpectGrey(*page, 90, 300, 300, 255);
    ExpectGrey(*page, 105, 300, 300, 132);
    ExpectGrey(*page, 120, 300, 300, 0);
    page->Release();
}

TEST_F(CelebrateRender, TheOpeningFlashesWhiteAndPlaysItsSequence) {
    Override("diamond_ex.031.png", 200, 480, 0);
    Override("diamond_ex.104.png", 200, 480);
    ITransition* page = Page(TransitionKind::Attack, false, top4);
    ExpectGrey(*page, 1, 300, 240, 246);
    ExpectGrey(*page, 100, 500, 240, 255);
    page->Release();
    ITransition* pal = Page(TransitionKind::Attack, true, top4);
    ExpectGrey(*pal, 1, 300, 240, 255);
    pal->Release();
}

TEST_F(CelebrateRender, TopItemsStandWhereTheLayoutSays) {
    Override("line_b.png", 440, 34);
    ITransition* page = Page(TransitionKind::Top, false, top4);
    for (int k = 0; k < 4; ++k) {
        ExpectGrey(*page, 31, 430, 280 + 40 * k + 2, 51);
    }
    ExpectGrey(*page, 31, 430, 280 + 40 * 4 + 2, 0);
    page->Release();
}

TEST_F(CelebrateRender, ChapterToTopLeavesTheChaptersAndBringsTheTopItems) {
    Override("tn_box.png", 100, 78);
    ITransition* page = Page(TransitionKind::ChapterToTop, false, chapter6, LinkOf(chapter6->GetTopButton()));
    ExpectGrey(*page, 1, 80, 120, 153); // slot 0's frame at rest
    ExpectGrey(*page, 120, 80, 120, 0); // gone
    page->Release();
    Override("tn_box.png", 100, 78, 0);
    Override("line_b.png", 440, 34);
    page = Page(TransitionKind::ChapterToTop, false, chapter6, LinkOf(chapter6->GetTopButton()));
    ExpectGrey(*page, 120, 430, 282 + 40 * 3, 51); // the fourth item's line at rest
    page->Release();
}

TEST_F(CelebrateRender, TopToChapterBringsTheChapterItems) {
    Override("tn_box.png", 100, 78);
    ITransition* page = Page(TransitionKind::TopToChapter, false, top4, LinkOf(top4->GetButton(0)));
    ExpectGrey(*page, 47, 80, 120, 0); // slot 0 arrives on frames 48 to 62
    ExpectGrey(*page, 120, 80, 120, 153);
    ExpectGrey(*page, 120, 464, 260, 153);
    page->Release();
}

// A picture cut short draws nothing; the rest of the frame is drawn.
TEST_F(CelebrateRender, ATruncatedPictureDrawsNothing) {
    WriteOneColourPng(folder / "tn_box.png", 100, 78, kWhite, false, 60);
    Override("shadow.png", 104, 80);
    ITransition* page = Page(TransitionKind::Chapter, false, chapter6);
    ExpectGrey(*page, 1, 80, 120, 0);
    ExpectGrey(*page, 1, 100, 200, 102);
    page->Release();
}

// Pictures are looked for beside the plug-in, never in the working folder.
TEST_F(CelebrateRender, PicturesOfTheWorkingFolderAreNotRead) {
    const std::filesystem::path working = folder / "working";
    std::filesystem::create_directories(working);
    WriteOneColourPng(working / "shadow.png", 104, 80, kWhite);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(working);
    ITransition* page = Page(TransitionKind::Chapter, false, chapter6);
    ExpectGrey(*page, 1, 100, 200, 0);
    page->Release();
    std::filesystem::current_path(before);
}

// Every page renders its first and last frame with no menu attached and with menus of no buttons.
TEST_F(CelebrateRender, PagesWithoutMenusDrawTheirBackdrop) {
    ILStructMenu& empty = MakeMenu(u"", 0, u"");
    for (const GUID* kind : {&TransitionKind::Attack, &TransitionKind::Top, &TransitionKind::Chapter,
                             &TransitionKind::ChapterToTop, &TransitionKind::TopToChapter,
                             &TransitionKind::NextChapter, &TransitionKind::PreviousChapter,
                             &TransitionKind::PlayChapter}) {
        for (ILStructMenu* menu : {static_cast<ILStructMenu*>(nullptr), &empty}) {
            ITransition* page = Page(*kind, false, menu);
            ASSERT_NE(page, nullptr);
            for (int frame : {1, page->GetLength()}) {
                TImage* picture = page->RenderFrameMode0(frame, 160, 120);
                ASSERT_NE(picture, nullptr);
                EXPECT_TRUE(picture->IsValid());
            }
            page->Release();
        }
    }
}

} // namespace
} // namespace Velmora::Testing
