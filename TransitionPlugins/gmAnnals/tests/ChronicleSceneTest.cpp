// The scene scripts: the stage after BuildScene and the sprites each frame shows, against text goldens,
// and the values the pages are known by.
#include "ChronicleTestSupport.h"

#include "ChroniclePages.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora::Testing {
namespace {

using namespace Chronicle;

// Runs each chronicle page on the fixture's menus and pins down the stage it builds, either
// through a text golden or through single sprite values. A page is made, given its option, source
// menu and link, and then rendered at 32 x 24, which builds the scene and sets the sprites to that
// frame's values. The sprites belong to the page's stage, so they are read before the page is
// released.
class ChronicleSceneTest : public ChronicleMenuTest {
protected:
    // Builds the page's scene on frame 1 and checks its dump and the frames against the golden.
    void CheckGolden(const std::string& name, ITransition* page, ILStructMenu* source, ILStructLinkInfo* link,
                     int option, const std::vector<int>& frames) {
        // The page comes in as a plain ITransition, but the option and menus are set through
        // ITransitionMenu, which a cast at run time has to find. The assertion ends only this
        // helper, so the test goes on to its next golden.
        auto* menuPage = dynamic_cast<ITransitionMenu*>(page);
        ASSERT_NE(menuPage, nullptr);
        menuPage->SetOption(option);
        menuPage->SetMenus(source, link);
        page->RenderFrameMode0(1, 32, 24);
        auto& effect = dynamic_cast<Transition&>(*page);
        // The scene as built on frame 1, before the frames render over it.
        const std::string scene = DumpScene(effect.GetStage());
        ExpectGolden(name, scene + DumpFrames(*page, frames));
        page->Release();
    }

    // The default arguments of TestPage apply: stub text boxes, and a synthetic movie without a
    // decode counter. The caller owns the page and ends it with Release.
    template <class Page> static ITransition* Make() { return new TestPage<Page>(); }

    // The sprite of `cast` (the first one unless `which` says otherwise) after rendering `frame`.
    static MdSprite* SpriteAt(ITransition& page, int frame, const std::string& cast, int which = 0) {
        page.RenderFrameMode0(frame, 32, 24);
        MdStage& stage = dynamic_cast<Transition&>(page).GetStage();
        // `which` goes down only on a sprite whose name matches, because && skips the decrement
        // for the others. With which = 2, two matches are passed over and the third is returned.
        // Every call renders again, so a sprite pointer kept from an earlier call may then show
        // the values of the newer frame.
        for (int i = 0; i < stage.GetSpriteCount(); ++i) {
            if (stage.GetSprite(i).GetCastName() == cast && which-- == 0) {
                return &stage.GetSprite(i);
            }
        }
        return nullptr;
    }
};

TEST_F(ChronicleSceneTest, OpeningPages) {
    // PAL pages are sampled on a shorter frame range: 450 frames at 30 per second and 375 at 25
    // both last 15 seconds.
    CheckGolden("attack_ntsc_4", Make<ChronicleAttack>(), top4, nullptr, 0, {1, 30, 300, 360, 421, 450});
    CheckGolden("attack_pal_4", Make<ChronicleAttackPal>(), top4, nullptr, 0, {1, 290, 336, 375});
    CheckGolden("attack_pal_2", Make<ChronicleAttackPal>(), top2, nullptr, 0, {281, 301, 375});
}

TEST_F(ChronicleSceneTest, TopChapterAndFreePages) {
    CheckGolden("top_4", Make<ChronicleTop>(), top4, nullptr, 0, {1, 31, 900});
    CheckGolden("top_pal_2", Make<ChronicleTopPal>(), top2, nullptr, 0, {25, 726});
    CheckGolden("chapter_6", Make<ChronicleChapter>(), chapter6, nullptr, 0, {1, 31});
    CheckGolden("chapter_pal_2", Make<ChronicleChapterPal>(), chapter2, nullptr, 0, {31});
    CheckGolden("free_3", Make<ChronicleFree>(), free3, nullptr, 0, {31});
    CheckGolden("free_pal_1", Make<ChronicleFreePal>(), free1, nullptr, 0, {1, 21, 31, 750});
}

TEST_F(ChronicleSceneTest, NavigationPages) {
    CheckGolden("next_chapter", Make<ChronicleNextChapter>(), chapter6, LinkOf(chapter6->GetNextButton()), 0,
                {1, 20, 46, 60});
    CheckGolden("previous_chapter", Make<ChroniclePreviousChapter>(), chapter2,
                LinkOf(chapter2->GetPreviousButton()), 0, {1, 36, 60});
    CheckGolden("next_free", Make<ChronicleNextFree>(), free3, LinkOf(free3->GetNextButton()), 0, {1, 46, 60});
    // The option and the link must name the same button; both count from zero, so 4 is the fifth
    // chapter. Neighbouring frames such as 30 and 31 catch a tween that ends between them.
    CheckGolden("play_chapter", Make<ChroniclePlayChapter>(), chapter6, LinkOf(chapter6->GetButton(4)), 4,
                {1, 5, 6, 30, 31, 60});
}

TEST_F(ChronicleSceneTest, TransitionPages) {
    CheckGolden("top_to_chapter", Make<ChronicleTopToChapter>(), top4, LinkOf(top4->GetButton(1)), 1,
                {1, 15, 16, 55, 80, 120});
    CheckGolden("chapter_to_top", Make<ChronicleChapterToTop>(), chapter6, LinkOf(chapter6->GetTopButton()), 0,
                {1, 20, 56, 115, 120});
    CheckGolden("top_to_free", Make<ChronicleTopToFree>(), top2, LinkOf(top2->GetButton(0)), 0, {1, 30, 90});
    CheckGolden("free_to_top", Make<ChronicleFreeToTop>(), free3, LinkOf(free3->GetTopButton()), 0, {1, 50, 90});
    // The page follows whatever link it is given to its destination.
    CheckGolden("chapter_to_free", Make<ChronicleChapterToFree>(), chapter2, LinkOf(top2->GetButton(0)), 0,
                {1, 30, 61, 90});
    // No free menu here links to a chapter page, so the link is borrowed from the second button of
    // top2, which leads to chapter6.
    CheckGolden("free_to_chapter", Make<ChronicleFreeToChapter>(), free1, LinkOf(top2->GetButton(1)), 0,
                {1, 21, 60, 90});
}

TEST_F(ChronicleSceneTest, TopButtonsStandInAGridOrAColumn) {
    // Positions are those of the frame's centre, since the anchor checked below is (128,16). At
    // its picture size, the first grid frame covers x 48 to 304 and y 352 to 384. The grid fills
    // row by row, so k = 1 is at the right of k = 0, and both layouts are symmetrical about x =
    // 320.
    const MdPoint grid[] = {{176, 368}, {464, 368}, {176, 424}, {464, 424}};
    const MdPoint column[] = {{320, 336}, {320, 380}};
    for (const bool four : {true, false}) {
        ITransition* page = Make<ChronicleTop>();
        dynamic_cast<ITransitionMenu*>(page)->SetMenus(four ? top4 : top2, nullptr);
        for (int k = 0; k < (four ? 4 : 2); ++k) {
            const MdPoint expected = four ? grid[k] : column[k];
            MdSprite* frame = SpriteAt(*page, 31, "text_frame", k);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetPosition(), expected) << k;
            EXPECT_EQ(frame->GetCenter(), (MdPoint{128, 16})) << "half the 256 x 32 frame picture";
            EXPECT_EQ(frame->GetAlpha(), 204);
        }
        page->Release();
    }
}

TEST_F(ChronicleSceneTest, ArrowsShowWhetherTheirLinkExists) {
    ITransition* page = Make<ChronicleChapter>();
    dynamic_cast<ITransitionMenu*>(page)->SetMenus(chapter6, nullptr);
    // chapter6 has next and top links but no previous one. Its previous arrow stays on the stage
    // at 102, half the alpha of the two arrows that lead somewhere.
    EXPECT_EQ(SpriteAt(*page, 100, "arrow_top")->GetAlpha(), 204);
    EXPECT_EQ(SpriteAt(*page, 100, "arrow_prev")->GetAlpha(), 102);
    EXPECT_EQ(SpriteAt(*page, 100, "arrow_next")->GetAlpha(), 204);
    EXPECT_EQ(SpriteAt(*page, 100, "arrow_prev")->GetWidth(), 33) << "the picture's own size";
    page->Release();
}

TEST_F(ChronicleSceneTest, TheChosenChapterGrowsByHalfAboutItsCentre) {
    ITransition* page = Make<ChroniclePlayChapter>();
    auto* menuPage = dynamic_cast<ITransitionMenu*>(page);
    menuPage->SetOption(4);
    menuPage->SetMenus(chapter6, LinkOf(chapter6->GetButton(4)));
    // Cast names count from one, so option 4 is chapter_movie_5. The expected 240 x 180 is one and
    // a half times 160 x 120. These values are checked before the next SpriteAt call renders frame
    // 15.
    MdSprite* chosen = SpriteAt(*page, 60, "chapter_movie_5");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetPosition(), (MdPoint{200, 178}));
    EXPECT_EQ(chosen->GetWidth(), 240);
    EXPECT_EQ(chosen->GetHeight(), 180);
    EXPECT_EQ(chosen->GetAlpha(), 0);
    EXPECT_EQ(SpriteAt(*page, 15, "chapter_5")->GetAlpha(), 204);
    MdSprite* other = SpriteAt(*page, 30, "chapter_movie_4");
    EXPECT_EQ(other->GetAlpha(), 0);
    // A sprite without a tween over a frame is not shown on it, the same test that DumpFrames
    // uses. Alpha 0 on frame 30 alone would not prove that the sprite has left.
    EXPECT_EQ(other->GetTweens().Find(31), nullptr) << "gone after frame 30";
    page->Release();
}

} // namespace
} // namespace Velmora::Testing
