// The pages rendered by the copied plug-in over one-colour pictures beside it: the backdrop shape is
// grey 44 (its green byte), a black box at 127 halves what lies below, a white picture at a sprite's
// alpha lifts what lies below toward 255 by that alpha.
#include "CelebrateTestSupport.h"

#include "TBaseU/TImage.h"
#include "TransitionInterface/TransitionKind.h"
#include "os/Path.h"

#include <cstring>
#include <tuple>

namespace Velmora::Testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kBackdrop = 0x2C;

// What a sprite of `over` at `alpha` leaves over `under`.
constexpr int Over(int under, int over, int alpha) {
    return under + (over - under) * alpha / 255;
}
constexpr int kBox = Over(kBackdrop, 0, 127); // a black box over the backdrop

class Simple2Render : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        for (const auto& [name, width, height] :
             {std::tuple{"bg_frame.png", 1, 1}, {"text_box.png", 272, 30}, {"arrow_n.png", 33, 24},
              {"arrow_t.png", 32, 29}}) {
            Override(name, width, height, 0);
        }
        WriteOneColourPng(folder / "black.png", 8, 6, 0xFF000000);
        chapter6 = &MakeMenu(u"Chapters", 6, u"Scene");
        chapter2 = &MakeMenu(u"More Chapters", 2, u"Late scene");
        SetNext(*chapter6, *chapter2);
        SetPrevious(*chapter2, *chapter6);
        top2 = &TopMenu(2, "black.png");
        top3 = &TopMenu(3, "black.png");
        SetTop(*chapter6, *top3);
        SetTop(*chapter2, *top3);
    }

    // A top menu of `buttons` buttons leading to chapter6 over the picture `background`.
    ILStructMenu& TopMenu(int buttons, const char* background) {
        const std::u16string path = Os::FromNativePath((folder / background).string());
        ILStructMenu& menu = AddMenu(MakePicture(path.c_str()));
        AddButtons(menu, buttons, chapter6);
        return menu;
    }

    // Expects the grey of (x, y) on `frame` within two steps of `grey`; a frame is rendered once for
    // the checks that follow each other on it.
    void ExpectGrey(ITransition& page, int frame, int x, int y, int grey) {
        if (&page != m_page || frame != m_frame) {
            m_picture = page.RenderFrameMode0(frame, 640, 480);
            m_page = &page;
            m_frame = frame;
        }
        ASSERT_TRUE(m_picture != nullptr && m_picture->IsValid());
        const int found = m_picture->GetLine(y)[3 * x + 1];
        EXPECT_NEAR(found, grey, 2) << "frame " << frame << " at (" << x << ", " << y << ")";
    }
    void Release(ITransition* page) {
        m_page = nullptr;
        page->Release();
    }

    ILStructMenu* chapter6 = nullptr; // next and top links, no previous link
    ILStructMenu* chapter2 = nullptr; // previous and top links, no next link
    ILStructMenu* top2 = nullptr;
    ILStructMenu* top3 = nullptr;

private:
    ITransition* m_page = nullptr;
    int m_frame = 0;
    TImage* m_picture = nullptr;
};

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
    const TImage a = *chapter->RenderFrameMode0(1, 640, 480);
    const TImage b = *arriving->RenderFrameMode0(60, 640, 480);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        if (y >= 28 && y < 64) {
            continue; // the titles differ
        }
        differing += std::memcmp(a.GetLine(y), b.GetLine(y), 3 * 640) != 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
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
