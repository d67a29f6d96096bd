// The top menu page of the kids theme.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

namespace Velmora::Kids {

namespace {

// The top page plays entries 181 to 240 of the movie path, one a frame, in cycles.
constexpr int kCycleFirst = 181;
constexpr int kCycleLast = 240;
// Both ends count, so 240 - 181 + 1 = 60 entries, and a tween of that length moves on one entry a
// frame.
constexpr int kCycle = kCycleLast - kCycleFirst + 1;
// 15 cycles of 60 frames fill the 900 frames of the longer page; the 750-frame one ends halfway
// through its thirteenth cycle.
constexpr int kMovieCycles = 15;
constexpr int kMovieAlpha = 178;

} // namespace

void BuildTopScene(KidsBase& page, int length) {
    MdStage& stage = page.GetStage();
    stage.SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildTopItems();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    // Has to come before the tweens below, which take the Begin and Last of the tables filled
    // here.
    page.BuildMovieTables(kCycleFirst, kCycleLast);

    // The ground is added first so that it lies behind everything added after it.
    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddSprite("line_72", {0, 0}, {-1, -1}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    for (int k = 0; k < KidsLayout::kTopItems; ++k) {
        const KidsLayout::Box& box = KidsLayout::kTopCaptions[k];
        page.AddSprite(kTopItemCasts[k], {box.x, box.y}, {box.width, box.height}, KidsBase::Show(1, length));
    }
    MdSprite* movie = page.AddSprite("movie", {0, 0}, {-1, -1}, nullptr);
    for (int k = 0; k < kMovieCycles; ++k) {
        auto tween = std::make_unique<MdTween>(kCycle);
        tween->SetValue("alpha", kMovieAlpha);
        tween->SetValue("pos_x", page.movieX.Begin(), page.movieX.Last());
        tween->SetValue("pos_y", page.movieY.Begin(), page.movieY.Last());
        // One table drives both width and height, which keeps the ball round while it breathes.
        tween->SetValue("size_w", page.movieSide.Begin(), page.movieSide.Last());
        tween->SetValue("size_h", page.movieSide.Begin(), page.movieSide.Last());
        movie->AppendTween(std::move(tween));
    }
    // The tweens were made with a length only; chaining from frame 1 lays them end to end, 1-60,
    // 61-120 and so on.
    movie->GetTweens().Chain(1);
}

} // namespace Velmora::Kids
