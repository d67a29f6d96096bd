// The top, chapter, paging and play pages rendered by the copied plug-in over one-colour pictures.
#include "Simple2RenderFixture.h"

#include "TransitionInterface/TransitionKind.h"

namespace Velmora::Testing {
namespace {

TEST_F(Simple2Render, TopPanelAndTextBoxesStandOverTheMovie) {
    Override("text_box.png", 272, 30);
    ITransition* two = Page(TransitionKind::Top, false, top2);
    ExpectGrey(*two, 31, 316, 400, kBackdrop); // the panel, 280 wide
    ExpectGrey(*two, 31, 320, 400, 0);         // the black movie beside it
    ExpectGrey(*two, 31, 40, 379, 153);
    ExpectGrey(*two, 31, 39, 379, 0);
    ExpectGrey(*two, 31, 40, 378, 0);
    ExpectGrey(*two, 31, 40, 411, Over(kBackdrop, 255, 153));
    ExpectGrey(*two, 31, 328, 379, 0);
    Release(two);
    ITransition* three = Page(TransitionKind::Top, true, top3);
    ExpectGrey(*three, 750, 320, 400, kBackdrop); // 560 wide
    ExpectGrey(*three, 750, 328, 379, 153);
    ExpectGrey(*three, 750, 600, 400, 0);
    ExpectGrey(*three, 751, 328, 379, 0); // past its length the page is black
    Release(three);
}

TEST_F(Simple2Render, TopToChapterClosesTheBandsOpensTheCellsAndTheBar) {
    Override("text_box.png", 272, 30);
    Override("arrow_t.png", 32, 29);
    Override("arrow_n.png", 33, 24, kWhite, true);
    ITransition* page = Page(TransitionKind::TopToChapter, false, top3, LinkOf(top3->GetButton(0)));
    ExpectGrey(*page, 5, 300, 88, kBackdrop); // the band's upper half reaches y 88
    ExpectGrey(*page, 5, 300, 89, 0);
    ExpectGrey(*page, 5, 40, 379, 85); // the items fade from 153
    for (const auto& [y, grey] : {std::pair{106, kBackdrop}, {107, kBox}, {180, kBox}, {181, kBackdrop}}) {
        ExpectGrey(*page, 16, 45, y, grey);
    }
    // Frame 60: TOP and NEXT linked at 204, PREV unlinked at 51 and mirrored.
    ExpectGrey(*page, 60, 66, 415, Over(kBox, 255, 204));
    ExpectGrey(*page, 60, 242 + 28, 418, Over(kBox, 255, 51));
    ExpectGrey(*page, 60, 242 + 5, 418, kBox);
    ExpectGrey(*page, 60, 434 + 5, 418, Over(kBox, 255, 204));
    ExpectGrey(*page, 60, 434 + 28, 418, kBox);
    Release(page);
}

TEST_F(Simple2Render, TheChapterPageIsTheLastFrameOfTheTopToChapterTransition) {
    Override("text_box.png", 272, 30);
    Override("arrow_n.png", 33, 24, kWhite, true);
    ITransition* chapter = Page(TransitionKind::Chapter, false, chapter6);
    ITransition* arriving = Page(TransitionKind::TopToChapter, false, top3, LinkOf(top3->GetButton(0)));
    // The titles (28 to 64) differ.
    EXPECT_EQ(DifferingLines(*chapter, 1, *arriving, 60, 0, 28) + DifferingLines(*chapter, 1, *arriving, 60, 64, 480), 0);
    ExpectGrey(*chapter, 900, 45, 144, kBox);
    Release(chapter);
    Release(arriving);
}

TEST_F(Simple2Render, NextChapterFoldsTheOldCellsOpensTheNewAndChangesTheArrows) {
    Override("arrow_n.png", 33, 24);
    ITransition* page = Page(TransitionKind::NextChapter, false, chapter6, LinkOf(chapter6->GetNextButton()));
    ExpectGrey(*page, 16, 45, 144, kBackdrop); // the old cells are gone, the new one has no height yet
    for (const auto& [y, grey] : {std::pair{113, kBackdrop}, {114, kBox}, {173, kBox}, {174, kBackdrop}}) {
        ExpectGrey(*page, 20, 45, y, grey);
    }
    ExpectGrey(*page, 8, 434 + 5, 418, Over(kBox, 255, 127));  // NEXT: 204 to 51 over 1-15
    ExpectGrey(*page, 38, 242 + 5, 418, Over(kBox, 255, 127)); // PREV: 51 to 204 over 31-45
    Release(page);

    // Seven source buttons: the seventh is not drawn over the first (it would show the destination's).
    ILStructMenu& chapter7 = MakeMenu(u"Seven", 7, u"Scene");
    SetNext(chapter7, *chapter2);
    ITransition* seven = Page(TransitionKind::NextChapter, false, &chapter7, LinkOf(chapter7.GetNextButton()));
    ExpectGrey(*seven, 1, 45, 144, kBox);
    Release(seven);
}

TEST_F(Simple2Render, PlayChapterFoldsTheBarOpensTheBandsAndFadesToBlack) {
    Override("arrow_t.png", 32, 29);
    ITransition* page = Page(TransitionKind::PlayChapter, false, chapter6, nullptr, 2);
    for (const auto& [y, grey] : {std::pair{394, kBackdrop}, {395, kBox}, {424, kBox}, {425, kBackdrop}}) {
        ExpectGrey(*page, 8, 45, y, grey);
    }
    ExpectGrey(*page, 8, 66, 415, Over(kBox, 255, 45));
    ExpectGrey(*page, 105, 300, 300, Over(kBackdrop, 0, 123));
    ExpectGrey(*page, 120, 300, 300, 0);
    Release(page);
}

TEST_F(Simple2Render, TheOpeningSharpensFromAMosaic) {
    WriteOneColourPng(folder / "halves.png", 640, 480, kWhite, true);
    ILStructMenu& top = TopMenu(2, "halves.png");
    ITransition* page = Page(TransitionKind::Attack, false, &top);
    // Blocks of 47 on frame 1: the block from 282 to 328 is white past the middle.
    ExpectGrey(*page, 1, 328, 240, 255);
    ExpectGrey(*page, 1, 329, 240, 0);
    ExpectGrey(*page, 46, 325, 240, 0);
    ExpectGrey(*page, 46, 319, 240, 255);
    Release(page);
    ITransition* pal = Page(TransitionKind::Attack, true, &top);
    // Blocks of 39: 312 to 350 is one block of grey between the white and the black.
    const int block = Grey(PixelAt(*pal, 1, 312, 240));
    EXPECT_GT(block, 0);
    EXPECT_LT(block, 255);
    ExpectGrey(*pal, 1, 350, 240, block);
    ExpectGrey(*pal, 1, 311, 240, 255);
    ExpectGrey(*pal, 1, 351, 240, 0);
    ExpectGrey(*pal, 38, 325, 240, 0);
    Release(pal);
}

TEST_F(Simple2Render, ATruncatedPictureAndAMissingMenuDrawNothing) {
    WriteOneColourPng(folder / "text_box.png", 272, 30, kWhite, false, 60);
    ITransition* top = Page(TransitionKind::Top, false, top2);
    ExpectGrey(*top, 1, 40, 379, 0);
    Release(top);
    // Without a destination only the leaving part is drawn.
    ITransition* leaving = Page(TransitionKind::TopToChapter, false, top3);
    ExpectGrey(*leaving, 5, 300, 88, kBackdrop);
    ExpectGrey(*leaving, 60, 45, 144, kBackdrop);
    ExpectGrey(*leaving, 60, 45, 395, kBackdrop);
    Release(leaving);
    ITransition* back = Page(TransitionKind::ChapterToTop, false, chapter6);
    ExpectGrey(*back, 8, 45, 144, Over(kBackdrop, 0, 127));
    ExpectGrey(*back, 30, 300, 100, kBackdrop);
    ExpectGrey(*back, 30, 45, 400, kBackdrop);
    Release(back);
}

TEST_F(Simple2Render, ChapterToTopOpensTheTopMenuAgain) {
    Override("text_box.png", 272, 30);
    ITransition* page = Page(TransitionKind::ChapterToTop, false, chapter6, LinkOf(chapter6->GetTopButton()));
    ExpectGrey(*page, 16, 300, 100, kBackdrop); // the bands closed
    ExpectGrey(*page, 25, 300, 100, 0);         // open over the top menu's movie
    ExpectGrey(*page, 40, 40, 379, 153);
    ExpectGrey(*page, 40, 320, 400, kBackdrop);
    Release(page);
}

} // namespace
} // namespace Velmora::Testing
