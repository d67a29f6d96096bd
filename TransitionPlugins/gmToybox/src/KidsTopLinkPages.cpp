// The kids theme's transitions out of the top menu: into a chapter menu and into a free menu.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include <algorithm>

namespace Velmora::Kids {

namespace {

constexpr int kBallAlpha = 204;
constexpr int kMoviePathFirst = 241;
constexpr int kMoviePathLast = 260;

// What both transitions build before their arrivals.
void StartTopLeaving(KidsBase& page) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildTopItems();
}

} // namespace

void BuildTopToChapterScene(KidsBase& page, int length) {
    StartTopLeaving(page);
    page.BuildChapterItems();
    page.BuildArrows();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    page.BuildMovieTables(kMoviePathFirst, kMoviePathLast);
    for (int place = 0; place < kBallsPerMenu; ++place) {
        page.BuildBallTables(place, 1, 90);
    }
    page.AddTopLeaving(length);
    MenuInformation& destination = page.GetDestination();
    // The destination's six places: a seventh button has none.
    const int balls = std::min(destination.GetButtonCount(), kBallsPerMenu);
    for (int k = 0; k < balls; ++k) {
        const int j = k + kBallsPerMenu + 1;
        auto pop = KidsBase::Show(31 + 5 * k, length);
        page.WalkBallPath(*pop, k);
        page.AddSprite(KidsBase::Numbered("ball_%d", j), {0, 0}, {-1, -1}, std::move(pop))->SetAlpha(kBallAlpha);
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[k];
        MdSprite* caption = page.AddSprite(KidsBase::Numbered("chapter_%d", j), {at.x, at.y},
                                           {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y},
                                           nullptr);
        auto in = KidsBase::Show(61 + 5 * k, 90 + 5 * k);
        in->SetValue("alpha", 0, 255);
        caption->AddTween(std::move(in));
        auto hold = KidsBase::Show(91 + 5 * k, length);
        hold->SetValue("alpha", 255);
        caption->AddTween(std::move(hold));
    }
    page.AddArrivingArrows(91, length);
}

void BuildTopToFreeScene(KidsBase& page, int length) {
    StartTopLeaving(page);
    page.BuildArrows();
    page.BuildFreeItems();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    page.BuildMovieTables(kMoviePathFirst, kMoviePathLast);
    page.AddTopLeaving(length);

    page.AddArrivingRows(length);
    page.AddArrivingArrows(31, length);
}

} // namespace Velmora::Kids
