// The opening page of the kids theme: the letters rise and bounce into place, the line is drawn in, the
// captions bounce in, the movie ball rises and the star flies along the line to rest between the
// captions, ending on the top page's layout.
#include "KidsPages.h"

#include "KidsLayout/KidsLayout.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Kids {

namespace {

constexpr int kMovieAlpha = 178;
constexpr int kLetterStep = 7;

// The frames of one video system's opening.
struct AttackTiming {
    int lineFirst;
    int lineLast;
    double lineRate;
    int letterRise; // frames of the first rise
    int captionFirst;
    int movieFirst;
    int movieLast; // movie path entries 1 to this
    int cursorFirst;
    bool pal;
};
constexpr AttackTiming kNtsc{206, 276, 1.0, 15, 213, 271, 180, 331, false};
constexpr AttackTiming kPal{170, 227, 0.8333333333333334, 13, 177, 226, 150, 276, true};

// A bounce: the first move of `rise` frames, five of 4 frames, then at rest to the page's end, each
// a "pos" move of (0, from) to (0, to).
void AddBounce(MdTweens& list, const int (&ys)[12], int rise, int rest) {
    int length = rise;
    for (int k = 0; k < 6; ++k) {
        auto tween = std::make_unique<MdTween>(length);
        tween->SetValue("pos", MdPoint{0, ys[2 * k]}, MdPoint{0, ys[2 * k + 1]});
        list.Add(std::move(tween));
        length = 4;
    }
    auto still = std::make_unique<MdTween>(rest);
    still->SetValue("pos", MdPoint{0, 0}, MdPoint{0, 0});
    list.Add(std::move(still));
}

constexpr int kLetterDrop[12] = {500, -32, -18, 24, 15, -16, -10, 8, 6, -4, -3, 0};
constexpr int kCaptionDrop[12] = {400, -32, -52, 12, 7, -12, -8, 4, 3, -2, -2, 0};

} // namespace

void BuildAttackScene(KidsBase& page, int length, bool pal) {
    const AttackTiming& timing = pal ? kPal : kNtsc;
    MdStage& stage = page.GetStage();
    stage.SetSize(KidsLayout::kStageWidth, KidsLayout::kStageHeight);
    page.BuildBackground();
    page.BuildTitle();
    page.BuildTopItems();
    auto line = std::make_unique<MdCastMultiBitmap>("line");
    line->SetSequence(GetModuleFolderAsPattern() + u"line_%02d.png", 1, KidsLayout::kLinePictures - 1, 0,
                      timing.lineRate);
    stage.AddCast(std::move(line));
    page.AddPicture("line_72", u"line_72.png");
    page.AddPicture("cursor", u"cursor.png");
    page.BuildMovie();
    page.BuildMovieTables(1, timing.movieLast);
    page.BuildCursorTables(pal);

    page.AddSprite("white", {0, 0}, {KidsLayout::kStageWidth, KidsLayout::kStageHeight}, KidsBase::Show(0, length));
    page.AddSprite("line", {0, 0}, {-1, -1}, KidsBase::Show(timing.lineFirst, timing.lineLast));
    page.AddSprite("line_72", {0, 0}, {-1, -1}, KidsBase::Show(timing.lineLast + 1, length));

    // The letters rise 7 frames apart; the rest runs past the page's end, which no frame shows.
    MdTweens letterDrop;
    const int letterBounce = timing.letterRise + 5 * 4;
    AddBounce(letterDrop, kLetterDrop, timing.letterRise, length - letterBounce);
    for (unsigned i = 0; i < page.GetTitleLetterCount(); ++i) {
        const int jx = page.Rand() % 11 - 5;
        const int jy = page.Rand() % 11 - 5;
        const std::string name = KidsBase::Numbered("title_%02d", static_cast<int>(i));
        const MdCast* cast = stage.FindCast(name);
        const MdPoint size = cast != nullptr ? cast->GetSize() : MdPoint{0, 0};
        const int place = static_cast<int>(i);
        MdSprite* letter = page.AddSprite(name, {64 + 47 * (place % 12) + jx, 56 * (place / 12 + 1) + jy}, {-1, -1},
                                          nullptr, {size.x / 2, size.y / 2});
        letterDrop.Chain(1 + kLetterStep * place);
        letter->SetTweens(letterDrop);
    }

    MdTweens captionDrop;
    AddBounce(captionDrop, kCaptionDrop, 15, length - timing.captionFirst - 34);
    for (int k = 0; k < KidsLayout::kTopItems; ++k) {
        const KidsLayout::Box& box = KidsLayout::kTopCaptions[k];
        MdSprite* caption = page.AddSprite(kTopItemCasts[k], {box.x, box.y}, {box.width, box.height}, nullptr);
        // Buttons 1 and 2 from frame 213, 3 and 4 from 237 (in PAL too: the chain moves the list).
        captionDrop.Chain(k < 2 ? 213 : 237);
        caption->SetTweens(captionDrop);
    }

    auto movie = KidsBase::Show(timing.movieFirst, length);
    movie->SetValue("alpha", kMovieAlpha);
    movie->SetValue("pos_x", page.movieX.Begin(), page.movieX.Last());
    movie->SetValue("pos_y", page.movieY.Begin(), page.movieY.Last());
    movie->SetValue("size_w", page.movieSide.Begin(), page.movieSide.Last());
    movie->SetValue("size_h", page.movieSide.Begin(), page.movieSide.Last());
    page.AddSprite("movie", {0, 0}, {-1, -1}, std::move(movie))->SetAlpha(kMovieAlpha);

    auto star = KidsBase::Show(timing.cursorFirst, length);
    star->SetValue("pos_x", page.cursorX.Begin(), page.cursorX.Last());
    star->SetValue("pos_y", page.cursorY.Begin(), page.cursorY.Last());
    star->SetValue("size_w", page.cursorSide.Begin(), page.cursorSide.Last());
    star->SetValue("size_h", page.cursorSide.Begin(), page.cursorSide.Last());
    page.AddSprite("cursor", {0, 0}, {-1, -1}, std::move(star));
}

} // namespace Velmora::Kids
