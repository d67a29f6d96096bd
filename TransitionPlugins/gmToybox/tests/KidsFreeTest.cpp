// The kids free pages rendered by the copied plug-in over white: black arrows, a half-clear black small
// button (one layer shows grey 128, two 64) and items whose movies are a grey still, so a row shows
// where its small button stands and an arrow's grey is 255 less its opacity.
#include "KidsPages.h"

#include "CelebrateTestSupport.h"

#include "TransitionInterface/TransitionKind.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// The small button's corner on row r, and the arrows' middles.
constexpr Spot Button(int row, int grey) {
    return {416, 170 + 81 * row, grey};
}
constexpr int kOneLayer = 128;
constexpr int kTopX = 380;
constexpr int kPreviousX = 500;
constexpr int kNextX = 580;
constexpr int kArrowY = 420;

int ArrowGrey(bool linked) {
    return 255 - Kids::KidsBase::ArrowAlpha(linked);
}

class KidsFreeRender : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        for (const char* arrow : {"arrow_t.png", "arrow_p.png", "arrow_n.png"}) {
            Override(arrow, 56, 56, 0xFF000000);
        }
        Override("small_button.png", 194, 50, 0x80000000);
        Override("line_72.png", 8, 8, 0xFF000000);
        WriteOneColourPng(folder / "grey.png", 160, 120, 0xFF808080);
        manager->MakeStillList();
        stills = manager->GetStillList(manager->GetStillListCount() - 1);
        stills->MakeStructStill(MakePicture((folder / "grey.png").u16string().c_str()));
        chapters = &MakeMenu(u"", 2, u"Chapter");
    }

    // A free menu of `items` items, each leading to the grey still and to the chapter menu.
    ILStructMenu& FreeMenu(int items) {
        std::vector<ILStructBase*> targets;
        for (int i = 0; i < items; ++i) {
            targets.push_back(stills);
            targets.push_back(chapters);
        }
        return MakeMenu(u"", 2 * items, u"Film", targets);
    }

    // A page of `kind` over `source` and `link` with the spots of each frame, then released.
    void Check(const GUID& kind, ILStructMenu* source, ILStructLinkInfo* link,
               const std::vector<std::pair<int, std::vector<Spot>>>& frames, bool pal = false) {
        ITransition* page = Page(kind, pal, source, link);
        ASSERT_NE(page, nullptr);
        for (const auto& [frame, spots] : frames) {
            ExpectSpots(*page, frame, spots, 2);
        }
        page->Release();
    }

    std::vector<uint8_t> Frame(ITransition& page, int frame) {
        TImage* picture = page.RenderFrameMode0(frame, 640, 480);
        return picture != nullptr ? std::vector<uint8_t>(picture->GetBits(), picture->GetBits() + picture->GetSize())
                                  : std::vector<uint8_t>();
    }

    ILStructStillList* stills = nullptr;
    ILStructMenu* chapters = nullptr;
};

// One item beside a next link: its movie solid grey at its middle and feathered to the white ground at
// its corner, its small button at (416, 170), no second row; NTSC and PAL alike.
TEST_F(KidsFreeRender, TheFreePageShowsItsRowAndTheArrowsOfItsLinks) {
    ILStructMenu& menu = FreeMenu(1);
    ILStructMenu& more = FreeMenu(1);
    SetNext(menu, more);
    const std::vector<Spot> spots = {
        {96, 186, 128},  Button(0, kOneLayer), {415, 170, 255}, {416, 169, 255}, Button(1, 255),
        {96, 186 + 81, 255}, {kTopX, kArrowY, ArrowGrey(false)}, {kPreviousX, kArrowY, ArrowGrey(false)},
        {kNextX, kArrowY, 0}};
    Check(TransitionKind::Free, &menu, nullptr, {{1, spots}, {900, spots}});
    Check(TransitionKind::Free, &menu, nullptr, {{750, spots}}, true);
    // The movie's corners, 32 pixels of the still feathered out: near the white ground.
    ITransition* page = Page(TransitionKind::Free, false, &menu);
    EXPECT_GE(Grey(PixelAt(*page, 1, 49, 151)), 240);
    EXPECT_GE(Grey(PixelAt(*page, 1, 142, 220)), 240);
    EXPECT_LT(Grey(PixelAt(*page, 1, 60, 186)), 200) << "the movie's left edge, fading in";
    page->Release();
    ITransition* ntsc = Page(TransitionKind::Free, false, &menu);
    ITransition* pal = Page(TransitionKind::Free, true, &menu);
    EXPECT_EQ(Frame(*pal, 2), Frame(*ntsc, 2)) << "the PAL page draws the NTSC one's frames";
    ntsc->Release();
    pal->Release();
}

// Zero to four items under every state of the three links: a row a item to three (a fourth item is
// left out rather than laid over the first) and each arrow solid with its link, at 76 without.
TEST_F(KidsFreeRender, RowsFollowTheItemsToThreeAndArrowsTheLinks) {
    ILStructMenu& target = FreeMenu(1);
    for (int links = 0; links < 8; ++links) {
        const int items = links % 5;
        SCOPED_TRACE(std::to_string(items) + " items, links " + std::to_string(links));
        ILStructMenu& menu = FreeMenu(items);
        SetLinks(menu, target, links);
        Check(TransitionKind::Free, &menu, nullptr,
              {{1,
                {Button(0, items >= 1 ? kOneLayer : 255), Button(1, items >= 2 ? kOneLayer : 255),
                 Button(2, items >= 3 ? kOneLayer : 255), {kTopX, kArrowY, ArrowGrey(links & 1)},
                 {kPreviousX, kArrowY, ArrowGrey(links & 2)}, {kNextX, kArrowY, ArrowGrey(links & 4)}}}});
    }
}

// A small button picture cut short draws nothing; the rest of the page renders.
TEST_F(KidsFreeRender, ACutSmallButtonPictureDrawsNothing) {
    WriteOneColourPng(folder / "small_button.png", 194, 50, 0xFF000000, false, 60);
    ILStructMenu& menu = FreeMenu(1);
    Check(TransitionKind::Free, &menu, nullptr, {{1, {Button(0, 255), {96, 186, 128}, {kNextX, kArrowY, 179}}}});
}

// Paging from three items to one: the rows gone over 21-26, item 4 flying in to rest on row 0 from
// frame 52, the next arrow falling from 255 to 76 over 1-15; the previous page draws the same frames.
TEST_F(KidsFreeRender, PagingLeavesTheRowsThenBringsTheDestinationsIn) {
    ILStructMenu& first = FreeMenu(3);
    ILStructMenu& last = FreeMenu(1);
    SetNext(first, last);
    SetPrevious(last, first);
    ILStructLinkInfo* forward = LinkOf(first.GetNextButton());
    ASSERT_NE(forward, nullptr);
    const std::vector<Spot> empty = {Button(0, 255), Button(1, 255), Button(2, 255), {96, 186, 255}};
    Check(TransitionKind::NextFree, &first, forward,
          {{1, {Button(0, kOneLayer), Button(2, kOneLayer), {kNextX, kArrowY, 0}, {kPreviousX, kArrowY, 179}}},
           {8, {{kNextX, kArrowY, 255 - 165}}},
           {21, empty},
           {26, empty},
           // Item 4 halfway up on frame 29 (184 below its place), the half-clear button at 102:
           // 255 - 102 * 128 / 255.
           {29, {{420, 170 + 184 + 6, 204}, {420, 170 + 184 - 4, 255}, Button(0, 255)}},
           {52, {Button(0, kOneLayer), {416, 169, 255}, Button(1, 255), {kNextX, kArrowY, 179},
                 {kPreviousX, kArrowY, 255 - (76 + 179 * 36 / 44)}}},
           {60, {{kPreviousX, kArrowY, 0}}}});
    ITransition* next = Page(TransitionKind::NextFree, false, &first, forward);
    ITransition* previous = Page(TransitionKind::PreviousFree, false, &first, forward);
    for (int frame : {8, 30, 52}) {
        EXPECT_EQ(Frame(*previous, frame), Frame(*next, frame)) << "frame " << frame;
    }
    next->Release();
    previous->Release();
}

// Into an item's chapters: the row solid over 1-5, at 127 on 13, gone by 25; the chapter page's
// arrows arriving. Without a destination only the free page leaves.
TEST_F(KidsFreeRender, FreeToChapterFadesTheRowsAndBringsTheChapterArrows) {
    ILStructMenu& menu = FreeMenu(1);
    ILStructMenu& more = FreeMenu(1);
    SetNext(menu, more);
    SetTop(*chapters, menu);
    ILStructLinkInfo* link = LinkOf(menu.GetButton(1));
    ASSERT_NE(link, nullptr);
    // The half-clear button at 127 over white.
    const int faded = 255 - 127 * 128 / 255;
    Check(TransitionKind::FreeToChapter, &menu, link,
          {{1, {Button(0, kOneLayer), {kNextX, kArrowY, 0}}},
           {5, {Button(0, kOneLayer)}},
           {13, {Button(0, faded)}},
           {21, {Button(0, 255), {kNextX, kArrowY, 255}}},
           {25, {Button(0, 255)}},
           {120, {{kTopX, kArrowY, 0}, {kNextX, kArrowY, ArrowGrey(false)}}}});
    Check(TransitionKind::FreeToChapter, &menu, nullptr, {{120, {{kTopX, kArrowY, 255}, {kNextX, kArrowY, 255}}}});
}

// Back to the top menu: the row leaves and the line fades in over 26-55; without a destination only the
// free page leaves.
TEST_F(KidsFreeRender, FreeToTopLeavesTheRowsAndBringsTheLine) {
    ILStructMenu& menu = FreeMenu(2);
    ILStructMenu& top = MakeMenu(u"", 4, u"Play", {&menu});
    SetTop(menu, top);
    ILStructLinkInfo* link = LinkOf(menu.GetTopButton());
    ASSERT_NE(link, nullptr);
    Check(TransitionKind::FreeToTop, &menu, link,
          {{1, {Button(1, kOneLayer), {2, 2, 255}}}, {25, {Button(1, 255), {2, 2, 255}}}, {56, {{2, 2, 0}}}});
    Check(TransitionKind::FreeToTop, &menu, nullptr, {{1, {Button(1, kOneLayer)}}, {90, {{2, 2, 255}}}});
}

// From the top menu into a free menu: its next arrow arrives over 41-60; paging without a destination
// leaves the rows and the arrows and brings nothing.
TEST_F(KidsFreeRender, TopToFreeBringsTheArrowsAndPagingAloneOnlyLeaves) {
    ILStructMenu& menu = FreeMenu(1);
    ILStructMenu& more = FreeMenu(1);
    SetNext(menu, more);
    ILStructMenu& top = MakeMenu(u"", 4, u"Play", {&menu});
    SetTop(menu, top);
    Check(TransitionKind::TopToFree, &top, LinkOf(top.GetButton(0)),
          {{50, {{kNextX, kArrowY, 255 - 120}}}, {60, {{kNextX, kArrowY, 0}, Button(0, kOneLayer)}}});
    Check(TransitionKind::PreviousFree, &menu, nullptr,
          {{5, {Button(0, kOneLayer)}}, {52, {Button(0, 255), {kTopX, kArrowY, 255}, {kNextX, kArrowY, 255}}}});
}

using KidsFreeSprites = MenuTest;

// Paging from three items to one, in the test's own process: the sprites in the order of the scene
// (the ground, the title's places, each item's four sprites, the arrows) and item 4's movie flying up
// from 400 below at 102 to rest at 255.
TEST_F(KidsFreeSprites, PagingAddsTheRowsInOrderAndFliesItem4In) {
    ILStructMenu& first = MakeMenu(u"", 6, u"Film");
    ILStructMenu& last = MakeMenu(u"", 2, u"Film");
    SetNext(first, last);
    Kids::KidsNextFree page;
    page.SetMenus(&first, LinkOf(first.GetNextButton()));
    page.RenderFrameMode0(27, 64, 48);
    MdStage& stage = page.GetStage();
    std::vector<std::string> casts;
    for (int i = 0; i < stage.GetSpriteCount(); ++i) {
        const std::string& cast = stage.GetSprite(i).GetCastName();
        if (cast.rfind("title_", 0) != 0) {
            casts.push_back(cast);
        }
    }
    std::vector<std::string> expected = {"white"};
    for (int n : {1, 2, 3, 4}) {
        const std::string number = std::to_string(n);
        expected.insert(expected.end(),
                        {"folder_" + number, "folder_movie_" + number, "small_button", "go_chapter_" + number});
    }
    expected.insert(expected.end(), {"arrow_t", "arrow_p", "arrow_n"});
    EXPECT_EQ(casts, expected);
    struct Case {
        int frame;
        MdRect rect;
        int alpha;
    } const cases[] = {{27, {48, 550, 144, 622}, 102}, {51, {48, 150, 144, 222}, 229}, {52, {48, 150, 144, 222}, 255},
                       {60, {48, 150, 144, 222}, 255}};
    for (const Case& c : cases) {
        page.RenderFrameMode0(c.frame, 64, 48);
        for (int i = 0; i < stage.GetSpriteCount(); ++i) {
            const MdSprite& sprite = stage.GetSprite(i);
            if (sprite.GetCastName() == "folder_movie_4") {
                EXPECT_EQ(sprite.GetRect(), c.rect) << "frame " << c.frame;
                EXPECT_EQ(sprite.GetAlpha(), c.alpha) << "frame " << c.frame;
            }
        }
    }
}

} // namespace
} // namespace Velmora::Testing
