// The kids theme's transitions out of a chapter menu page: back to the top menu and into a free menu.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include <algorithm>

namespace Velmora::Kids {

namespace {

// The leaving paths: the first set's entries 91-120, the second set's 1-30.
void BuildLeavingTables(KidsBase& page) {
    // Places 0 to 5 take the first set and 6 to 11 the second, so a leaving page of either parity
    // finds its tables. Each range is 30 entries long: the ball swells by 6 percent over five
    // entries, then shrinks to its small ball.
    for (int place = 0; place < 2 * kBallsPerMenu; ++place) {
        const int first = place < kBallsPerMenu ? 91 : 1;
        page.BuildBallTables(place, first, first + 29);
    }
}

} // namespace

// Sets the stage size and builds the chapter items itself instead of calling StartChapterScene,
// because the top menu's items and movie are needed as well.
void BuildChapterToTopScene(KidsBase& page, int length) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildTopItems();
    page.BuildChapterItems();
    page.BuildArrows();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    // Entries 261 to 305 are the stretch of the movie path where the ball grows back from side 65
    // to its resting 120.
    page.BuildMovieTables(261, 305);
    BuildLeavingTables(page);

    // The arriving top menu goes in first and the leaving balls after it; sprites added later lie
    // over earlier ones.
    page.AddTopArriving(length);
    page.AddLeavingBalls();
    // The source's links only: the top menu shows no arrows.
    page.AddLeavingArrows();
}

void BuildChapterToFreeScene(KidsBase& page, int length) {
    page.StartChapterScene();
    page.BuildFreeItems();
    BuildLeavingTables(page);

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    page.AddLeavingBalls();
    page.AddArrivingRows(length);
    page.AddLeavingArrows();
    // The leaving paths take 30 entries, so the free page's arrows start on 31, once the balls
    // have finished.
    page.AddArrivingArrows(31, length);
}

// The chosen ball swells over the whole scene while the others hop and fall out of it, and a white
// sheet closes over everything. If the source's option matches none of the six places, every ball
// falls.
void BuildPlayChapterScene(KidsBase& page, int length) {
    page.StartChapterScene();
    MenuInformation& source = page.GetSource();
    const bool odd = source.IsOddPage();
    // Only the set of the page's own parity gets tables. Every later place index has to add this
    // offset, or it would walk a path that was not built here.
    const int set = odd ? 0 : kBallsPerMenu;
    for (int j = 0; j < kBallsPerMenu; ++j) {
        const bool chosen = j == source.GetOption();
        // Chosen paths have 120 entries and the others 60. On an odd page the chosen ball walks
        // 256 to 375 and the rest 376 to 435; on an even page these are 166 to 285 and 286 to 345.
        const int first = odd ? (chosen ? 256 : 376) : (chosen ? 166 : 286);
        page.BuildBallTables(j + set, first, first + (chosen ? 119 : 59));
    }

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    const int balls = std::min(source.GetButtonCount(), kBallsPerMenu);
    for (int j = 0; j < balls; ++j) {
        const bool chosen = j == source.GetOption();
        // The unchosen balls are shown for 60, the length of their tables, by which time they lie
        // below the stage.
        auto move = KidsBase::Show(1, chosen ? length : 60);
        move->SetValue("alpha", 204);
        page.WalkBallPath(*move, j + set);
        page.AddSprite(KidsBase::Numbered("ball_%d", j + 1), {0, 0}, {-1, -1}, std::move(move));
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[j];
        // Created without a tween, since the chosen caption needs two in a row and the others a
        // single one.
        MdSprite* caption = page.AddSprite(KidsBase::Numbered("chapter_%d", j + 1), {at.x, at.y},
                                           {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y},
                                           nullptr);
        // The chosen caption stays readable until 30 and is gone by 60; the others fade four times
        // as early, by 15.
        if (chosen) {
            auto hold = KidsBase::Show(1, 30);
            hold->SetValue("alpha", 255);
            caption->AddTween(std::move(hold));
            auto fade = KidsBase::Show(31, 60);
            fade->SetValue("alpha", 255, 0);
            caption->AddTween(std::move(fade));
        } else {
            auto fade = KidsBase::Show(1, 15);
            fade->SetValue("alpha", 255, 0);
            caption->AddTween(std::move(fade));
        }
    }
    page.AddLeavingArrows();
    // A second white sprite, added last so that it covers balls, captions and arrows. It starts
    // while the unchosen balls are still falling and is opaque at the end.
    auto white = KidsBase::Show(46, length);
    white->SetValue("alpha", 0, 255);
    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, std::move(white));
}

void BuildChapterPagingScene(KidsBase& page, int length, bool next) {
    page.StartChapterScene();
    MenuInformation& source = page.GetSource();
    MenuInformation& destination = page.GetDestination();
    // Odd pages live on the first set and even pages on the second, so the source's parity decides
    // which set leaves and which arrives.
    const bool odd = source.IsOddPage();
    // The leaving half (45 entries) and the arriving half (90) of the paths, by direction and parity.
    const int firstSet = next ? (odd ? 121 : 481) : (odd ? 436 : 166);
    // Going on from an odd page, the first set walks 121 to 165 out to the left while the second
    // walks 31 to 120 in from the right. Going back from it, they walk 436 to 480 out to the right
    // and 346 to 435 in from the left.
    const int secondSet = next ? (odd ? 31 : 436) : (odd ? 346 : 121);
    const bool firstSetLeaves = odd;
    for (int place = 0; place < 2 * kBallsPerMenu; ++place) {
        const bool first = place < kBallsPerMenu;
        const int from = first ? firstSet : secondSet;
        // With an even source both sides are false for places 6 to 11, so the second set leaves
        // and the first arrives.
        const bool leaves = first == firstSetLeaves;
        page.BuildBallTables(place, from, from + (leaves ? 44 : 89));
    }

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    const int sourceSet = odd ? 0 : kBallsPerMenu;
    // The neighbouring page has the other parity, which lets both pages move at once without
    // sharing a table.
    const int destinationSet = odd ? kBallsPerMenu : 0;
    // Six places a half: further buttons are not drawn.
    const int sourceBalls = std::min(source.GetButtonCount(), kBallsPerMenu);
    for (int k = 0; k < sourceBalls; ++k) {
        // Lasts 45 to match the leaving tables; the ball fades out as it travels.
        auto leave = KidsBase::Show(1, 45);
        leave->SetValue("alpha", 204, 0);
        page.WalkBallPath(*leave, k + sourceSet);
        page.AddSprite(KidsBase::Numbered("ball_%d", k + 1), {0, 0}, {-1, -1}, std::move(leave));
        auto fade = KidsBase::Show(1, 15);
        fade->SetValue("alpha", 255, 0);
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[k];
        page.AddSprite(KidsBase::Numbered("chapter_%d", k + 1), {at.x, at.y},
                       {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y}, std::move(fade));
    }
    // An empty destination gives no balls here, and only the source's page moves out.
    const int destinationBalls = std::min(destination.GetButtonCount(), kBallsPerMenu);
    for (int k = 0; k < destinationBalls; ++k) {
        // Arriving sprites are numbered from 7, as 1 to 6 belong to the source's balls and
        // captions.
        const int n = k + kBallsPerMenu + 1;
        auto arrive = KidsBase::Show(1, length);
        arrive->SetValue("alpha", 204);
        page.WalkBallPath(*arrive, k + destinationSet);
        page.AddSprite(KidsBase::Numbered("ball_%d", n), {0, 0}, {-1, -1}, std::move(arrive));
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[k];
        MdSprite* caption = page.AddSprite(KidsBase::Numbered("chapter_%d", n), {at.x, at.y},
                                           {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y},
                                           nullptr);
        // The caption has no tween before 51. By then the old captions, gone at 15, and the old
        // balls, gone at 45, have cleared the same places.
        auto in = KidsBase::Show(51, 70);
        in->SetValue("alpha", 0, 255);
        caption->AddTween(std::move(in));
        auto hold = KidsBase::Show(71, length);
        hold->SetValue("alpha", 255);
        caption->AddTween(std::move(hold));
    }
    auto top = KidsBase::Show(1, length);
    // The top arrow keeps the source's state throughout; unlike the other two it does not change
    // to the destination's.
    top->SetValue("alpha", KidsBase::ArrowAlpha(source.HasTopLink()));
    page.AddSprite("arrow_t", {KidsLayout::kArrowTop.x, KidsLayout::kArrowTop.y}, {-1, -1}, std::move(top));
    // A page without a destination reads it as empty: its arrows turn faint.
    const int previousFrom = KidsBase::ArrowAlpha(source.HasPreviousLink());
    const int previousTo = KidsBase::ArrowAlpha(destination.HasPreviousLink());
    const int nextFrom = KidsBase::ArrowAlpha(source.HasNextLink());
    const int nextTo = KidsBase::ArrowAlpha(destination.HasNextLink());
    // The arrow pointing the way the page goes changes first, over 1 to 15, and the opposite one
    // over 51 to 70, together with the new captions.
    page.AddChangingArrow("arrow_p", {KidsLayout::kArrowPrevious.x, KidsLayout::kArrowPrevious.y}, previousFrom, previousTo, next ? 51 : 1,
                     next ? 70 : 15, length);
    page.AddChangingArrow("arrow_n", {KidsLayout::kArrowNext.x, KidsLayout::kArrowNext.y}, nextFrom, nextTo, next ? 1 : 51, next ? 15 : 70,
                     length);
}

} // namespace Velmora::Kids
