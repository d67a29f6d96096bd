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

    // A row rises from 400 below its place and bounces in while its opacity climbs to 255.
    struct Step {
        int length;
        int from;
        int to;
        int alpha;
    } const steps[] = {{5, 400, -32, 102}, {4, -52, 12, 127}, {4, 7, -12, 153}, {4, -8, 4, 178},
                       {4, 3, -2, 204},    {4, -2, 0, 229},   {length, 0, 0, 255}};
    MdTweens dropIn;
    for (const Step& step : steps) {
        auto tween = std::make_unique<MdTween>(step.length);
        tween->SetValue("pos", MdPoint{0, step.from}, MdPoint{0, step.to});
        tween->SetValue("alpha", step.alpha);
        dropIn.Add(std::move(tween));
    }
    MenuInformation& destination = page.GetDestination();
    const int items = std::min(destination.GetItemCount(), kItemsPerMenu);
    for (int i = 0; i < items; ++i) {
        const int j = i + kItemsPerMenu + 1;
        const int y = ((j - 1) % kItemsPerMenu) * KidsLayout::kFreeRowStep + KidsLayout::kFreeRowTop;
        dropIn.Chain(27 + 2 * i);
        struct Part {
            std::string cast;
            MdPoint offset;
            MdPoint size;
        } const parts[] = {
            {KidsBase::Numbered("folder_%d", j), {KidsLayout::kFreeCaption.x, y + KidsLayout::kFreeCaption.y},
             {KidsLayout::kFreeCaption.width, KidsLayout::kFreeCaption.height}},
            {KidsBase::Numbered("folder_movie_%d", j), {KidsLayout::kFreeMovie.x, y + KidsLayout::kFreeMovie.y},
             {KidsLayout::kFreeMovie.width, KidsLayout::kFreeMovie.height}},
            {"small_button", {KidsLayout::kFreeSmallButton.x, y + KidsLayout::kFreeSmallButton.y}, {-1, -1}},
            {KidsBase::Numbered("go_chapter_%d", j),
             {KidsLayout::kFreeLinkCaption.x, y + KidsLayout::kFreeLinkCaption.y},
             {KidsLayout::kFreeLinkCaption.width, KidsLayout::kFreeLinkCaption.height}},
        };
        for (const Part& part : parts) {
            page.AddSprite(part.cast, part.offset, part.size, nullptr)->SetTweens(dropIn);
        }
    }
    page.AddArrivingArrows(31, length);
}

} // namespace Velmora::Kids
