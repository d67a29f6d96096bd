// The kids theme's transitions out of a chapter menu page: back to the top menu and into a free menu.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include <algorithm>

namespace Velmora::Kids {

namespace {

// The leaving paths: the first set's entries 91-120, the second set's 1-30.
void BuildLeavingTables(KidsBase& page) {
    for (int place = 0; place < 2 * kBallsPerMenu; ++place) {
        const int first = place < kBallsPerMenu ? 91 : 1;
        page.BuildBallTables(place, first, first + 29);
    }
}

void AddFadeIn(MdSprite& sprite, int first, int last, int length) {
    auto in = KidsBase::Show(first, last);
    in->SetValue("alpha", 0, 255);
    sprite.AddTween(std::move(in));
    if (last < length) {
        auto hold = KidsBase::Show(last + 1, length);
        hold->SetValue("alpha", 255);
        sprite.AddTween(std::move(hold));
    }
}

} // namespace

void BuildChapterToTopScene(KidsBase& page, int length) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildTopItems();
    page.BuildChapterItems();
    page.BuildArrows();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    page.BuildMovieTables(261, 305);
    BuildLeavingTables(page);

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    AddFadeIn(*page.AddSprite("line_72", {0, 0}, {-1, -1}, nullptr), 26, 55, length);
    for (int k = 0; k < KidsLayout::kTopItems; ++k) {
        const KidsLayout::Box& box = KidsLayout::kTopCaptions[k];
        MdSprite* caption = page.AddSprite(kTopItemCasts[k], {box.x, box.y}, {box.width, box.height}, nullptr);
        AddFadeIn(*caption, 56 + 5 * k, k == KidsLayout::kTopItems - 1 ? length : 75 + 5 * k, length);
    }
    page.AddTitleSprites(length);
    auto grow = KidsBase::Show(46, length);
    grow->SetValue("alpha", 178);
    grow->SetValue("pos_x", page.movieX.Begin(), page.movieX.Last());
    grow->SetValue("pos_y", page.movieY.Begin(), page.movieY.Last());
    grow->SetValue("size_w", page.movieSide.Begin(), page.movieSide.Last());
    grow->SetValue("size_h", page.movieSide.Begin(), page.movieSide.Last());
    page.AddSprite("movie", {0, 0}, {-1, -1}, std::move(grow));
    page.AddLeavingBalls();
    // The source's links only: the top menu shows no arrows.
    page.AddLeavingArrows();
}

void BuildChapterToFreeScene(KidsBase& page, int length) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildChapterItems();
    page.BuildArrows();
    page.BuildFreeItems();
    BuildLeavingTables(page);

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    page.AddLeavingBalls();
    page.AddArrivingRows(length);
    page.AddLeavingArrows();
    page.AddArrivingArrows(31, length);
}

} // namespace Velmora::Kids

namespace Velmora::Kids {

void BuildPlayChapterScene(KidsBase& page, int length) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildChapterItems();
    page.BuildArrows();
    MenuInformation& source = page.GetSource();
    const bool odd = source.IsOddPage();
    const int set = odd ? 0 : kBallsPerMenu;
    for (int j = 0; j < kBallsPerMenu; ++j) {
        const bool chosen = j == source.GetOption();
        const int first = odd ? (chosen ? 256 : 376) : (chosen ? 166 : 286);
        page.BuildBallTables(j + set, first, first + (chosen ? 119 : 59));
    }

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    const int balls = std::min(source.GetButtonCount(), kBallsPerMenu);
    for (int j = 0; j < balls; ++j) {
        const bool chosen = j == source.GetOption();
        auto move = KidsBase::Show(1, chosen ? length : 60);
        move->SetValue("alpha", 204);
        page.WalkBallPath(*move, j + set);
        page.AddSprite(KidsBase::Numbered("ball_%d", j + 1), {0, 0}, {-1, -1}, std::move(move));
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[j];
        MdSprite* caption = page.AddSprite(KidsBase::Numbered("chapter_%d", j + 1), {at.x, at.y},
                                           {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y},
                                           nullptr);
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
    auto white = KidsBase::Show(46, length);
    white->SetValue("alpha", 0, 255);
    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, std::move(white));
}

} // namespace Velmora::Kids
