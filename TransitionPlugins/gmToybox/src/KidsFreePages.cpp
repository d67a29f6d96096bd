// The kids theme's free pages: a free menu page, the transitions out of a free menu into a chapter menu
// and back to the top menu, and paging through a free menu.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include <algorithm>

namespace Velmora::Kids {

namespace {

constexpr MdPoint kArrowTop{KidsLayout::kArrowTop.x, KidsLayout::kArrowTop.y};
constexpr MdPoint kArrowPrevious{KidsLayout::kArrowPrevious.x, KidsLayout::kArrowPrevious.y};
constexpr MdPoint kArrowNext{KidsLayout::kArrowNext.x, KidsLayout::kArrowNext.y};

void StartFreeScene(KidsBase& page) {
    page.GetStage().SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
}

// The white ground and the title's letters over the whole page.
void AddGroundAndTitle(KidsBase& page, int length) {
    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
}

} // namespace

void BuildFreeScene(KidsBase& page, int length) {
    StartFreeScene(page);
    page.BuildArrows();
    page.BuildFreeItems();
    AddGroundAndTitle(page, length);
    MdTweens still;
    auto tween = std::make_unique<MdTween>(length);
    tween->SetValue("pos", MdPoint{0, 0}, MdPoint{0, 0});
    tween->SetValue("alpha", 255);
    still.Add(std::move(tween));
    still.Chain(1);
    MenuInformation& source = page.GetSource();
    // Three rows a page: a fourth item would lie on the first row, over the first item.
    const int items = std::min(source.GetItemCount(), kItemsPerMenu);
    for (int n = 1; n <= items; ++n) {
        page.AddFolderRow(n, still);
    }
    page.AddArrow("arrow_t", kArrowTop, source.HasTopLink(), 1, length);
    page.AddArrow("arrow_p", kArrowPrevious, source.HasPreviousLink(), 1, length);
    page.AddArrow("arrow_n", kArrowNext, source.HasNextLink(), 1, length);
}

void BuildFreeToChapterScene(KidsBase& page, int length) {
    StartFreeScene(page);
    page.BuildChapterItems();
    page.BuildArrows();
    const bool odd = page.GetSource().IsOddPage();
    for (int place = 0; place < kBallsPerMenu; ++place) {
        page.BuildBallTables(place, 1, 90);
        page.BuildBallTables(place + kBallsPerMenu, odd ? 31 : 436, odd ? 120 : 480);
    }
    page.BuildFreeItems();
    AddGroundAndTitle(page, length);
    page.AddLeavingRows();
    // Without a destination only the free page leaves.
    const bool arrives = page.GetDestination().HasMenu();
    if (arrives) {
        page.AddArrivingBalls(length);
    }
    page.AddLeavingArrows();
    if (arrives) {
        page.AddArrivingArrows(91, length);
    }
}

void BuildFreeToTopScene(KidsBase& page, int length) {
    StartFreeScene(page);
    page.BuildTopItems();
    page.BuildArrows();
    page.AddPicture("line_72", u"line_72.png");
    page.BuildMovie();
    page.BuildMovieTables(261, 305);
    page.BuildFreeItems();
    // Without a destination only the free page leaves.
    if (page.GetDestination().HasMenu()) {
        page.AddTopArriving(length);
    } else {
        AddGroundAndTitle(page, length);
    }
    page.AddLeavingRows();
    page.AddLeavingArrows();
}

void BuildFreePagingScene(KidsBase& page, int length) {
    StartFreeScene(page);
    page.BuildArrows();
    page.BuildFreeItems();
    AddGroundAndTitle(page, length);
    page.AddLeavingRows();
    MenuInformation& source = page.GetSource();
    MenuInformation& destination = page.GetDestination();
    // Without a destination only the free page leaves.
    if (!destination.HasMenu()) {
        page.AddLeavingArrows();
        return;
    }
    page.AddArrivingRows(length);
    page.AddArrow("arrow_t", kArrowTop, source.HasTopLink(), 1, length);
    // The next arrow changes over 1-15, the previous one over 16 to the end, whichever way the page goes.
    page.AddChangingArrow("arrow_p", kArrowPrevious, KidsBase::ArrowAlpha(source.HasPreviousLink()),
                          KidsBase::ArrowAlpha(destination.HasPreviousLink()), 16, length, length);
    page.AddChangingArrow("arrow_n", kArrowNext, KidsBase::ArrowAlpha(source.HasNextLink()),
                          KidsBase::ArrowAlpha(destination.HasNextLink()), 1, 15, length);
}

} // namespace Velmora::Kids
