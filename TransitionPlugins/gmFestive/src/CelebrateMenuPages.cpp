// The scenes of the celebrate opening, top and chapter pages, NTSC and PAL.
#include "CelebratePages.h"

namespace Velmora::Celebrate {

namespace {

using namespace CelebrateLayout;

constexpr MdPoint kFullStage{kStageWidth, kStageHeight};
// Two of these, at y 0 and y kStageHeight / 2, cover the stage; the height must be even for them
// to reach the bottom row.
constexpr MdPoint kHalfStage{kStageWidth, kStageHeight / 2};

// A sprite of a picture sequence standing flush with the stage's right edge, shown over first to last.
void AddFlushRight(CelebrateBase& page, const std::string& cast, int first, int last) {
    // The sprite is made before it is positioned because its left edge depends on its width: on a
    // stage 720 wide, a picture 300 wide would stand at x 420. The cast must therefore be
    // registered by now.
    std::unique_ptr<MdSprite> sprite = page.Make(cast, {0, 0}, {0, 0});
    sprite->SetPosition(kStageWidth - sprite->GetWidth(), 0);
    sprite->AddTween(CelebrateBase::Show(first, last));
    page.Place(std::move(sprite));
}

// The opening: a white flash, the three sequences uncovered and covered again by a backdrop copy, the
// background movie, the bands, then the title and the top items sliding in.
void BuildOpening(CelebrateMoviePage& page, bool pal) {
    const int length = pal ? CelebrateAttackPal::kLength : CelebrateAttack::kLength;
    const int slide = pal ? 25 : 30;
    page.StartScene(pal);
    page.BuildTitle();
    page.BuildTopItems();
    // The picture names differ between the systems in both text and number width: number 31 gives
    // diamond_ex.031.png in NTSC, while the first PAL flare is flare_pal.01.png.
    if (pal) {
        page.AddSequence("diamond3", u"diamond_ex_pal.%03d.png", 26, 325);
        page.AddSequence("diamond2", u"flare_pal.%02d.png", 1, 39);
        page.AddSequence("diamond", u"diamond_pal.%02d.png", 1, 60);
    } else {
        page.AddSequence("diamond3", u"diamond_ex.%03d.png", 31, 345);
        page.AddSequence("diamond2", u"flare_%03d.png", 1, 45);
        page.AddSequence("diamond", u"diamond.%02d.png", 1, 60);
    }
    page.OpenBackground();

    page.Add("background", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Show(0, length));
    // The three sequences follow each other without a gap, each starting on the frame after the
    // last one ends. In NTSC the first two have one picture for each frame: 31 to 345 is 315
    // pictures for frames 27 to 341, and 45 flares fill 342 to 386.
    AddFlushRight(page, "diamond3", pal ? 14 : 27, pal ? 282 : 341);
    AddFlushRight(page, "diamond2", pal ? 283 : 342, pal ? 321 : 386);
    AddFlushRight(page, "diamond", pal ? 322 : 387, length);

    // This second copy of the background lies over the diamonds, so lowering its alpha uncovers
    // them. It starts on the frame the first sequence does, and at the end it returns only to 127,
    // about half, leaving the diamonds dimmed.
    MdSprite* cover = page.Add("background", {0, 0}, {0, 0}, kFullStage, 255,
                               CelebrateBase::Fade(pal ? 14 : 27, pal ? 64 : 87, 255, 0));
    cover->AddTween(CelebrateBase::Fade(pal ? 351 : 421, length, 0, 127));
    // The movie is drawn over the diamonds at no more than 76 of 255, about 30 percent, so they
    // stay visible through it. It is back at 0 on the last frame, the alpha from which the top
    // menu fades it in.
    MdSprite* movie =
        page.Add("movie", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Fade(pal ? 51 : 61, pal ? 75 : 90, 0, 76));
    movie->AddTween(CelebrateBase::Fade(pal ? 76 : 91, pal ? 350 : 420, 76, 76));
    movie->AddTween(CelebrateBase::Fade(pal ? 351 : 420, length, 76, 0));
    // The flash is placed over the pictures and the movie but before the bands, line and title,
    // which are drawn above it.
    page.Add("white", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Fade(pal ? 1 : 0, pal ? 15 : 30, 255, 0));
    for (int y : {0, kStageHeight / 2}) {
        MdSprite* band = page.Add(y == 0 ? "bg_blue_turn" : "bg_blue", {0, y}, {0, 0}, kHalfStage, 255,
                                  CelebrateBase::Fade(pal ? 38 : 40, pal ? 49 : 59, 0, kBandAlpha));
        band->AddTween(CelebrateBase::Fade(pal ? 50 : 60, length, kBandAlpha, kBandAlpha));
    }
    MdSprite* line = page.Add("line_y", {0, 0}, {0, 0}, {-1, -1}, 255,
                              CelebrateBase::Move(pal ? 101 : 121, pal ? 125 : 150, {-160, kTitleBand.y},
                                                  {0, kTitleBand.y}, 0, kTitleAlpha));
    line->AddTween(CelebrateBase::Fade(pal ? 126 : 151, length, kTitleAlpha, kTitleAlpha));
    // The title starts to fade in while its line is still sliding, 141 against the line's 121 to
    // 150 in NTSC.
    MdSprite* title = page.Add("title", {kTitle.x, kTitle.y}, {0, 0}, {kTitle.width, kTitle.height}, 255,
                               CelebrateBase::Fade(pal ? 118 : 141, pal ? 142 : 170, 0, kTitleAlpha));
    title->AddTween(CelebrateBase::Fade(pal ? 143 : 171, length, kTitleAlpha, kTitleAlpha));

    MdTweens bar;
    MdTweens caption;
    CelebrateBase::TopItemTweens(bar, caption, slide, length);
    const int step = pal ? 17 : 20;
    int shown = 0;
    for (int k = 0; k < kTopItems; ++k) {
        if (!CelebrateBase::HasButton(page.GetSource(), k)) {
            continue;
        }
        // Each caption starts on the frame the next item's line does. In NTSC the first line
        // starts on 141 and its caption on 161, the second line on 161 and its caption on 181; PAL
        // gives 118 and 135, then 135 and 152.
        page.AddArrivingTopItem(shown, bar, (pal ? 118 : 141) + step * shown, caption,
                                (pal ? 135 : 161) + step * shown);
        ++shown;
    }
}

// The top menu: the settled layout of the opening's end, the movie fading in and out.
void BuildTopMenu(CelebrateMoviePage& page, bool pal) {
    const int length = pal ? CelebrateTopPal::kLength : CelebrateTop::kLength;
    page.StartScene(pal);
    page.BuildTitle();
    page.BuildTopItems();
    page.OpenBackground();

    // The movie goes between the backdrop and the bands, so the bands, title and items are drawn
    // over it.
    page.AddBackdrop(length);
    MdSprite* movie =
        page.Add("movie", {0, 0}, {0, 0}, kFullStage, 255, CelebrateBase::Fade(1, pal ? 25 : 30, 0, 76));
    movie->AddTween(CelebrateBase::Fade(pal ? 26 : 31, pal ? 725 : 870, 76, 76));
    // The movie begins and ends the page at alpha 0, so the last frame can be followed by the
    // first without a jump in its brightness.
    movie->AddTween(CelebrateBase::Fade(pal ? 726 : 871, length, 76, 0));
    page.AddBandsAndTitle(length);
    int shown = 0;
    for (int k = 0; k < kTopItems; ++k) {
        if (!CelebrateBase::HasButton(page.GetSource(), k)) {
            continue;
        }
        // The place comes from `shown` and the caption from `k`, so a missing button leaves no
        // empty row. With only buttons 0 and 2 present, kTopItemCasts[2] stands at place 1.
        const StageBox box = TopCaption(shown);
        page.Add("line_b", {0, 0}, {TopLine(shown).x, TopLine(shown).y}, {-1, -1}, kBandAlpha,
                 CelebrateBase::Show(1, length));
        page.Add(kTopItemCasts[k], {0, 0}, {box.x, box.y}, {box.width, box.height}, kCaptionAlpha,
                 CelebrateBase::Show(1, length));
        ++shown;
    }
}

// The chapter menu: everything still but the diamonds and the thumbnails' movies.
void BuildChapterMenu(CelebrateBase& page, bool pal) {
    const int length = pal ? CelebrateChapterPal::kLength : CelebrateChapter::kLength;
    page.StartScene(pal);
    page.BuildArrows();
    page.BuildTitle();
    page.BuildChapterItems();

    page.AddBackdrop(length);
    page.AddBandsAndTitle(length);
    // The bands are added before the items so that they lie behind them.
    for (const StageBox& band : {kUpperBand, kLowerBand}) {
        page.Add("line_b", {0, 0}, {band.x, band.y}, {band.width, band.height}, 255,
                 CelebrateBase::Hold(1, length, kBandAlpha));
    }
    MenuInformation& source = page.GetSource();
    for (int i = 0; i < source.GetButtonCount(); ++i) {
        // A seventh item wraps to slot 0 and lies over the first, though it keeps its own number,
        // 7.
        CelebrateBase::ChapterItem item = page.MakeChapterItem(i + 1, i % kChapterSlots);
        // kItemAlpha is indexed in the order shadow, movie, box, caption; each index must stay
        // with its part.
        item.shadow->AddTween(CelebrateBase::Hold(1, length, CelebrateBase::kItemAlpha[0]));
        item.movie->AppendTween(CelebrateBase::Hold(1, length, CelebrateBase::kItemAlpha[1]));
        item.box->AppendTween(CelebrateBase::Hold(1, length, CelebrateBase::kItemAlpha[2]));
        item.caption->AppendTween(CelebrateBase::Hold(1, length, CelebrateBase::kItemAlpha[3]));
        page.PlaceChapterItem(item);
    }
    page.Add("line_b", {0, 0}, {kBottomBar.x, kBottomBar.y}, {kBottomBar.width, kBottomBar.height}, 255,
             CelebrateBase::Hold(1, length, kBandAlpha));
    // All three arrows are placed whether linked or not, and the link only decides the alpha each
    // holds for the whole page.
    page.Add("arrow_t", {0, 0}, {kArrowTop.x, kArrowTop.y}, {-1, -1}, 255,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasTopLink())));
    page.Add("arrow_n_turn", {0, 0}, {kArrowPrevious.x, kArrowPrevious.y}, {-1, -1}, 255,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasPreviousLink())));
    page.Add("arrow_n", {0, 0}, {kArrowNext.x, kArrowNext.y}, {-1, -1}, 255,
             CelebrateBase::Hold(1, length, CelebrateBase::ArrowAlpha(source.HasNextLink())));
}

} // namespace

void CelebrateAttack::BuildScene() {
    BuildOpening(*this, false);
}

void CelebrateAttackPal::BuildScene() {
    BuildOpening(*this, true);
}

void CelebrateTop::BuildScene() {
    BuildTopMenu(*this, false);
}

void CelebrateTopPal::BuildScene() {
    BuildTopMenu(*this, true);
}

void CelebrateChapter::BuildScene() {
    BuildChapterMenu(*this, false);
}

void CelebrateChapterPal::BuildScene() {
    BuildChapterMenu(*this, true);
}

} // namespace Velmora::Celebrate
