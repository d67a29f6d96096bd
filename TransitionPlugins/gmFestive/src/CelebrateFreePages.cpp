// The scenes of the celebrate free pages: the free menu page, the moves between a chapter, the top and
// a free menu, and paging through a free menu, NTSC and PAL.
#include "CelebratePages.h"
#include "CelebrateScript.h"

#include <initializer_list>

namespace Velmora::Celebrate {

namespace {

using namespace CelebrateLayout;

// The band behind the folder rows with its tweens.
MdSprite* AddFolderBand(CelebrateBase& page, std::unique_ptr<MdTween> first,
                        std::unique_ptr<MdTween> second = nullptr) {
    MdSprite* band = page.Add("line_b", {0, 0}, {kFolderBand.x, kFolderBand.y},
                              {kFolderBand.width, kFolderBand.height}, 255, std::move(first));
    if (second) {
        band->AddTween(std::move(second));
    }
    return band;
}

// Folder item n in `row` with `tweens(part, alpha)` given to each of its six sprites, placed in the
// order `order` gives (indices of CelebrateBase::FolderItem::parts).
template <class Tweens>
void AddFolderItem(CelebrateBase& page, int n, int row, int captionWidth, Tweens tweens,
                   const int (&order)[CelebrateBase::kFolderParts] = {0, 1, 2, 3, 4, 5}) {
    CelebrateBase::FolderItem item = page.MakeFolderItem(n, row, captionWidth);
    for (int part = 0; part < CelebrateBase::kFolderParts; ++part) {
        tweens(*item.parts[part], part, CelebrateBase::kFolderAlpha[part]);
    }
    for (int part : order) {
        page.Place(std::move(item.parts[part]));
    }
}

// The free page's band and the source's rows leaving: the band over 1 to 20 (PAL 17), the rows with
// their captions first, each row later than the one above (pictures 4 frames a row, PAL 3; texts 2),
// each part over 15 frames (PAL 13).
void LeaveFolderRows(CelebrateBase& page, bool pal, int captionWidth) {
    AddFolderBand(page, CelebrateBase::Exit(1, pal ? 17 : 20, kBandAlpha));
    const int exit = pal ? 13 : 15;
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetItemCount(); ++i) {
        const int row = i % kFolderRows;
        AddFolderItem(page, i + 1, row, captionWidth, [&](MdSprite& sprite, int part, int alpha) {
            const int hold = part < CelebrateBase::kFolderPictures ? (pal ? 3 : 4) * row : 2 * row;
            HoldThenExit(hold, exit)(sprite, alpha);
            sprite.GetTweens().Chain(1);
        });
    }
}

// The destination's band (from `bandFirst`, PAL `bandFirstPal`, to 49, PAL 41) and rows arriving from
// 160 pixels left, row k over 30 + 5k to 49 + 5k (PAL 25 + 4k to 41 + 4k), then holding to `length`.
void ArriveFolderRows(CelebrateBase& page, bool pal, int length, int bandFirstPal, int captionWidth,
                      const int (&order)[CelebrateBase::kFolderParts] = {0, 1, 2, 3, 4, 5}) {
    // A destination not attached reads as none: nothing arrives.
    if (!page.GetDestination().HasMenu()) {
        return;
    }
    const int bandLast = pal ? 41 : 49;
    AddFolderBand(page, CelebrateBase::Enter(pal ? bandFirstPal : 30, bandLast, kBandAlpha),
                  CelebrateBase::Hold(bandLast + 1, length, kBandAlpha));
    MenuInformation& destination = page.GetDestination();
    for (int j = 0; j < destination.GetItemCount(); ++j) {
        const int row = j % kFolderRows;
        const int first = pal ? 25 + 4 * row : 30 + 5 * row;
        const int last = pal ? 41 + 4 * row : 49 + 5 * row;
        AddFolderItem(
            page, j + 4, row, captionWidth,
            [&](MdSprite& sprite, int, int alpha) {
                sprite.AddTween(CelebrateBase::Enter(first, last, alpha));
                sprite.AddTween(CelebrateBase::Hold(last + 1, length, alpha));
            },
            order);
    }
}

// The bottom bar and the top arrow held over the page at the source's top link; the previous and next
// arrows change from the source's links to the destination's, one over frames 1 to 15, the other over
// 26 to 40, the same frames in PAL.
void HoldBarAndChangeArrows(CelebrateBase& page, int length, bool previousFirst) {
    MenuInformation& source = page.GetSource();
    MenuInformation& destination = page.GetDestination();
    AddBand(page, kBottomBar, CelebrateBase::Hold(1, length, kBandAlpha));
    AddArrow(page, "arrow_t", kArrowTop,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasTopLink())));
    auto change = [&](const char* cast, StagePoint at, bool from, bool to, bool first) {
        const int a = CelebrateBase::ArrowAlpha(from);
        const int b = CelebrateBase::ArrowAlpha(to);
        if (first) {
            AddArrow(page, cast, at, CelebrateBase::Move(1, 15, {0, 0}, {0, 0}, a, b))
                ->AddTween(CelebrateBase::Hold(16, length, b));
            return;
        }
        MdSprite* arrow = AddArrow(page, cast, at, CelebrateBase::Hold(1, 25, a));
        arrow->AddTween(CelebrateBase::Move(26, 40, {0, 0}, {0, 0}, a, b));
        arrow->AddTween(CelebrateBase::Hold(41, length, b));
    };
    change("arrow_n_turn", kArrowPrevious, source.HasPreviousLink(), destination.HasPreviousLink(),
           previousFirst);
    change("arrow_n", kArrowNext, source.HasNextLink(), destination.HasNextLink(), !previousFirst);
}

// Sizes the stage, registers the background, arrows and title, then the casts of `builders` in order,
// and adds the backdrop, bands and title shown over the whole page.
void BeginScene(CelebrateBase& page, bool pal, int length,
                std::initializer_list<void (CelebrateBase::*)()> builders) {
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    for (void (CelebrateBase::*build)() : builders) {
        (page.*build)();
    }
    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
}

void BuildFree(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateFreePal::kLength : CelebrateFree::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildFreeItems});
    AddFolderBand(page, CelebrateBase::Hold(1, length, kBandAlpha));
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetItemCount(); ++i) {
        // A fourth item lies on the first row, over the first item; the theme's pack holds three a page.
        AddFolderItem(page, i + 1, i % kFolderRows, FolderCaption(0).width,
                      [&](MdSprite& sprite, int, int alpha) {
                          sprite.AppendTween(CelebrateBase::Hold(1, length, alpha));
                      });
    }
    AddBand(page, kBottomBar, CelebrateBase::Hold(1, length, kBandAlpha));
    AddArrow(page, "arrow_t", kArrowTop,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasTopLink())));
    AddArrow(page, "arrow_n_turn", kArrowPrevious,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasPreviousLink())));
    AddArrow(page, "arrow_n", kArrowNext,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasNextLink())));
}

void BuildChapterToFree(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateChapterToFreePal::kLength : CelebrateChapterToFree::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildChapterItems, &CelebrateBase::BuildFreeItems});
    // The chapter page leaves on the same frames in both systems.
    AddBand(page, kUpperBand, CelebrateBase::Exit(1, 19, kBandAlpha));
    AddBand(page, kLowerBand, CelebrateBase::Hold(1, 6, kBandAlpha), CelebrateBase::Exit(7, 25, kBandAlpha));
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetButtonCount(); ++i) {
        AddChapterItem(page, i + 1, i, 1, HoldThenExit(2 * i, 15));
    }
    ArriveFolderRows(page, pal, length, 20, FolderCaption(0).width);
    HoldBarAndChangeArrows(page, length, false);
}

void BringChapterPage(CelebrateBase& page, bool pal, int length);

void BuildFreeToChapter(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateFreeToChapterPal::kLength : CelebrateFreeToChapter::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildChapterItems, &CelebrateBase::BuildFreeItems});
    LeaveFolderRows(page, pal, FolderCaption(0).width);
    if (page.GetDestination().HasMenu()) {
        BringChapterPage(page, pal, length);
    }
    HoldBarAndChangeArrows(page, length, true);
}

// The chapter page's bands and items arriving, on the NTSC frames less 10 in PAL.
void BringChapterPage(CelebrateBase& page, bool pal, int length) {
    const int early = pal ? 10 : 0;
    AddBand(page, kUpperBand, CelebrateBase::Enter(26 - early, 40 - early, kBandAlpha),
            CelebrateBase::Hold(41 - early, length, kBandAlpha));
    AddBand(page, kLowerBand, CelebrateBase::Enter(38 - early, 52 - early, kBandAlpha),
            CelebrateBase::Hold(53 - early, length, kBandAlpha));
    MenuInformation& destination = page.GetDestination();
    for (int i = 0; i < destination.GetButtonCount(); ++i) {
        const int slot = i % kChapterSlots;
        const int start = 34 - early - 4 * (slot % 3) + 12 * (slot / 3);
        AddChapterItem(page, i + 7, slot, start, EnterThenHold(15, 20));
    }
}

void BuildFreeToTop(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateFreeToTopPal::kLength : CelebrateFreeToTop::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildTopItems, &CelebrateBase::BuildFreeItems});
    LeaveFolderRows(page, pal, FolderCaption(0).width);
    page.LeaveForTheTopItems(pal, length);
}

void BuildTopToFree(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateTopToFreePal::kLength : CelebrateTopToFree::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildTopItems, &CelebrateBase::BuildFreeItems});
    // The top items leave over 20 frames in both systems.
    page.DepartTopItems(3, 5, 20);
    // The NTSC rows draw the small button under the caption, the PAL rows over it.
    static constexpr int kButtonFirst[CelebrateBase::kFolderParts] = {0, 1, 2, 4, 3, 5};
    static constexpr int kCaptionFirst[CelebrateBase::kFolderParts] = {0, 1, 2, 3, 4, 5};
    ArriveFolderRows(page, pal, length, 25, FolderCaption(0).width, pal ? kCaptionFirst : kButtonFirst);
    if (!page.GetDestination().HasMenu()) {
        return;
    }
    AddBand(page, kBottomBar, CelebrateBase::Enter(pal ? 25 : 30, pal ? 37 : 44, kBandAlpha),
            CelebrateBase::Hold(pal ? 38 : 45, length, kBandAlpha));
    MenuInformation& destination = page.GetDestination();
    struct Arrow {
        const char* cast;
        StagePoint at;
        bool linked;
        int first;
        int last;
    };
    const Arrow arrows[] = {
        {"arrow_t", kArrowTop, destination.HasTopLink(), pal ? 33 : 40, length},
        {"arrow_n_turn", kArrowPrevious, destination.HasPreviousLink(), pal ? 29 : 35, pal ? 46 : 55},
        {"arrow_n", kArrowNext, destination.HasNextLink(), pal ? 25 : 30, pal ? 37 : 49},
    };
    for (const Arrow& arrow : arrows) {
        const int alpha = CelebrateBase::ArrowAlpha(arrow.linked);
        MdSprite* sprite = AddArrow(page, arrow.cast, arrow.at,
                                    CelebrateBase::Move(arrow.first, arrow.last, {-80, 0}, {0, 0}, 0, alpha));
        // The top arrow comes to rest on the last frame.
        if (arrow.last < length) {
            sprite->AddTween(CelebrateBase::Hold(arrow.last + 1, length, alpha));
        }
    }
}

// The next and the previous free page: one scene; the arrow of the link followed changes first, and
// the PAL previous page gives the narrow captions to the page left.
void BuildFreePaging(CelebrateBase& page, bool pal, bool previous) {
    const int length = pal ? CelebrateNextFreePal::kLength : CelebrateNextFree::kLength;
    BeginScene(page, pal, length, {&CelebrateBase::BuildFreeItems});
    const bool swapped = previous && pal;
    const int wide = FolderCaption(0).width;
    LeaveFolderRows(page, pal, swapped ? kFolderCaptionNarrow : wide);
    ArriveFolderRows(page, pal, length, 25, swapped ? wide : kFolderCaptionNarrow);
    HoldBarAndChangeArrows(page, length, previous);
}

} // namespace

void CelebrateFree::BuildScene() {
    BuildFree(*this, false);
}

void CelebrateFreePal::BuildScene() {
    BuildFree(*this, true);
}

void CelebrateChapterToFree::BuildScene() {
    BuildChapterToFree(*this, false);
}

void CelebrateChapterToFreePal::BuildScene() {
    BuildChapterToFree(*this, true);
}

void CelebrateFreeToChapter::BuildScene() {
    BuildFreeToChapter(*this, false);
}

void CelebrateFreeToChapterPal::BuildScene() {
    BuildFreeToChapter(*this, true);
}

void CelebrateFreeToTop::BuildScene() {
    BuildFreeToTop(*this, false);
}

void CelebrateFreeToTopPal::BuildScene() {
    BuildFreeToTop(*this, true);
}

void CelebrateTopToFree::BuildScene() {
    BuildTopToFree(*this, false);
}

void CelebrateTopToFreePal::BuildScene() {
    BuildTopToFree(*this, true);
}

void CelebrateNextFree::BuildScene() {
    BuildFreePaging(*this, false, false);
}

void CelebrateNextFreePal::BuildScene() {
    BuildFreePaging(*this, true, false);
}

void CelebratePreviousFree::BuildScene() {
    BuildFreePaging(*this, false, true);
}

void CelebratePreviousFreePal::BuildScene() {
    BuildFreePaging(*this, true, true);
}

} // namespace Velmora::Celebrate
