// The scenes of the celebrate link pages: chapter to top, top to chapter, the next and previous chapter
// page and playing a chapter, NTSC and PAL.
#include "CelebratePages.h"
#include "CelebrateScript.h"

namespace Velmora::Celebrate {

namespace {

using namespace CelebrateLayout;

constexpr MdPoint kFullStage{kStageWidth, kStageHeight};

// The Build calls come first because they register the casts that the sprites below name. Sprites
// placed later are drawn over earlier ones, which is why the backdrop goes in before everything
// else.
void BuildChapterToTop(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateChapterToTopPal::kLength : CelebrateChapterToTop::kLength;
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    page.BuildChapterItems();
    page.BuildTopItems();

    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
    AddBand(page, kUpperBand, CelebrateBase::Exit(1, pal ? 17 : 19, kBandAlpha));
    // In NTSC the lower band holds for the same six frames as item 3, the first of the second row
    // (2 * 3), so the row and its band start to leave together.
    AddBand(page, kLowerBand, CelebrateBase::Hold(1, pal ? 5 : 6, kBandAlpha),
            CelebrateBase::Exit(pal ? 6 : 7, pal ? 21 : 25, kBandAlpha));
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetButtonCount(); ++i) {
        AddChapterItem(page, i + 1, i, 1, HoldThenExit(2 * i, pal ? 12 : 15));
    }
    page.LeaveForTheTopItems(pal, length);
}

// The top items leave, then the two rows of chapter items arrive with their bands, and the bottom
// bar and arrows come last. Each entering tween is followed by a hold that starts one frame later,
// so a change to an entry's last frame must be carried into its hold.
void BuildTopToChapter(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateTopToChapterPal::kLength : CelebrateTopToChapter::kLength;
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    page.BuildTopItems();
    page.BuildChapterItems();

    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
    page.DepartTopItems(pal ? 4 : 5, pal ? 4 : 5, pal ? 17 : 20);
    AddBand(page, kUpperBand, CelebrateBase::Enter(pal ? 35 : 41, pal ? 50 : 60, kBandAlpha),
            CelebrateBase::Hold(pal ? 51 : 61, length, kBandAlpha));
    AddBand(page, kLowerBand, CelebrateBase::Enter(pal ? 47 : 56, pal ? 63 : 75, kBandAlpha),
            CelebrateBase::Hold(pal ? 64 : 76, length, kBandAlpha));
    MenuInformation& destination = page.GetDestination();
    for (int k = 0; k < destination.GetButtonCount(); ++k) {
        const int slot = k % kChapterSlots;
        // The right-hand column starts first and the second row 12 frames after the first. NTSC
        // slots 0 to 5 start on frames 48, 44, 40, 60, 56 and 52, PAL ones on 43, 39, 35, 55, 51
        // and 47.
        const int start = (pal ? 35 : 40) + 4 * (3 * (slot / 3) - slot % 3 + 2);
        // Arriving items are numbered from 7, which leaves 1 to 6 for a full page that is leaving;
        // the paging scene has both on the stage at once.
        AddChapterItem(page, k + 7, slot, start, EnterThenHold(15, length));
    }
    AddBand(page, kBottomBar, CelebrateBase::Enter(pal ? 64 : 76, pal ? 75 : 90, kBandAlpha),
            CelebrateBase::Hold(pal ? 76 : 91, length, kBandAlpha));
    struct Arrow {
        const char* cast;
        StagePoint at;
        bool linked;
        int first;
        int last;
    };
    // The next arrow starts together with the bottom bar and the others follow 5 frames apart (PAL
    // 4): 76, 81 and 86 in NTSC, 64, 68 and 72 in PAL.
    const Arrow arrows[] = {
        {"arrow_t", kArrowTop, destination.HasTopLink(), pal ? 72 : 86, pal ? 89 : 106},
        {"arrow_n_turn", kArrowPrevious, destination.HasPreviousLink(), pal ? 68 : 81, pal ? 84 : 101},
        {"arrow_n", kArrowNext, destination.HasNextLink(), pal ? 64 : 76, pal ? 79 : 95},
    };
    for (const Arrow& arrow : arrows) {
        // An arrow without a link is still placed and still slides in from 80 pixels to the left;
        // only the alpha it ends on differs.
        const int alpha = CelebrateBase::ArrowAlpha(arrow.linked);
        AddArrow(page, arrow.cast, arrow.at,
                 CelebrateBase::Move(arrow.first, arrow.last, {-80, 0}, {0, 0}, 0, alpha))
            ->AddTween(CelebrateBase::Hold(arrow.last + 1, length, alpha));
    }
}

// The next and the previous chapter page: one scene; the arrow of the link followed changes first, and
// the NTSC previous page wraps its source items onto the six slots.
void BuildChapterPaging(CelebrateBase& page, bool pal, bool previous) {
    // Both directions take the length from the next page's class, so the previous page's class has
    // to keep the same kLength for the holds to last to its end.
    const int length = pal ? CelebrateNextChapterPal::kLength : CelebrateNextChapter::kLength;
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    page.BuildChapterItems();

    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
    AddBand(page, kUpperBand, CelebrateBase::Exit(1, pal ? 16 : 19, kBandAlpha));
    AddBand(page, kLowerBand, CelebrateBase::Hold(1, pal ? 5 : 6, kBandAlpha),
            CelebrateBase::Exit(pal ? 6 : 7, pal ? 21 : 25, kBandAlpha));
    MenuInformation& source = page.GetSource();
    MenuInformation& destination = page.GetDestination();
    for (int i = 0; i < source.GetButtonCount(); ++i) {
        // The hold follows the slot, two frames for each. On the NTSC previous page the item at i
        // = 6 goes to slot 0 and so leaves without waiting.
        const int slot = previous && !pal ? i % kChapterSlots : i;
        AddChapterItem(page, i + 1, slot, 1, HoldThenExit(2 * slot, pal ? 12 : 15));
    }
    AddBand(page, kUpperBand, CelebrateBase::Enter(pal ? 22 : 26, pal ? 34 : 40, kBandAlpha),
            CelebrateBase::Hold(pal ? 35 : 41, length, kBandAlpha));
    AddBand(page, kLowerBand, CelebrateBase::Enter(pal ? 32 : 38, pal ? 44 : 52, kBandAlpha),
            CelebrateBase::Hold(pal ? 45 : 53, length, kBandAlpha));
    for (int k = 0; k < destination.GetButtonCount(); ++k) {
        const int slot = k % kChapterSlots;
        const int row = slot / 3;
        const int column = slot % 3;
        // NTSC slots 0 to 5 start on 34, 30, 26, 46, 42 and 38, PAL ones on 28, 25, 22, 37, 34 and
        // 31. In NTSC slot 5 of the old page holds 10 frames and leaves over 15, so it is gone by
        // frame 25, just before the first arrival on 26.
        const int start = pal ? 28 + 9 * row - 3 * column : 34 + 12 * row - 4 * column;
        AddChapterItem(page, k + 7, slot, start, EnterThenHold(pal ? 12 : 15, 20));
    }
    // The bar and the top arrow stay still while the pages change, and the arrow keeps the alpha
    // of the source's top link throughout.
    AddBand(page, kBottomBar, CelebrateBase::Hold(1, length, kBandAlpha));
    AddArrow(page, "arrow_t", kArrowTop,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasTopLink())));
    // The arrow of the link followed changes over the first frames, the other with the new page.
    auto changeAtOnce = [&](const char* cast, StagePoint at, bool from, bool to) {
        const int a = CelebrateBase::ArrowAlpha(from);
        const int b = CelebrateBase::ArrowAlpha(to);
        // With both offsets zero the Move changes only the alpha, and the arrow stays in place.
        AddArrow(page, cast, at, CelebrateBase::Move(1, pal ? 13 : 15, {0, 0}, {0, 0}, a, b))
            ->AddTween(CelebrateBase::Hold(pal ? 14 : 16, length, b));
    };
    auto changeLater = [&](const char* cast, StagePoint at, bool from, bool to) {
        const int a = CelebrateBase::ArrowAlpha(from);
        const int b = CelebrateBase::ArrowAlpha(to);
        // The change waits for the frames in which the new upper band enters, 26 to 40 (PAL 22 to
        // 34).
        MdSprite* arrow = AddArrow(page, cast, at, CelebrateBase::Hold(1, pal ? 21 : 25, a));
        arrow->AddTween(CelebrateBase::Move(pal ? 22 : 26, pal ? 34 : 40, {0, 0}, {0, 0}, a, b));
        arrow->AddTween(CelebrateBase::Hold(pal ? 35 : 41, length, b));
    };
    const bool previousFrom = source.HasPreviousLink();
    const bool previousTo = destination.HasPreviousLink();
    const bool nextFrom = source.HasNextLink();
    const bool nextTo = destination.HasNextLink();
    if (previous) {
        changeAtOnce("arrow_n_turn", kArrowPrevious, previousFrom, previousTo);
        changeLater("arrow_n", kArrowNext, nextFrom, nextTo);
    } else {
        changeLater("arrow_n_turn", kArrowPrevious, previousFrom, previousTo);
        changeAtOnce("arrow_n", kArrowNext, nextFrom, nextTo);
    }
}

// Playing a chapter: the rest fades, the chosen item grows about its centre, then white, then black.
void BuildPlayChapter(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebratePlayChapterPal::kLength : CelebratePlayChapter::kLength;
    // What is not chosen has faded out by `fade`. The chosen item grows until `grow`, the frame on
    // which the white sheet becomes opaque, so the sheet hides the item as soon as its tweens end.
    const int fade = pal ? 25 : 30;
    const int grow = pal ? 75 : 90;
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    page.BuildChapterItems();
    page.GetStage().AddCast(std::make_unique<MdCastShape>("black", 0x000000));

    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
    auto still = [](int first, int last, int alpha, int to) {
        return CelebrateBase::Move(first, last, {0, 0}, {0, 0}, alpha, to);
    };
    AddBand(page, kUpperBand, still(1, fade, kBandAlpha, 0));
    AddBand(page, kLowerBand, still(1, fade, kBandAlpha, 0));
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetButtonCount(); ++i) {
        // The parts are made here without being placed, because the chosen item needs its own
        // tween for each. GetOption is compared with the zero-based i, while MakeChapterItem takes
        // the number counted from 1. If no item matches, they all fade.
        CelebrateBase::ChapterItem item = page.MakeChapterItem(i + 1, i % kChapterSlots);
        if (i == source.GetOption()) {
            auto grown = [grow](MdPoint pos, MdPoint size, MdPoint sizeTo, int alpha, int to) {
                std::unique_ptr<MdTween> tween = CelebrateBase::Move(1, grow, {0, 0}, pos, alpha, to);
                tween->SetValue<MdPoint>("size", size, sizeTo);
                return tween;
            };
            item.caption->AddTween(still(1, grow, kCaptionAlpha, kCaptionAlpha));
            // The shadow does not keep its centre: it drifts by (33, 18) while it grows and fades
            // to nothing.
            item.shadow->AddTween(
                grown({33, 18}, {kShadowSize.x, kShadowSize.y}, {130, 100}, kShadowAlpha, 0));
            // To grow about its centre a part moves back by half of what it gains. The movie gains
            // 48 by 36, hence (-24, -18).
            item.movie->AddTween(grown({-24, -18}, {96, 72}, {144, 108}, 255, 255));
            item.box->AddTween(
                grown({-25, -20}, {kTnBoxSize.x, kTnBoxSize.y}, {150, 117}, kBoxAlpha, kBoxAlpha));
        } else {
            item.caption->AddTween(still(1, fade, kCaptionAlpha, 0));
            item.shadow->AddTween(still(1, fade, kShadowAlpha, 0));
            item.movie->AddTween(still(1, fade, 255, 0));
            item.box->AddTween(still(1, fade, kBoxAlpha, 0));
        }
        // Placing moves the pointers away, so the tweens must be added before this point. The box
        // goes last and lies over the other parts.
        page.Place(std::move(item.caption));
        page.Place(std::move(item.shadow));
        page.Place(std::move(item.movie));
        page.Place(std::move(item.box));
    }
    AddBand(page, kBottomBar, still(1, fade, kBandAlpha, 0));
    // The PAL page dims an unlinked top arrow to a quarter.
    AddArrow(
        page, "arrow_t", kArrowTop,
        still(1, fade, CelebrateBase::ArrowAlpha(source.HasTopLink(), pal ? 25 : kArrowUnlinkedPercent), 0));
    AddArrow(page, "arrow_n_turn", kArrowPrevious,
             still(1, fade, CelebrateBase::ArrowAlpha(source.HasPreviousLink()), 0));
    AddArrow(page, "arrow_n", kArrowNext, still(1, fade, CelebrateBase::ArrowAlpha(source.HasNextLink()), 0));
    MdSprite* white =
        page.Add("white", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Fade(pal ? 51 : 61, grow, 0, 255));
    // White stays opaque beneath the black; without it the page would show through while the black
    // is still partly transparent. Black is added last so that it covers everything and is full on
    // the final frame.
    white->AddTween(CelebrateBase::Fade(grow + 1, length, 255, 255));
    page.Add("black", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Fade(grow + 1, length, 0, 255));
}

} // namespace

// The flag selects the length, the frame numbers and the stage setup together, so it has to agree
// with the class: false for NTSC, true for the Pal one.
void CelebrateChapterToTop::BuildScene() {
    BuildChapterToTop(*this, false);
}

void CelebrateChapterToTopPal::BuildScene() {
    BuildChapterToTop(*this, true);
}

void CelebrateTopToChapter::BuildScene() {
    BuildTopToChapter(*this, false);
}

void CelebrateTopToChapterPal::BuildScene() {
    BuildTopToChapter(*this, true);
}

void CelebrateNextChapter::BuildScene() {
    BuildChapterPaging(*this, false, false);
}

void CelebrateNextChapterPal::BuildScene() {
    BuildChapterPaging(*this, true, false);
}

void CelebratePreviousChapter::BuildScene() {
    BuildChapterPaging(*this, false, true);
}

void CelebratePreviousChapterPal::BuildScene() {
    BuildChapterPaging(*this, true, true);
}

void CelebratePlayChapter::BuildScene() {
    BuildPlayChapter(*this, false);
}

void CelebratePlayChapterPal::BuildScene() {
    BuildPlayChapter(*this, true);
}

} // namespace Velmora::Celebrate
