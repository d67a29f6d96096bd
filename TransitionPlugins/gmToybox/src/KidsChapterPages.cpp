// The chapter menu page of the kids theme.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include <algorithm>

namespace Velmora::Kids {

namespace {

// The same 204 that the paging and play-chapter scenes give their balls, so a ball keeps its look
// when one scene follows another. Change them together.
constexpr int kBallAlpha = 204;
// The pop-up has settled by entry 90, and the second set's leaving path begins at rest on entry 1.
// Both entries hold the exact resting place.
constexpr int kFirstSetRest = 90;
constexpr int kSecondSetRest = 1;

} // namespace

void BuildChapterScene(KidsBase& page, int length) {
    page.StartChapterScene();
    for (int place = 0; place < 2 * kBallsPerMenu; ++place) {
        const int rest = place < kBallsPerMenu ? kFirstSetRest : kSecondSetRest;
        // First and last are equal, so each table holds one entry and the ball stands still for
        // the whole scene.
        page.BuildBallTables(place, rest, rest);
    }

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(1, length));
    page.AddTitleSprites(length);
    MenuInformation& source = page.GetSource();
    // An odd page's button 0 walks place 0, an even page's walks place 6; captions have no such
    // offset, as both parities share the six caption places.
    const int set = source.IsOddPage() ? 0 : kBallsPerMenu;
    // Six places a page: a seventh button has no ball or caption place to take.
    const int balls = std::min(source.GetButtonCount(), kBallsPerMenu);
    for (int i = 0; i < balls; ++i) {
        auto walk = KidsBase::Show(1, length);
        page.WalkBallPath(*walk, i + set);
        page.AddSprite(KidsBase::Numbered("ball_%d", i + 1), {0, 0}, {-1, -1}, std::move(walk))->SetAlpha(kBallAlpha);
        auto caption = KidsBase::Show(1, length);
        caption->SetValue("alpha", 255);
        const KidsLayout::Point at = KidsLayout::kChapterCaptions[i];
        page.AddSprite(KidsBase::Numbered("chapter_%d", i + 1), {at.x, at.y},
                       {KidsLayout::kChapterCaptionSize.x, KidsLayout::kChapterCaptionSize.y}, std::move(caption));
    }
    page.AddArrow("arrow_t", {KidsLayout::kArrowTop.x, KidsLayout::kArrowTop.y}, source.HasTopLink(), 1, length);
    page.AddArrow("arrow_p", {KidsLayout::kArrowPrevious.x, KidsLayout::kArrowPrevious.y}, source.HasPreviousLink(), 1,
                  length);
    page.AddArrow("arrow_n", {KidsLayout::kArrowNext.x, KidsLayout::kArrowNext.y}, source.HasNextLink(), 1, length);
}

} // namespace Velmora::Kids
