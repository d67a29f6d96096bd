// The kids theme's transitions out of the top menu: into a chapter menu and into a free menu.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

namespace Velmora::Kids {

namespace {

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
    page.AddArrivingBalls(length);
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
