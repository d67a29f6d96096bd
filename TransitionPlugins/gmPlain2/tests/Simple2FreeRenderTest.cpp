// The free page, the moves into and out of a free menu and its paging, rendered by the copied plug-in
// over one-colour pictures: four rows of boxes, each item's captions inside them.
#include "Simple2RenderFixture.h"

#include "TransitionInterface/TransitionKind.h"

#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// The rows' tops; the pages between 64 and 380 show the rows alone (the title above, the bar below).
constexpr int kRowTop[4] = {76, 152, 228, 304};
constexpr int kRowsFirst = 64;
constexpr int kRowsLast = 380;

class Simple2FreeRender : public Simple2Render {
protected:
    void SetUp() override {
        Simple2Render::SetUp();
        // The free menus' captions are drawn white, so that a row shows whether it holds an item.
        style.SetFontColor(0xFFFFFF);
        style.SetFontColorAlpha(255);
        free4 = &FreeMenu(u"Our Films", 4);
        free1 = &FreeMenu(u"More Films", 1, u"Late film");
        SetNext(*free4, *free1);
        SetPrevious(*free1, *free4);
        topFree = &TopMenu(2, "black.png", free4);
        SetTop(*free4, *topFree);
        SetTop(*free1, *topFree);
    }

    // A free menu of `items` items: buttons 2i captioned "<caption> 2i+1", buttons 2i + 1 leading to
    // chapter6.
    ILStructMenu& FreeMenu(const std::u16string& title, int items, const std::u16string& caption = u"Film") {
        std::vector<ILStructBase*> targets;
        for (int i = 0; i < items; ++i) {
            targets.insert(targets.end(), {nullptr, chapter6});
        }
        return MakeMenu(title, 2 * items, caption, targets);
    }

    // Row r's boxes on `frame` open from x 40 to 407 and from 424 to 599, the gap between bare.
    void ExpectOpenRow(ITransition& page, int frame, int r) {
        const int top = kRowTop[r];
        for (const auto& [x, y, grey] :
             {std::tuple{40, top + 30, kBox}, {407, top + 30, kBox}, {408, top + 30, kBackdrop},
              {423, top + 30, kBackdrop}, {424, top + 30, kBox}, {599, top + 30, kBox}, {600, top + 30, kBackdrop},
              {45, top - 1, kBackdrop}, {45, top, kBox}, {45, top + 59, kBox}, {45, top + 60, kBackdrop}}) {
            ExpectGrey(page, frame, x, y, grey);
        }
    }

    // Whether row r of `picture` shows an item's caption (x 136 on) and its chapter caption.
    static bool ShowsItem(const TImage& picture, int r) {
        const int top = kRowTop[r];
        const bool caption = Marks(picture, 136, top + 18, 408, top + 42, kBox) > 0;
        const bool link = Marks(picture, 424, top + 20, 600, top + 40, kBox) > 0;
        EXPECT_EQ(caption, link) << "row " << r;
        return caption;
    }

    // The lines of the rows that differ between frame `frame` of `page` and the free page of `menu`.
    int RowsAgainstFreePage(ITransition& page, int frame, ILStructMenu& menu) {
        ITransition* free = Page(TransitionKind::Free, false, &menu);
        const int differing = DifferingLines(page, frame, *free, 1, kRowsFirst, kRowsLast);
        Release(free);
        return differing;
    }

    ILStructMenu* free4 = nullptr;   // four items; top and next links
    ILStructMenu* free1 = nullptr;   // one item; top and previous links
    ILStructMenu* topFree = nullptr; // two buttons leading to free4, no links
};

// Zero to five items, NTSC and PAL: four rows of boxes always, the items in the rows from the top,
// none past the fourth.
TEST_F(Simple2FreeRender, TheFreePageHoldsFourRowsOfBoxesAndItsItems) {
    for (int items = 0; items <= 5; ++items) {
        for (const bool pal : {false, true}) {
            SCOPED_TRACE(std::to_string(items) + " items" + (pal ? " PAL" : ""));
            ILStructMenu& menu = FreeMenu(u"Films", items);
            ITransition* page = Page(TransitionKind::Free, pal, &menu);
            const int last = pal ? 750 : 900;
            for (int r = 0; r < 4; ++r) {
                ExpectOpenRow(*page, last, r);
            }
            const TImage picture = Frame(*page, last);
            for (int r = 0; r < 4; ++r) {
                EXPECT_EQ(ShowsItem(picture, r), r < items) << "row " << r;
            }
            Release(page);
        }
    }
}

// The free page's bar at its own links; it is the last frame of the move from the top menu, whose bar
// shows the top menu's links.
TEST_F(Simple2FreeRender, TheFreePageIsTheLastFrameOfTheTopToFreeTransition) {
    Override("arrow_n.png", 33, 24);
    ITransition* four = Page(TransitionKind::Free, false, free4);
    ITransition* one = Page(TransitionKind::Free, false, free1);
    ExpectGrey(*four, 900, 434 + 5, 418, Over(kBox, 255, 204));
    ExpectGrey(*one, 900, 434 + 5, 418, Over(kBox, 255, 51));
    Release(four);
    Release(one);
    ITransition* arriving = Page(TransitionKind::TopToFree, false, topFree, LinkOf(topFree->GetButton(0)));
    EXPECT_EQ(RowsAgainstFreePage(*arriving, 60, *free4), 0);
    Release(arriving);
}

TEST_F(Simple2FreeRender, TopToFreeOpensTheRowsOneAfterAnotherAndTheBarAtTheTopMenusLinks) {
    Override("arrow_n.png", 33, 24);
    ITransition* page = Page(TransitionKind::TopToFree, false, topFree, LinkOf(topFree->GetButton(0)));
    ExpectGrey(*page, 5, 300, 88, kBackdrop); // the top menu's bands close first
    ExpectGrey(*page, 5, 300, 89, 0);
    for (const auto& [y, grey] : {std::pair{97, kBackdrop}, {98, kBox}, {113, kBox}, {114, kBackdrop}}) {
        ExpectGrey(*page, 20, 45, y, grey);
    }
    ExpectGrey(*page, 20, 45, 182, kBackdrop); // row 1 opens from frame 21
    ExpectGrey(*page, 30, 45, 334, kBackdrop); // row 3 opens over 31-45
    ExpectGrey(*page, 32, 45, 334, kBox);
    ExpectGrey(*page, 45, 45, 305, kBox);
    ExpectOpenRow(*page, 46, 3);
    ExpectGrey(*page, 60, 434 + 5, 418, Over(kBox, 255, 51)); // the top menu has no next link
    Release(page);
}

// The next and the previous page: the old rows fold over 1-12, the new ones open as from the top menu;
// both change the next link's caption and arrow over 1-15 and the previous link's over 31-45.
TEST_F(Simple2FreeRender, NextAndPreviousFreeFoldTheRowsAndChangeTheArrows) {
    Override("arrow_n.png", 33, 24);
    ITransition* next = Page(TransitionKind::NextFree, false, free4, LinkOf(free4->GetNextButton()));
    ExpectGrey(*next, 6, 45, 87, kBackdrop); // folding to the middle line, 106
    ExpectGrey(*next, 6, 45, 91, kBox);
    for (const int y : {100, 106, 182, 334}) {
        ExpectGrey(*next, 13, 45, y, kBackdrop);
    }
    for (const auto& [y, grey] : {std::pair{97, kBackdrop}, {98, kBox}, {113, kBox}, {114, kBackdrop}}) {
        ExpectGrey(*next, 20, 45, y, grey);
    }
    ExpectGrey(*next, 8, 434 + 5, 418, Over(kBox, 255, 127)); // NEXT: 204 to 51
    ExpectGrey(*next, 38, 242 + 28, 418, Over(kBox, 255, 127)); // PREV: 51 to 204
    EXPECT_EQ(RowsAgainstFreePage(*next, 60, *free1), 0);
    Release(next);

    ITransition* previous = Page(TransitionKind::PreviousFree, false, free1, LinkOf(free1->GetPreviousButton()));
    ExpectGrey(*previous, 8, 434 + 5, 418, Over(kBox, 255, 127)); // NEXT: 51 to 204
    ExpectGrey(*previous, 30, 242 + 28, 418, Over(kBox, 255, 204));
    ExpectGrey(*previous, 38, 242 + 28, 418, Over(kBox, 255, 127)); // PREV: 204 to 51
    ExpectGrey(*previous, 46, 242 + 28, 418, Over(kBox, 255, 51));
    EXPECT_EQ(RowsAgainstFreePage(*previous, 60, *free4), 0);
    Release(previous);
}

// Five source items: the rows stop at four, and the fifth (numbered as the destination's first) is
// drawn nowhere; the leaving page is that of its first four items.
TEST_F(Simple2FreeRender, AFifthSourceItemIsNotShown) {
    ILStructMenu& five = FreeMenu(u"Five", 5);
    SetNext(five, *free1);
    SetTop(five, *topFree);
    ITransition* fromFive = Page(TransitionKind::NextFree, false, &five, LinkOf(five.GetNextButton()));
    ITransition* fromFour = Page(TransitionKind::NextFree, false, free4, LinkOf(free4->GetNextButton()));
    for (const int frame : {1, 8, 60}) {
        EXPECT_EQ(DifferingLines(*fromFive, frame, *fromFour, frame, kRowsFirst, 480), 0) << "frame " << frame;
    }
    Release(fromFive);
    Release(fromFour);
}

// Without a destination, or with one without items, the four rows of boxes still open, empty.
TEST_F(Simple2FreeRender, MissingOrEmptyDestinationsOpenEmptyRows) {
    ILStructMenu& empty = FreeMenu(u"Nothing", 0);
    SetNext(*free1, empty);
    ILStructMenu& chapters = MakeMenu(u"Film chapters", 3, u"Scene");
    const struct {
        const GUID* kind;
        ILStructMenu* source;
        ILStructLinkInfo* link;
    } cases[] = {{&TransitionKind::TopToFree, topFree, nullptr},
                 {&TransitionKind::NextFree, free4, nullptr},
                 {&TransitionKind::NextFree, free1, LinkOf(free1->GetNextButton())},
                 {&TransitionKind::ChapterToFree, &chapters, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link != nullptr ? "empty destination" : "no destination");
        ITransition* page = Page(*c.kind, false, c.source, c.link);
        for (int r = 0; r < 4; ++r) {
            ExpectOpenRow(*page, 60, r);
        }
        const TImage picture = Frame(*page, 60);
        for (int r = 0; r < 4; ++r) {
            EXPECT_FALSE(ShowsItem(picture, r));
        }
        Release(page);
    }
}

// From a chapter menu up to its free menu: the cells fold over 1-15, the rows open from frame 16; the
// bar's PREV and NEXT change over 31-45.
TEST_F(Simple2FreeRender, ChapterToFreeFoldsTheCellsAndOpensTheRows) {
    Override("arrow_n.png", 33, 24);
    ILStructMenu& chapters = MakeMenu(u"Film chapters", 3, u"Scene");
    SetTop(chapters, *free4);
    ITransition* page = Page(TransitionKind::ChapterToFree, false, &chapters, LinkOf(chapters.GetTopButton()));
    ExpectGrey(*page, 8, 45, 144, kBox); // the cells fold to their middle line
    for (const int y : {100, 106, 144}) {
        ExpectGrey(*page, 16, 45, y, kBackdrop);
    }
    ExpectOpenRow(*page, 30, 0);
    ExpectGrey(*page, 30, 45, 153, kBackdrop); // row 1 opens over 21-35 from its middle line
    ExpectGrey(*page, 15, 434 + 5, 418, Over(kBox, 255, 51));
    ExpectGrey(*page, 38, 434 + 5, 418, Over(kBox, 255, 127)); // NEXT: 51 to 204
    EXPECT_EQ(RowsAgainstFreePage(*page, 60, *free4), 0);
    Release(page);
}

// From a free menu into an item's chapters: the rows fold over 1-12, the cells open from frame 16.
TEST_F(Simple2FreeRender, FreeToChapterFoldsTheRowsAndOpensTheCells) {
    ITransition* page = Page(TransitionKind::FreeToChapter, false, free4, LinkOf(free4->GetButton(1)));
    for (const int y : {100, 106, 144}) {
        ExpectGrey(*page, 13, 45, y, kBackdrop);
    }
    for (const auto& [y, grey] : {std::pair{75, kBackdrop}, {76, kBox}, {211, kBox}, {212, kBackdrop}}) {
        ExpectGrey(*page, 25, 45, y, grey);
    }
    ITransition* chapter = Page(TransitionKind::Chapter, false, chapter6);
    EXPECT_EQ(DifferingLines(*page, 60, *chapter, 1, kRowsFirst, kRowsLast), 0);
    Release(chapter);
    Release(page);
}

// From a free menu back to the top: frame 1 shows the free page's rows and bar, frame 60 is the top
// page.
TEST_F(Simple2FreeRender, FreeToTopLeavesTheFreePageForTheTopPage) {
    Override("text_box.png", 272, 30);
    ITransition* page = Page(TransitionKind::FreeToTop, false, free4, LinkOf(free4->GetTopButton()));
    for (int r = 0; r < 4; ++r) {
        ExpectOpenRow(*page, 1, r);
    }
    ExpectGrey(*page, 1, 45, 400, kBox); // the bar
    ExpectGrey(*page, 13, 45, 106, kBackdrop);
    ITransition* top = Page(TransitionKind::Top, false, topFree);
    EXPECT_EQ(DifferingLines(*page, 60, *top, 60, 0, 480), 0);
    Release(top);
    Release(page);
}

// Every frame stands on its own: a frame drawn after an earlier one is the frame drawn before it.
TEST_F(Simple2FreeRender, FramesComeOutTheSameInAnyOrder) {
    ILStructMenu& chapters = MakeMenu(u"Film chapters", 3, u"Scene");
    SetTop(chapters, *free4);
    const struct {
        const GUID* kind;
        ILStructMenu* source;
        ILStructLinkInfo* link;
    } cases[] = {{&TransitionKind::Free, free4, nullptr},
                 {&TransitionKind::TopToFree, topFree, LinkOf(topFree->GetButton(0))},
                 {&TransitionKind::NextFree, free4, LinkOf(free4->GetNextButton())},
                 {&TransitionKind::PreviousFree, free1, LinkOf(free1->GetPreviousButton())},
                 {&TransitionKind::ChapterToFree, &chapters, LinkOf(chapters.GetTopButton())},
                 {&TransitionKind::FreeToChapter, free4, LinkOf(free4->GetButton(1))},
                 {&TransitionKind::FreeToTop, free4, LinkOf(free4->GetTopButton())}};
    for (const auto& c : cases) {
        ITransition* page = Page(*c.kind, false, c.source, c.link);
        const TImage first = Frame(*page, 40);
        Frame(*page, 8);
        const TImage again = Frame(*page, 40);
        int differing = 0;
        for (int y = 0; y < 480; ++y) {
            differing += std::memcmp(first.GetLine(y), again.GetLine(y), 3 * 640) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "kind " << (&c - cases);
        Release(page);
    }
}

} // namespace
} // namespace Velmora::Testing
