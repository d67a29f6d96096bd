// The kids plug-in as the effect loader sees it (its record and class table) and its top page rendered
// by a copy of the built library beside which the tests put one-colour pictures; the page base's
// builders over menus of the real disc structure.
#include "KidsClassTable.h"
#include "KidsPages.h"

#include "CelebrateTestSupport.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionInterface/TransitionKind.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmora::Testing {
namespace {

// Only the side effect of this initializer matters. It runs while statics are set up, before a
// test body starts, so fontconfig finds the test's own configuration when it first loads. The 1
// replaces a value already in the environment, which keeps letter shapes independent of the
// machine's fonts.
[[maybe_unused]] const bool g_pinned = [] {
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    return true;
}();

using KidsRecord = CelebrateCopy;

TEST_F(KidsRecord, TheRecordNamesTheKidsMenuThemeFromSize408) {
    TransitionInfo record{};
    // The fill pattern makes writes visible: an int that nobody touched still reads 0x5A5A5A5A, so
    // the test can tell a field left alone from one set to zero.
    std::memset(&record, 0x5A, sizeof record);
    // One byte short of the accepted size. The caller states the record's size before the call,
    // and a smaller record must come back with its other fields unchanged.
    record.size = TransitionInfo::RECORD_SIZE - 1;
    info(&record);
    EXPECT_EQ(record.category, 0x5A5A5A5A) << "a record of 407 bytes is left alone";
    record.size = TransitionInfo::RECORD_SIZE;
    info(&record);
    EXPECT_EQ(record.category, 2);
    EXPECT_STREQ(record.name, "Kids");
    // "Kids" takes indexes 0 to 3 and its terminator index 4, so index 5 is the first byte that
    // must keep the fill pattern. A copy that padded the whole name field would fail here.
    EXPECT_EQ(record.name[5], 0x5A) << "the rest of the name as it was";
    EXPECT_EQ(LGuid(record.pluginId).GetGuidString(), u"{47E221EA-4CDE-4941-AEC7-E165A3E78066}");
}

TEST_F(KidsRecord, EveryKindHasItsPageInBothSystems) {
    // Each entry gives a kind with its NTSC and PAL length in frames. Where the two differ they
    // last equally long at nominal rates: 450 / 30 and 375 / 25 are both 15 seconds. Transitions
    // use the same frame count in both systems.
    ExpectPageKinds({{&TransitionKind::Attack, 450, 375, 1}, {&TransitionKind::Top, 900, 750, 1},
                     {&TransitionKind::Chapter, 900, 750, 1}, {&TransitionKind::TopToChapter, 120, 120, 1},
                     {&TransitionKind::TopToFree, 60, 60, 1}, {&TransitionKind::ChapterToTop, 90, 90, 1},
                     {&TransitionKind::ChapterToFree, 60, 60, 1}, {&TransitionKind::PlayChapter, 120, 120, 1},
                     {&TransitionKind::NextChapter, 90, 90, 1}, {&TransitionKind::PreviousChapter, 90, 90, 1},
                     {&TransitionKind::Free, 900, 750, 1}, {&TransitionKind::FreeToChapter, 120, 120, 1},
                     {&TransitionKind::FreeToTop, 90, 90, 1}, {&TransitionKind::NextFree, 60, 60, 1},
                     {&TransitionKind::PreviousFree, 60, 60, 1}},
                    true);
    const TransitionPluginDefinition& definition = Kids::KidsDefinition();
    // This has to stop the test on a mismatch, because the loop below indexes the 19 expected
    // values and the later checks read rows 11 and 18 directly. The count is four kinds with a row
    // per system plus eleven kinds with one shared row: 4 * 2 + 11 = 19.
    ASSERT_EQ(definition.rowCount, 19u);
    // NTSC rows, their PAL twins and the rows of both systems, in table order.
    const int systems[] = {1, 2, 1, 2, 3, 1, 2, 3, 3, 3, 3, 1, 2, 3, 3, 3, 3, 3, 3};
    for (size_t i = 0; i < definition.rowCount; ++i) {
        // Packs the two flags into one number: 1 is NTSC only, 2 is PAL only and 3 is both.
        EXPECT_EQ(definition.rows[i].ntsc + 2 * definition.rows[i].pal, systems[i]) << "row " << i;
    }
    // Row 11 is the NTSC half of the last split pair. Together with the final row it pins the
    // order of the table, which the flags alone would not.
    EXPECT_TRUE(TransitionKind::SameGuid(definition.rows[11].kind, TransitionKind::Free));
    EXPECT_TRUE(TransitionKind::SameGuid(definition.rows[18].kind, TransitionKind::FreeToChapter));
}

// The top page beside one-colour pictures: a clear line, a grey still as the background.
class KidsTopRender : public CelebrateCopy {
protected:
    void SetUp() override {
        CelebrateCopy::SetUp();
        // Colour 0 has zero alpha, so this stage-sized line covers nothing and the pixel probes
        // see the balls and the ground. Tests that look at the line override the same name with an
        // opaque picture.
        Override("line_72.png", 640, 480, 0);
        WriteOneColourPng(folder / "bg.png", 64, 48, 0xFF808080);
    }
    ILStructMenu& StillMenu(const std::u16string& title) {
        ILStructMenu& menu = AddMenu(MakePicture((folder / "bg.png").u16string().c_str()));
        menu.GetTitle()->SetText(LString(title));
        AddButtons(menu, 2);
        return menu;
    }
    // Copies the pixels out, so a result stays as it was when the page renders again. A failed
    // render gives an empty vector, and two of those compare equal, so a caller must check that
    // the first one is not empty before comparing.
    std::vector<uint8_t> Frame(ITransition& page, int frame) {
        TImage* picture = page.RenderFrameMode0(frame, 640, 480);
        return picture != nullptr ? std::vector<uint8_t>(picture->GetBits(), picture->GetBits() + picture->GetSize())
                                  : std::vector<uint8_t>();
    }
};

// Takes one byte from a packed pixel as PixelAt returns it: shift 0 is blue, 8 is green and 16 is
// red.
int Channel(uint32_t bgr, int shift) {
    return static_cast<int>((bgr >> shift) & 0xFF);
}

// The movie ball's centre: the grey 128 tinted 48/256 toward the movie colour, lit with shade 198 and
// highlight 27, at 178 over white.
int ExpectedCentre(int target) {
    // The right shift rounds a negative difference down, where a division would round toward zero.
    // For target 29: -99 * 48 = -4752, shifted to -19, so tinted is 109, lit is 105 and the result
    // is 150. For target 225: tinted is 146, lit is 134 and the result is 171.
    const int tinted = 128 + (((target - 128) * 48) >> 8);
    const int lit = (tinted * 198 + 27 * 200) >> 8;
    // Blends over white 255 with opacity 178 out of 255; the added 127 makes the integer division
    // round to nearest.
    return (lit * 178 + 255 * (255 - 178) + 127) / 255;
}

TEST_F(KidsTopRender, PlaceholderBallsAndTheBreathingMovieBall) {
    ILStructMenu& menu = StillMenu(u"");
    for (bool pal : {false, true}) {
        SCOPED_TRACE(pal ? "PAL" : "NTSC");
        ITransition* page = Page(TransitionKind::Top, pal, &menu);
        ASSERT_NE(page, nullptr);
        // The ball changes size from frame to frame but keeps its centre, so the same colour is
        // expected on each of these frames. PAL is checked on its last frame, 750.
        const std::vector<int> frames = pal ? std::vector<int>{750} : std::vector<int>{1, 30, 61};
        for (int frame : frames) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // The resting movie ball has its corner at (72, 278) and a side of 120, so its centre
            // is (72 + 60, 278 + 60) = (132, 338).
            const uint32_t centre = PixelAt(*page, frame, 132, 338);
            EXPECT_NEAR(Channel(centre, 0), ExpectedCentre(0x1D), 3) << "blue";
            EXPECT_NEAR(Channel(centre, 8), ExpectedCentre(0x3C), 3) << "green";
            EXPECT_NEAR(Channel(centre, 16), ExpectedCentre(0xE1), 3) << "red";
        }
        // The twelve balls of the empty title, in the title colours and without letters.
        for (int k = 0; k < 12; ++k) {
            // Title colours hold red in the low byte while PixelAt holds blue there, so the shifts
            // for red and blue are crossed in the checks below.
            const uint32_t colour = Kids::kTitleColours[k];
            // Ball centres stand 47 pixels apart in one row at y 56, from x 64 for ball 0 to 64 +
            // 47 * 11 = 581 for ball 11.
            const uint32_t at = PixelAt(*page, frames.back(), 64 + 47 * k, 56);
            EXPECT_NEAR(Channel(at, 0), static_cast<int>((colour >> 16) & 0xFF), 1) << "ball " << k;
            EXPECT_NEAR(Channel(at, 8), static_cast<int>((colour >> 8) & 0xFF), 1) << "ball " << k;
            EXPECT_NEAR(Channel(at, 16), static_cast<int>(colour & 0xFF), 1) << "ball " << k;
        }
        EXPECT_EQ(PixelAt(*page, frames.back(), 320, 120), 0xFFFFFFu) << "white ground";
        page->Release();
    }
}

TEST_F(KidsTopRender, WithoutABackgroundEveryFrameIsTheSameAndSoIsTheSameTitle) {
    // This menu is made without a picture, unlike those of StillMenu, so nothing on the page may
    // move between the first frame and the last, 900.
    ILStructMenu& menu = MakeMenu(u"Fun Day", 4, u"Play");
    ITransition* page = Page(TransitionKind::Top, false, &menu);
    // A second page over the same menu shows that letter shapes and places follow from the title
    // alone and not from state that differs between pages.
    ITransition* again = Page(TransitionKind::Top, false, &menu);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(again, nullptr);
    const std::vector<uint8_t> first = Frame(*page, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Frame(*page, 31), first);
    EXPECT_EQ(Frame(*page, 900), first);
    EXPECT_EQ(Frame(*again, 1), first) << "the same title gives the same letters and places";
    page->Release();
    again->Release();
}

// The chapter page over chapters whose buttons lead to grey stills, black arrows beside the plug-in.
TEST_F(KidsTopRender, ChapterBallsTakeTheOddOrEvenPlacesAndTheArrowsTheirLinks) {
    // The arrows are opaque black on a white ground, so the grey read inside one is 255 minus its
    // opacity: 0 for a solid arrow and 179 for one at opacity 76.
    for (const char* arrow : {"arrow_t.png", "arrow_p.png", "arrow_n.png"}) {
        Override(arrow, 56, 56, 0xFF000000);
    }
    manager->MakeStillList();
    ILStructStillList& stills = *manager->GetStillList(manager->GetStillListCount() - 1);
    stills.MakeStructStill(MakePicture((folder / "bg.png").u16string().c_str()));
    ILStructMenu& first = MakeMenu(u"", 3, u"Chapter", {&stills, &stills, &stills});
    ILStructMenu& second = MakeMenu(u"", 1, u"Chapter", {&stills});
    // The links decide the arrows. The first menu gets only a next link, while the second gets
    // previous and top links but no next, so the two cases below expect opposite arrow states.
    SetNext(first, second);
    SetPrevious(second, first);
    SetTop(second, first);
    // The same tint and lighting as ExpectedCentre, but with opacity 204 and the target taken from
    // a packed colour by shift. A target of 128 stays 128 when tinted, is lit to 120 and ends at
    // 147 over white.
    auto expected = [](uint32_t colour, int shift) {
        const int target = static_cast<int>((colour >> shift) & 0xFF);
        const int tinted = 128 + (((target - 128) * 48) >> 8);
        const int lit = (tinted * 198 + 27 * 200) >> 8;
        return (lit * 204 + 255 * (255 - 204) + 127) / 255;
    };
    // The centres come from the resting balls of the two place sets. Place 0 stands at (67, 128)
    // with side 152, giving (143, 204). Place 6 stands at (60, 138) with side 134, giving (127,
    // 205).
    struct Case {
        ILStructMenu* menu;
        MdPoint centre;
        uint32_t colour;
        bool oddBallAt205;
        int top;
        int previous;
        int next;
    } const cases[] = {
        {&first, {143, 204}, Kids::kChapterColours[0], true, 179, 179, 0},
        {&second, {127, 205}, Kids::kChapterColours[6], false, 0, 0, 179},
    };
    for (const Case& c : cases) {
        ITransition* page = Page(TransitionKind::Chapter, false, c.menu);
        ASSERT_NE(page, nullptr);
        const uint32_t centre = PixelAt(*page, 2, c.centre.x, c.centre.y);
        // COLORREF: red in the low byte; PixelAt: blue in the low byte.
        EXPECT_NEAR(Channel(centre, 0), expected(c.colour, 16), 3);
        EXPECT_NEAR(Channel(centre, 8), expected(c.colour, 8), 3);
        EXPECT_NEAR(Channel(centre, 16), expected(c.colour, 0), 3);
        // x 205 tells the two sets apart: it lies 62 from the centre of place 0, inside its radius
        // of 76, but 78 from the centre of place 6, outside its radius of 67, where the ground
        // must be white.
        EXPECT_EQ(PixelAt(*page, 2, 205, 204) != 0xFFFFFFu, c.oddBallAt205) << "inside the odd page's first ball only";
        EXPECT_NEAR(Grey(PixelAt(*page, 2, 380, 420)), c.top, 1) << "arrow_t";
        EXPECT_NEAR(Grey(PixelAt(*page, 2, 500, 420)), c.previous, 1) << "arrow_p";
        EXPECT_NEAR(Grey(PixelAt(*page, 2, 580, 420)), c.next, 1) << "arrow_n";
        page->Release();
    }
}

// The opening beside small one-colour line pictures (grey 10 for picture 1, 20 for 71, 69 for 69, 30
// for the finished line, all 8 x 8 at the stage's corner) and a black star.
TEST_F(KidsTopRender, TheOpeningDropsTheLettersDrawsTheLineAndFliesTheStar) {
    Override("line_01.png", 8, 8, 0xFF0A0A0A);
    Override("line_69.png", 8, 8, 0xFF454545);
    Override("line_71.png", 8, 8, 0xFF141414);
    Override("line_72.png", 8, 8, 0xFF1E1E1E);
    Override("cursor.png", 40, 40, 0xFF000000);
    ILStructMenu& menu = MakeMenu(u"", 4, u"Play");
    // The line pictures start on frame 206 in NTSC and 170 in PAL. NTSC shows one picture per
    // frame, so picture 71 falls on 206 + 70 = 276 and the finished line on 277. PAL reaches
    // picture 69 on frame 227, after only 58 frames, so it must skip some. The star is 40 pixels
    // wide, hence the + 20 that moves a probe from its corner to its centre.
    struct Probe {
        bool pal;
        int frame;
        MdPoint at;
        int grey; // -1: a title colour, not white
    } const probes[] = {
        {false, 205, {2, 2}, 255},  {false, 206, {2, 2}, 10},   {false, 276, {2, 2}, 20}, {false, 277, {2, 2}, 30},
        {false, 450, {2, 2}, 30},   {true, 170, {2, 2}, 10},    {true, 227, {2, 2}, 69},  {true, 228, {2, 2}, 30},
        {false, 340, {97 + 20, 419 + 20}, 0}, {true, 285, {130 + 20, 419 + 20}, 0},  {false, 330, {117, 439}, 255},
        {false, 450, {255 + 20, 158 + 20}, 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE((p.pal ? "PAL frame " : "frame ") + std::to_string(p.frame));
        // A new page for each probe, so that no expected pixel depends on frames rendered before
        // it.
        ITransition* page = Page(TransitionKind::Attack, p.pal, &menu);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Grey(PixelAt(*page, p.frame, p.at.x, p.at.y)), p.grey, 1);
        page->Release();
    }
    // Ball 0 rises from 500 below its place: 234 below on frame 8, at rest from frame 36.
    ITransition* page = Page(TransitionKind::Attack, false, &menu);
    const uint32_t colour = Kids::kTitleColours[0];
    // Swaps red and blue to turn a title colour into PixelAt's order, for example 0x112233 into
    // 0x332211. The checks below can then compare whole pixels exactly.
    const uint32_t expected = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    EXPECT_EQ(PixelAt(*page, 8, 64, 56 + 234), expected);
    EXPECT_EQ(PixelAt(*page, 36, 64, 56), expected);
    // The spot the ball passed on frame 8 must be white again, which shows that the ball moved and
    // left no trail.
    EXPECT_EQ(PixelAt(*page, 36, 64, 56 + 234), 0xFFFFFFu);
    page->Release();
}

// Leaving the top menu for a chapter menu: a black line picture and black arrows over white.
TEST_F(KidsTopRender, TheTopMenuLeavesAndTheChapterMenuArrives) {
    Override("line_72.png", 8, 8, 0xFF000000);
    for (const char* arrow : {"arrow_t.png", "arrow_p.png", "arrow_n.png"}) {
        Override(arrow, 56, 56, 0xFF000000);
    }
    ILStructMenu& chapters = MakeMenu(u"", 1, u"Chapter");
    ILStructMenu& more = MakeMenu(u"", 1, u"Chapter");
    ILStructMenu& top = MakeMenu(u"", 4, u"Play", {&chapters});
    // The chapter menu gets next and top links but no previous, so on arrival two arrows must be
    // solid and the previous one must stay at opacity 76.
    SetNext(chapters, more);
    SetTop(chapters, top);
    ILStructLinkInfo* link = LinkOf(top.GetButton(0));
    // A null link is a valid input that means a transition without a destination, as used at the
    // end of this test. Without this check a lost link would run that other case and fail in a
    // confusing way.
    ASSERT_NE(link, nullptr);
    struct Probe {
        int frame;
        MdPoint at;
        int grey;
    } const probes[] = {
        {16, {2, 2}, 0},     {23, {2, 2}, 128},    {31, {2, 2}, 255},   // the line: solid, half, gone
        {110, {580, 420}, 135}, {120, {580, 420}, 0},                    // the next arrow fading in to solid
        {120, {500, 420}, 179}, {120, {380, 420}, 0},                    // no previous link: 76; top: solid
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        ITransition* page = Page(TransitionKind::TopToChapter, false, &top, link);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Grey(PixelAt(*page, p.frame, p.at.x, p.at.y)), p.grey, 1);
        page->Release();
    }
    // Without a destination: the top menu leaves and nothing arrives.
    ITransition* alone = Page(TransitionKind::TopToChapter, false, &top, nullptr);
    // (580, 420) is where the next arrow stood solid on frame 120 with a destination; without one
    // the same spot must stay white.
    EXPECT_EQ(PixelAt(*alone, 120, 580, 420), 0xFFFFFFu);
    alone->Release();
}

// Back from a chapter page to the top menu: the line fades in, the movie ball grows back to rest.
TEST_F(KidsTopRender, FromAChapterPageBackToTheTopMenu) {
    Override("line_72.png", 8, 8, 0xFF000000);
    ILStructMenu& top = MakeMenu(u"", 4, u"Play");
    ILStructMenu& chapters = StillMenu(u"");
    SetTop(chapters, top);
    ILStructLinkInfo* link = LinkOf(chapters.GetTopButton());
    ASSERT_NE(link, nullptr);
    struct Probe {
        int frame;
        int grey;
    } const probes[] = {{25, 255}, {40, 255 - 123}, {56, 0}};
    for (const Probe& p : probes) {
        ITransition* page = Page(TransitionKind::ChapterToTop, false, &chapters, link);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Grey(PixelAt(*page, p.frame, 2, 2)), p.grey, 1) << "frame " << p.frame;
        page->Release();
    }
    ITransition* page = Page(TransitionKind::ChapterToTop, false, &chapters, link);
    // Frame 90 is the last of this transition, so the ball must already have the place and colour
    // it has on the top page; a difference would show as a jump when that page takes over.
    const uint32_t centre = PixelAt(*page, 90, 132, 338);
    EXPECT_NEAR(Channel(centre, 0), ExpectedCentre(0x1D), 3);
    EXPECT_NEAR(Channel(centre, 16), ExpectedCentre(0xE1), 3);
    page->Release();
}

// Playing a chapter: black arrows fade out, the page fades to white from frame 46.
TEST_F(KidsTopRender, PlayingAChapterFadesToWhite) {
    for (const char* arrow : {"arrow_t.png", "arrow_p.png", "arrow_n.png"}) {
        Override(arrow, 56, 56, 0xFF000000);
    }
    ILStructMenu& chapters = MakeMenu(u"", 3, u"Chapter");
    struct Probe {
        int frame;
        // No menu links are set, so the arrow starts at opacity 76. It falls to 0 over the 14
        // steps from frame 1 to 15, and frame 8 is 7 steps in: 179 + 38 = 217.
        int grey;
    } const probes[] = {{8, 255 - 76 + (76 * 7) / 14}, {45, 255}};
    for (const Probe& p : probes) {
        ITransition* page = Page(TransitionKind::PlayChapter, false, &chapters, nullptr, 0);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Grey(PixelAt(*page, p.frame, 380, 420)), p.grey, 1) << "frame " << p.frame;
        page->Release();
    }
    // The first title ball: in its colour on frame 45, half faded on 83, white on 120.
    ITransition* page = Page(TransitionKind::PlayChapter, false, &chapters, nullptr, 0);
    const int red = static_cast<int>(Kids::kTitleColours[0] & 0xFF);
    EXPECT_NEAR(Channel(PixelAt(*page, 45, 64, 56), 16), red, 1);
    const int blue = static_cast<int>((Kids::kTitleColours[0] >> 16) & 0xFF);
    // White covers the page from opacity 0 on frame 46 to 255 on frame 120. Frame 83 is 37 of 74
    // steps in, so 255 * 37 / 74 gives 127. A blue of 100 would then read 100 + 155 * 127 / 255 =
    // 177.
    EXPECT_NEAR(Channel(PixelAt(*page, 83, 64, 56), 0), blue + (255 - blue) * 127 / 255, 2);
    EXPECT_EQ(PixelAt(*page, 120, 64, 56), 0xFFFFFFu);
    page->Release();
}

// Paging forward and back: the arrow of the direction taken changes over 1-15, the other over 51-70.
TEST_F(KidsTopRender, PagingChangesTheArrowsOfTheLinks) {
    for (const char* arrow : {"arrow_t.png", "arrow_p.png", "arrow_n.png"}) {
        Override(arrow, 56, 56, 0xFF000000);
    }
    ILStructMenu& first = MakeMenu(u"", 2, u"Chapter");
    ILStructMenu& second = MakeMenu(u"", 2, u"Chapter");
    // With two menus, the first has only a next link and the second only a previous link. Paging
    // either way therefore dims the arrow that was used and brightens the other one.
    SetNext(first, second);
    SetPrevious(second, first);
    ILStructLinkInfo* forward = LinkOf(first.GetNextButton());
    ILStructLinkInfo* back = LinkOf(second.GetPreviousButton());
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(back, nullptr);
    // Each arrow goes from its opacity on the source menu to the one it needs on the destination.
    // Halfway from 255 to 76, on frame 8, it is about 165. The other arrow holds 76 up to frame 50
    // and reaches 255 on frame 70.
    struct Probe {
        const GUID* kind;
        ILStructMenu* source;
        ILStructLinkInfo* link;
        int frame;
        int x;
        int alpha;
    } const probes[] = {
        {&TransitionKind::NextChapter, &first, forward, 8, 580, 165},    // next: 255 to 76 over 1-15
        {&TransitionKind::NextChapter, &first, forward, 50, 500, 76},    // previous: 76 to frame 50
        {&TransitionKind::NextChapter, &first, forward, 70, 500, 255},   // and 255 on 70
        {&TransitionKind::PreviousChapter, &second, back, 8, 500, 165},  // previous: 255 to 76 over 1-15
        {&TransitionKind::PreviousChapter, &second, back, 50, 580, 76},  // next: 76 to 50
        {&TransitionKind::PreviousChapter, &second, back, 70, 580, 255},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE("frame " + std::to_string(p.frame) + " at " + std::to_string(p.x));
        ITransition* page = Page(*p.kind, false, p.source, p.link);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(Grey(PixelAt(*page, p.frame, p.x, 420)), 255 - p.alpha, 1);
        page->Release();
    }
}

// The page base's builders, in the test's own process.
class BuilderPage : public Kids::KidsTop {
public:
    using KidsBase::BuildChapterItems;
    using KidsBase::BuildFreeItems;
};

using KidsBuilders = MenuTest;

// The sprite of `cast` (the `nth` of that name) after `frame` was rendered; null when there is none.
const MdSprite* SpriteAfter(Kids::KidsBase& page, int frame, const std::string& cast, int nth = 0) {
    // Rendering is needed only to bring the sprites to their state for this frame, so a small
    // picture will do. Rectangles are still read in stage coordinates, not in those of the 64 x 48
    // picture.
    page.RenderFrameMode0(frame, 64, 48);
    MdStage& stage = page.GetStage();
    for (int i = 0; i < stage.GetSpriteCount(); ++i) {
        // The count drops only on a matching name, because && skips the decrement otherwise. With
        // nth 1 the first match lowers it to 0 and the second is returned. The pointer refers to a
        // sprite held by the page's stage.
        if (stage.GetSprite(i).GetCastName() == cast && nth-- == 0) {
            return &stage.GetSprite(i);
        }
    }
    return nullptr;
}

// Sprite states at the transitions' edge frames: place, opacity, and whether a tween shows the sprite.
TEST_F(KidsBuilders, TransitionSpritesStandWhereTheirTweensPutThemOnTheEdgeFrames) {
    ILStructMenu& chapters = MakeMenu(u"", 1, u"Chapter");
    ILStructMenu& free = MakeMenu(u"", 6, u"Item");
    ILStructMenu& top = MakeMenu(u"", 4, u"Play", {&chapters, &free});
    ILStructMenu& next = MakeMenu(u"", 2, u"Chapter");
    SetNext(chapters, next);
    // A sprite must exist even when it is not shown; shown says only whether one of its tweens
    // covers the frame. An empty rect or a negative alpha means that the value is not checked in
    // that case.
    struct Case {
        const char* what;
        Kids::KidsBase* page;
        int frame;
        const char* cast;
        bool shown;
        MdRect rect; // checked when shown and not empty
        int alpha;   // checked when shown and not negative
    };
    Kids::KidsTopToChapter toChapter;
    toChapter.SetMenus(&top, LinkOf(top.GetButton(0)));
    Kids::KidsTopToFree toFree;
    toFree.SetMenus(&top, LinkOf(top.GetButton(1)));
    Kids::KidsNextChapter paging;
    paging.SetMenus(&chapters, LinkOf(chapters.GetNextButton()));
    // The cases reuse three pages and jump backward, for example from frame 46 to 16, so a
    // sprite's state must follow from the frame alone. Ball 7 plays the pop-up path of place 0
    // from frame 31: entry 1 has side 70, and entry 35, on frame 65, is the first at rest with
    // side 152. Both keep the centre (143, 204).
    const Case cases[] = {
        {"ball 7 not yet", &toChapter, 30, "ball_7", false, {}, -1},
        {"ball 7 pops up", &toChapter, 31, "ball_7", true, {108, 169, 178, 239}, 204},
        {"ball 7 at rest", &toChapter, 65, "ball_7", true, {67, 128, 219, 280}, 204},
        {"ball 7 at the end", &toChapter, 120, "ball_7", true, {67, 128, 219, 280}, 204},
        {"caption 7 fading in", &toChapter, 61, "chapter_7", true, {27, 160, 210, 192}, 0},
        {"a top caption gone", &toChapter, 16, "play_video", false, {}, -1},
        {"the line still solid", &toChapter, 16, "line_72", true, {}, 255},
        {"the line gone", &toChapter, 31, "line_72", false, {}, -1},
        {"row 3 from below", &toFree, 31, "folder_movie_6", true, {48, 712, 144, 784}, 102},
        {"row 3 in place", &toFree, 55, "folder_movie_6", true, {48, 312, 144, 384}, 229},
        {"row 3 solid", &toFree, 56, "folder_movie_6", true, {48, 312, 144, 384}, 255},
        {"source ball leaving", &paging, 45, "ball_1", true, {}, 0},
        {"source ball gone", &paging, 46, "ball_1", false, {}, -1},
        {"source caption gone", &paging, 16, "chapter_1", false, {}, -1},
        {"destination caption", &paging, 70, "chapter_7", true, {}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MdSprite* sprite = SpriteAfter(*c.page, c.frame, c.cast);
        ASSERT_NE(sprite, nullptr);
        // The comparison works both ways: a tween must cover the frame when the sprite is shown,
        // and none may when it is not.
        EXPECT_EQ(sprite->GetTweens().Find(c.frame) != nullptr, c.shown);
        if (!c.shown) {
            continue;
        }
        if (c.rect.GetWidth() > 0) {
            EXPECT_EQ(sprite->GetRect(), c.rect);
        }
        if (c.alpha >= 0) {
            EXPECT_EQ(sprite->GetAlpha(), c.alpha);
        }
    }
}

TEST_F(KidsBuilders, TitlesLayOutInRowsOfTwelvePlaces) {
    // places is the number of title places and casts lists some that must be filled. A line break
    // counts once and moves on to the next row of twelve, so the C of "AB\r\nCDE" lands on place
    // 12. A thirteenth letter wraps there too and raises the count to 24. An empty title fills all
    // of its twelve places.
    struct Case {
        std::u16string title;
        unsigned places;
        std::vector<int> casts;
    } const cases[] = {
        {u"", 12, {0, 11}},
        {u"ABC", 12, {0, 1, 2}},
        {u"AB\r\nCDE", 24, {0, 1, 12, 13, 14}},
        {u"ABCDEFGHIJKL", 12, {0, 11}},
        {u"ABCDEFGHIJKLM", 24, {0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title.begin(), c.title.end()));
        ILStructMenu& menu = MakeMenu(c.title, 2, u"Play");
        Kids::KidsTop page;
        page.SetMenus(&menu, nullptr);
        page.GetStage().SetSize(640, 480);
        page.BuildTitle();
        EXPECT_EQ(page.GetTitleLetterCount(), c.places);
        for (int k : c.casts) {
            EXPECT_NE(page.GetStage().FindCast(Kids::KidsBase::Numbered("title_%02d", k)), nullptr) << k;
        }
        // Numbering starts at 0, so the number equal to the count is the first that must not
        // exist: title_12 for one row.
        EXPECT_EQ(page.GetStage().FindCast(Kids::KidsBase::Numbered("title_%02d", static_cast<int>(c.places))),
                  nullptr);
        if (c.title == u"ABC") {
            EXPECT_EQ(page.GetStage().FindCast("title_03"), nullptr) << "blanks have no cast";
        }
    }
}

TEST_F(KidsBuilders, OverCapacityMenusKeepToSixBallsAndThreeItems) {
    // Seven chapters and eight items each exceed what a page can place. The builders must stop at
    // their last place and not fail or add casts beyond it.
    ILStructMenu& chapters = MakeMenu(u"Chapters", 7, u"Chapter");
    ILStructMenu& free = MakeMenu(u"Free", 8, u"Item");
    BuilderPage page;
    page.SetMenus(&chapters, nullptr);
    page.GetStage().SetSize(640, 480);
    page.BuildChapterItems();
    EXPECT_NE(page.GetStage().FindCast("ball_6"), nullptr);
    EXPECT_NE(page.GetStage().FindCast("chapter_6"), nullptr);
    EXPECT_EQ(page.GetStage().FindCast("ball_7"), nullptr) << "a seventh button has no place";
    BuilderPage items;
    items.SetMenus(&free, nullptr);
    items.GetStage().SetSize(640, 480);
    items.BuildFreeItems();
    EXPECT_NE(items.GetStage().FindCast("folder_3"), nullptr);
    EXPECT_EQ(items.GetStage().FindCast("folder_4"), nullptr) << "a fourth item has no place";
    EXPECT_NE(items.GetStage().FindCast("small_button"), nullptr);
    // Two buttons: only the first two top captions.
    Kids::KidsTop top;
    top.SetMenus(&free, nullptr);
    ILStructMenu& two = MakeMenu(u"Top", 2, u"Play");
    Kids::KidsTop twoButtons;
    twoButtons.SetMenus(&two, nullptr);
    twoButtons.BuildTopItems();
    EXPECT_NE(twoButtons.GetStage().FindCast("video_chapters"), nullptr);
    // The third caption needs a third button, and this menu has two.
    EXPECT_EQ(twoButtons.GetStage().FindCast("slide_show_menu"), nullptr);
}

TEST_F(KidsBuilders, TheTopPageWalksEntries181To240OfTheMoviePath) {
    Kids::KidsTop page;
    // Both ends of the range are included, so 181 to 240 gives 60 values, and index 0 holds entry
    // 181. Index 14 is therefore entry 195 and index 44 is entry 225.
    page.BuildMovieTables(181, 240);
    ASSERT_EQ(page.movieSide.GetCount(), 60);
    EXPECT_EQ(page.movieX[0], 72);
    EXPECT_EQ(page.movieY[0], 278);
    EXPECT_EQ(page.movieSide[0], 121);
    EXPECT_EQ(page.movieSide[14], 126);
    EXPECT_EQ(page.movieSide[44], 115);
    EXPECT_EQ(page.movieX[59], 72);
    EXPECT_EQ(page.movieSide[59], 120);
    // A second call replaces the tables: index 0 now holds entry 1. From here on an entry is read
    // at index entry - 1.
    page.BuildMovieTables(1, 305);
    struct Row {
        int entry;
        int x;
        int y;
        int side;
    };
    // Entry 1 has its top at 541, below the 480-high stage, so the ball starts out of sight.
    // Entries 60, 180 and 305 share the resting place with side 120.
    for (const Row& r : {Row{1, 89, 541, 87}, Row{8, 61, 240, 142}, Row{60, 72, 278, 120}, Row{180, 72, 278, 120},
                         Row{260, 99, 305, 65}, Row{305, 72, 278, 120}}) {
        EXPECT_EQ(page.movieX[r.entry - 1], r.x) << r.entry;
        EXPECT_EQ(page.movieY[r.entry - 1], r.y) << r.entry;
        EXPECT_EQ(page.movieSide[r.entry - 1], r.side) << r.entry;
    }
    for (int n = 30; n <= 240; ++n) {
        EXPECT_GE(page.movieSide[n - 1], 115);
        EXPECT_LE(page.movieSide[n - 1], 126);
        // While the ball breathes, its corner must move against its side so that the centre stays
        // near x 132. Dividing by 2.0 keeps the half pixel of odd sides: 72 + 121 / 2.0 = 132.5.
        EXPECT_NEAR(page.movieX[n - 1] + page.movieSide[n - 1] / 2.0, 132, 1.0) << n;
    }
}

} // namespace
} // namespace Velmora::Testing

namespace Velmora::Testing {
namespace {

using KidsMotionTables = MenuTest;

TEST_F(KidsMotionTables, TheBallPathsKeepTheirTellingRowsAndRanges) {
    Kids::KidsTop page;
    struct Row {
        int place;
        int entry;
        int x;
        int y;
        int side;
    };
    // Places 0 to 5 and 6 to 11 follow different entry layouts, so one entry number means
    // different moments. Entry 1 of place 0 is a small ball of side 70, while entry 1 of place 6
    // is a resting one of side 134. Many rows sit on the edges of a movement, such as 165 and 166,
    // where the path jumps between two places off the stage.
    for (const Row& r : {Row{0, 95, 62, 124, 161},   Row{0, 120, 108, 169, 70},  Row{7, 30, 268, 165, 80},
                         Row{0, 1, 108, 169, 70},    Row{0, 90, 67, 128, 152},   Row{0, 165, -638, 245, 152},
                         Row{0, 166, -744, 89, 152},  Row{0, 255, 67, 128, 152},  Row{0, 375, 14, 75, 258},
                         Row{0, 435, -25, 1315, 72},  Row{0, 480, 773, 245, 152}, Row{0, 481, 667, 89, 152},
                         Row{0, 570, 67, 128, 152},   Row{5, 90, 409, 245, 155},  Row{6, 1, 60, 138, 134},
                         Row{6, 30, 100, 178, 56},    Row{6, 31, 701, 101, 134},  Row{6, 120, 60, 138, 134},
                         Row{6, 165, 737, 251, 134},  Row{6, 285, 10, 88, 236},   Row{6, 345, -34, 1245, 56},
                         Row{6, 346, -809, 101, 134}, Row{6, 435, 60, 138, 134},  Row{6, 480, -615, 251, 134},
                         Row{11, 1, 408, 240, 151}}) {
        // Asking for a single entry gives tables of length one, so the wanted value is at index 0
        // whatever the entry number.
        page.BuildBallTables(r.place, r.entry, r.entry);
        ASSERT_EQ(page.ballX[r.place].GetCount(), 1);
        EXPECT_EQ(page.ballX[r.place][0], r.x) << r.place << " entry " << r.entry;
        EXPECT_EQ(page.ballY[r.place][0], r.y) << r.place << " entry " << r.entry;
        EXPECT_EQ(page.ballSide[r.place][0], r.side) << r.place << " entry " << r.entry;
    }
    // The pop-up's spring: 7 to 9 percent over on entry 9, at rest from 35; the leaving swell keeps the
    // ball's centre.
    for (int place = 0; place < 6; ++place) {
        page.BuildBallTables(place, 1, 90);
        const double rest = page.ballSide[place][89];
        EXPECT_GE(page.ballSide[place][8], rest * 1.07) << place;
        EXPECT_LE(page.ballSide[place][8], rest * 1.09) << place;
        for (int n = 35; n <= 90; ++n) {
            EXPECT_EQ(page.ballSide[place][n - 1], rest) << place << " entry " << n;
        }
        page.BuildBallTables(place, 91, 120);
        for (int k = 0; k < 30; ++k) {
            // Corners and sides are whole pixels, so the centre may wander slightly. Place 0 has
            // 62 + 161 / 2.0 = 142.5 on entry 95 and 108 + 70 / 2.0 = 143 on entry 120.
            EXPECT_NEAR(page.ballX[place][k] + page.ballSide[place][k] / 2.0,
                        page.ballX[place][0] + page.ballSide[place][0] / 2.0, 1.5) << place << " " << k;
        }
    }
    // Playing a chapter: the chosen ball squashes at value 5 and ends swollen about its centre; the
    // others hop at value 6 and fall, their top below the stage between values 24 and 33.
    struct Play {
        int place;
        int chosen;
        int other;
    };
    for (int place = 0; place < 12; ++place) {
        // The chosen ball's movement takes 120 entries and the others' 60, directly after it: 256
        // to 375 and 376 to 435 in the first set, 166 to 285 and 286 to 345 in the second.
        const Play p{place, place < 6 ? 256 : 166, place < 6 ? 376 : 286};
        page.BuildBallTables(p.place, p.chosen, p.chosen + 119);
        ASSERT_EQ(page.ballSide[p.place].GetCount(), 120);
        const double side = page.ballSide[p.place][0];
        // Index 4 is value 5. For place 0 the side of 152 must shrink to about 121.6, within 6.08
        // either way.
        EXPECT_NEAR(page.ballSide[p.place][4], side * 0.8, side * 0.04) << p.place;
        EXPECT_GE(page.ballSide[p.place][119], side * 1.64) << p.place;
        EXPECT_LE(page.ballSide[p.place][119], side * 1.83) << p.place;
        EXPECT_NEAR(page.ballX[p.place][119] + page.ballSide[p.place][119] / 2.0,
                    page.ballX[p.place][0] + side / 2.0, 1.5) << p.place;
        page.BuildBallTables(p.place, p.other, p.other + 59);
        ASSERT_EQ(page.ballY[p.place].GetCount(), 60);
        // Indexes 22 and 32 are values 23 and 33. The stage is 480 high, so a top beyond 480 means
        // that the whole ball has dropped out of view.
        EXPECT_LT(page.ballY[p.place][22], 480) << p.place;
        EXPECT_GT(page.ballY[p.place][32], 480) << p.place;
    }
    // Ranges are held to the tables: 570 entries in the first set, 480 in the second.
    page.BuildBallTables(0, 481, 900);
    EXPECT_EQ(page.ballX[0].GetCount(), 90);
    page.BuildBallTables(6, 436, 600);
    EXPECT_EQ(page.ballX[6].GetCount(), 45);
    // The places run from 0 to 11, so 12 is the first number without a path.
    page.BuildBallTables(12, 1, 10);
    // The star's flights as given: NTSC 120 entries from (-56, 365), PAL 100.
    page.BuildCursorTables(false);
    ASSERT_EQ(page.cursorX.GetCount(), 120);
    EXPECT_EQ(page.cursorX[0], -56);
    EXPECT_EQ(page.cursorY[0], 365);
    // The last entry is the star's final corner, the one the opening test probes on frame 450 with
    // 20 added to reach the centre.
    EXPECT_EQ(page.cursorX[119], 255);
    EXPECT_EQ(page.cursorY[119], 158);
    EXPECT_EQ(page.cursorSide[50], 40);
    page.BuildCursorTables(true);
    ASSERT_EQ(page.cursorX.GetCount(), 100);
    EXPECT_EQ(page.cursorY[99], 159);
}

} // namespace
} // namespace Velmora::Testing
