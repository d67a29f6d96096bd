// The free page, the moves into and out of a free menu and its paging, rendered by the copied plug-in
// over one-colour pictures: a white picture drawn at a sprite's alpha over the black stage shows that
// alpha as its grey, where the sprite stands.
#include "CelebrateTestSupport.h"

#include "CelebratePages.h"

#include "TransitionInterface/TransitionKind.h"

#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

class CelebrateFreeRender : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        Override("diamond.01.png", 1, 1, 0);
        Override("diamond_pal.01.png", 1, 1, 0);
        chapter = &MakeMenu(u"Chapters", 6, u"Scene");
        // Folder menus: each item is a caption button and a button to its chapters.
        free3 = &MakeMenu(u"Our Films", 6, u"Film", {nullptr, chapter, nullptr, chapter, nullptr, chapter});
        free2 = &MakeMenu(u"More Films", 4, u"Film", {nullptr, chapter, nullptr, chapter});
        top = &MakeMenu(u"Our Summer", 4, u"Item", {free3, free3, free3, free3});
        SetNext(*free3, *free2);
        SetPrevious(*free2, *free3);
        SetTop(*free3, *top);
        SetTop(*free2, *top);
        SetTop(*chapter, *free3);
    }

    // A page of `kind` over `source` and `link`, every picture in `white` made white; checks the spots
    // of each frame, then releases it.
    void Check(const GUID& kind, bool pal, ILStructMenu* source, ILStructLinkInfo* link,
               const std::vector<std::string>& white,
               const std::vector<std::pair<int, std::vector<Spot>>>& frames) {
        for (const std::string& name : white) {
            if (name == "line_b.png") {
                Override(name, 440, 34);
            } else if (name == "small_button.png") {
                Override(name, 160, 18);
            } else if (name == "tn_box.png") {
                Override(name, 100, 78);
            } else if (name == "shadow.png") {
                Override(name, 104, 80);
            } else {
                Override(name, 40, 28);
            }
        }
        ITransition* page = Page(kind, pal, source, link);
        ASSERT_NE(page, nullptr);
        for (const auto& [frame, spots] : frames) {
            ExpectSpots(*page, frame, spots);
        }
        page->Release();
        for (const std::string& name : white) {
            Override(name, 1, 1, 0);
        }
    }

    ILStructMenu* chapter = nullptr;
    ILStructMenu* free3 = nullptr; // three items, next and top links
    ILStructMenu* free2 = nullptr; // two items, previous and top links
    ILStructMenu* top = nullptr;
};

// Row 0's frame, shadow and small button where the layout puts them; two items leave the third row
// empty; the band reaches down to y 375.
TEST_F(CelebrateFreeRender, TheFreePageLaysOutItsRowsAndBand) {
    Check(TransitionKind::Free, false, free2, nullptr, {"tn_box.png", "shadow.png", "small_button.png"},
          {{1,
            {{74, 117, 153},
             {73, 117, 0},
             {74, 116, 0},
             {153, 182, 102},
             {154, 182, 0},
             {153, 183, 0},
             {395, 177, 153},
             {394, 177, 0},
             {395, 176, 0},
             {75, 118 + 85, 153},
             {75, 118 + 170, 0}}}});
    Check(TransitionKind::Free, true, free2, nullptr, {"line_b.png"},
          {{750, {{300, 108, 51}, {300, 107, 0}, {300, 375, 51}, {300, 376, 0}, {300, 388, 51}}}});
}

// One to four items under every combination of the three links: the rows present (a fourth item lies
// on row 0, over the first) and each arrow at 153 with its link, 76 without.
TEST_F(CelebrateFreeRender, RowsAndArrowsFollowTheItemsAndLinks) {
    Override("tn_box.png", 100, 78);
    Override("arrow_t.png", 40, 28);
    Override("arrow_n.png", 40, 28);
    ILStructMenu& target = MakeMenu(u"Elsewhere", 2, u"Film");
    for (int items = 1; items <= 4; ++items) {
        for (int links = 0; links < 8; ++links) {
            SCOPED_TRACE(std::to_string(items) + " items, links " + std::to_string(links));
            ILStructMenu& menu = MakeMenu(u"Films", 2 * items, u"Film");
            SetLinks(menu, target, links);
            ITransition* page = Page(TransitionKind::Free, (links & 1) != 0, &menu);
            // White at 153 over white at 153 shows 214.
            const int row0 = items == 4 ? 214 : 153;
            ExpectSpots(*page, 1,
                        {{75, 118, row0},
                         {75, 118 + 85, items >= 2 ? 153 : 0},
                         {75, 118 + 170, items >= 3 ? 153 : 0},
                         {100, 410, links & 1 ? 153 : 76},
                         {220, 410, links & 2 ? 153 : 76},
                         {280, 410, links & 4 ? 153 : 76}});
            page->Release();
        }
    }
}

// The next free page: the rows leave, pictures after captions, and the destination's arrive; the next
// arrow changes first, on the NTSC frames in PAL too.
TEST_F(CelebrateFreeRender, NextFreeMovesTheRowsAndChangesTheNextArrowFirst) {
    ILStructLinkInfo* next = LinkOf(free3->GetNextButton());
    // Frame 15: row 1's shadow at x -114 (78 - 114 to 153 - 114) at 29; frame 40: the destination's
    // row 0 at x -76, its shadow at 53.
    Check(TransitionKind::NextFree, false, free3, next, {"shadow.png"},
          {{15, {{39, 230, 29}, {40, 230, 0}}},
           {40, {{2, 150, 53}, {1, 150, 0}, {77, 150, 53}, {78, 150, 0}}}});
    Check(TransitionKind::NextFree, false, free3, next, {"tn_box.png"},
          {{15, {{35, 230, 43}, {36, 230, 0}}}, {40, {{73, 130, 80}, {74, 130, 0}}}});
    Check(TransitionKind::NextFree, false, free3, next, {"line_b.png"},
          {{15, {{300, 300, 13}}}, {25, {{300, 300, 0}}}, {40, {{300, 300, 26}}}, {60, {{300, 300, 51}}}});
    for (bool pal : {false, true}) {
        Check(TransitionKind::NextFree, pal, free3, next, {"arrow_n.png"},
              {{8, {{280, 410, 114}, {220, 410, 76}}},
               {33, {{220, 410, 114}}},
               {pal ? 50 : 60, {{280, 410, 76}, {220, 410, 153}}}});
    }
}

// The previous free page changes the previous arrow first and the next arrow later.
TEST_F(CelebrateFreeRender, PreviousFreeChangesThePreviousArrowFirst) {
    ILStructLinkInfo* previous = LinkOf(free2->GetPreviousButton());
    for (bool pal : {false, true}) {
        Check(TransitionKind::PreviousFree, pal, free2, previous, {"arrow_n.png"},
              {{8, {{220, 410, 114}, {280, 410, 76}}},
               {33, {{280, 410, 114}}},
               {pal ? 50 : 60, {{220, 410, 76}, {280, 410, 153}}}});
    }
    Check(TransitionKind::PreviousFree, false, free2, previous, {"shadow.png"}, {{15, {{39, 230, 29}}}});
}

// The PAL previous page gives the page left the narrow captions and the page entered the wide ones,
// the reverse of its NTSC twin and of the next pages.
TEST_F(CelebrateFreeRender, PreviousFreePalSwapsTheCaptionWidths) {
    struct Case {
        bool previous;
        bool pal;
        int leaving;
        int entering;
    } const cases[] = {
        {false, false, 364, 300}, {false, true, 364, 300}, {true, false, 364, 300}, {true, true, 300, 364}};
    for (const Case& c : cases) {
        std::unique_ptr<Celebrate::CelebrateBase> page;
        if (c.previous) {
            page = c.pal ? std::unique_ptr<Celebrate::CelebrateBase>(new Celebrate::CelebratePreviousFreePal)
                         : std::unique_ptr<Celebrate::CelebrateBase>(new Celebrate::CelebratePreviousFree);
        } else {
            page = c.pal ? std::unique_ptr<Celebrate::CelebrateBase>(new Celebrate::CelebrateNextFreePal)
                         : std::unique_ptr<Celebrate::CelebrateBase>(new Celebrate::CelebrateNextFree);
        }
        page->SetMenus(free3, LinkOf(free3->GetNextButton()));
        page->RenderFrameMode0(1, 64, 48);
        MdStage& stage = page->GetStage();
        int found = 0;
        for (int i = 0; i < stage.GetSpriteCount(); ++i) {
            const MdSprite& sprite = stage.GetSprite(i);
            if (sprite.GetCastName() == "folder_1") {
                EXPECT_EQ(sprite.GetWidth(), c.leaving);
                ++found;
            } else if (sprite.GetCastName() == "folder_4") {
                EXPECT_EQ(sprite.GetWidth(), c.entering);
                ++found;
            }
        }
        EXPECT_EQ(found, 2) << "previous " << c.previous << " PAL " << c.pal;
    }
}

// From a chapter menu into a free menu: the chapter page has left by frame 27, the rows arrive from
// frame 30 (row 0 at x -34 on frame 45); the PAL band arrives from frame 20.
TEST_F(CelebrateFreeRender, ChapterToFreeLeavesThenBringsTheRows) {
    ILStructLinkInfo* link = LinkOf(chapter->GetTopButton());
    Check(TransitionKind::ChapterToFree, false, chapter, link, {"tn_box.png", "shadow.png", "line_b.png"},
          {{27, {{100, 150, 0}, {300, 200, 0}}}});
    Check(TransitionKind::ChapterToFree, false, chapter, link, {"tn_box.png"},
          {{45, {{40, 130, 120}, {39, 130, 0}, {115, 130, 120}, {116, 130, 0}}}, {60, {{74, 117, 153}}}});
    Check(TransitionKind::ChapterToFree, true, chapter, link, {"line_b.png"},
          {{22, {{300, 200, 4}}}, {50, {{300, 200, 51}}}});
}

// From a free menu into an item's chapters: row 0 halfway out on frame 8, the band at 32; the chapter
// items at rest on the last frame.
TEST_F(CelebrateFreeRender, FreeToChapterLeavesTheRowsThenBringsTheChapters) {
    ILStructLinkInfo* link = LinkOf(free3->GetButton(1));
    Check(TransitionKind::FreeToChapter, false, free3, link, {"tn_box.png"},
          {{8, {{69, 130, 76}, {70, 130, 0}}}, {60, {{78, 118, 153}, {464, 258, 153}}}});
    Check(TransitionKind::FreeToChapter, false, free3, link, {"line_b.png"}, {{8, {{300, 300, 32}}}});
    Check(TransitionKind::FreeToChapter, true, free3, link, {"tn_box.png"},
          {{50, {{78, 118, 153}, {464, 258, 153}}}});
}

// From the top menu into a free menu: the top arrow reaches 153 only on the last frame.
TEST_F(CelebrateFreeRender, TopToFreeBringsTheRowsAndTheTopArrowLast) {
    ILStructLinkInfo* link = LinkOf(top->GetButton(0));
    Check(TransitionKind::TopToFree, false, top, link, {"arrow_t.png"},
          {{59, {{100, 410, 145}, {79, 410, 145}, {78, 410, 0}}}, {60, {{100, 410, 153}}}});
    Check(TransitionKind::TopToFree, true, top, link, {"tn_box.png", "small_button.png"},
          {{50, {{74, 117, 153}, {74, 117 + 170, 153}, {395, 177 + 85, 153}}}});
}

// From a free menu back to the top: the rows leave and the top items arrive.
TEST_F(CelebrateFreeRender, FreeToTopLeavesTheRowsAndBringsTheTopItems) {
    ILStructLinkInfo* link = LinkOf(free3->GetTopButton());
    Check(TransitionKind::FreeToTop, false, free3, link, {"tn_box.png"},
          {{1, {{74, 117 + 170, 153}}}, {40, {{74, 117, 0}}}});
    Check(TransitionKind::FreeToTop, false, free3, link, {"line_b.png"}, {{120, {{430, 282 + 40 * 3, 51}}}});
}

// A destination with no items brings its band and arrows only; one not attached brings nothing: the
// page leaves and its arrows dim.
TEST_F(CelebrateFreeRender, EmptyOrMissingDestinationsBringBandAndArrowsOnly) {
    ILStructMenu& empty = MakeMenu(u"Nothing", 0, u"");
    ILStructMenu& lonely = MakeMenu(u"Films", 6, u"Film");
    SetNext(lonely, empty);
    SetTop(lonely, *top);
    struct Case {
        const GUID* kind;
        ILStructMenu* source;
        ILStructLinkInfo* link;
        int band;  // the band's grey at (300, 300) on the last frame
        int bar;   // the bottom bar's at (300, 420)
        int arrow; // the next arrow's
    } const cases[] = {
        {&TransitionKind::NextFree, &lonely, LinkOf(lonely.GetNextButton()), 51, 51, 76},
        {&TransitionKind::NextFree, &lonely, nullptr, 0, 51, 76},
        {&TransitionKind::TopToFree, top, nullptr, 0, 0, 0},
        {&TransitionKind::FreeToChapter, &lonely, nullptr, 0, 51, 76},
    };
    for (const Case& c : cases) {
        Check(*c.kind, false, c.source, c.link, {"tn_box.png", "arrow_n.png"},
              {{60, {{75, 118, 0}, {280, 410, c.arrow}}}});
        Check(*c.kind, false, c.source, c.link, {"line_b.png"},
              {{60, {{300, 300, c.band}, {300, 420, c.bar}}}});
    }
}

} // namespace
} // namespace Velmora::Testing
