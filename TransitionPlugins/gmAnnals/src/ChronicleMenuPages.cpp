// The scene scripts of the opening page and of the top, chapter and free pages.
#include "ChroniclePages.h"

namespace Velmora::Chronicle {

namespace {

// The timings of one opening page: the background's three tweens, the title's fade and hold, and the
// buttons' first fade, the step between buttons and the fade length.
struct AttackTiming {
    // Three inclusive first/last frame pairs laid end to end, so each tween starts one frame after
    // the last one stops, as in {1, 30, 31, 420, 421, 450}. Keep them gapless when retiming.
    int movie[6];
    int titleFade[2];
    int titleHold[2];
    int buttonStart;
    int buttonStep;
    int buttonFade;
};

// The timings of a top, chapter or free page: the background's three tweens and the dimming.
struct MenuPageTiming {
    int movie[6];
    int dim;
};

// Just the top pages use this constant and kPalPage. The chapter and free pages spell out their
// own frames, so a change here does not reach them.
constexpr MenuPageTiming kNtscPage = {{1, 30, 31, 880, 881, 900}, 76};
constexpr MenuPageTiming kPalPage = {{1, 25, 26, 725, 726, 750}, 76};
constexpr int kChapterDim = 153;

// The source's top items are what fades in here. Title and buttons finish at 204, the level
// BuildTop holds them at from its frame 1.
void BuildAttack(ChronicleBase& page, const AttackTiming& timing, int length) {
    page.GetStage().SetSize(ChronicleLayout::kStageWidth, ChronicleLayout::kStageHeight);
    page.AddBackdropCasts();
    page.AddTitleCast();
    page.AddButtonTextCasts();
    page.AddMovieCast();
    page.AddBackdrop(timing.movie, 76, 0, length);
    MdSprite* title = page.AddSprite("title", ChronicleLayout::kTitle);
    title->AddTween(ChronicleBase::Fade(timing.titleFade[0], timing.titleFade[1], 0, 204));
    title->AddTween(ChronicleBase::Fade(timing.titleHold[0], timing.titleHold[1], 204, 204));
    int k = 0;
    for (const SpriteGroup& item : page.AddTopItems(page.GetSource())) {
        // Button k starts at buttonStart + k x buttonStep. With 331, 30 and 30 the first fades
        // over 331-360 and holds from 361, and the second fades over 361-390. With step equal to
        // fade length, each button begins on the frame after the one before it is fully in.
        const int start = timing.buttonStart + timing.buttonStep * k++;
        ChronicleBase::Tween(item, start, start + timing.buttonFade - 1, 0, 204);
        ChronicleBase::Tween(item, start + timing.buttonFade, length, 204, 204);
    }
}

// Title and items stand still at 204 for the whole page; the backdrop alone takes the timing
// table.
void BuildTop(ChronicleBase& page, const MenuPageTiming& timing, int length) {
    page.GetStage().SetSize(ChronicleLayout::kStageWidth, ChronicleLayout::kStageHeight);
    page.AddBackdropCasts();
    page.AddTitleCast();
    page.AddButtonTextCasts();
    page.AddMovieCast();
    page.AddBackdrop(timing.movie, timing.dim, 1, length);
    ChronicleBase::Tween({page.AddSprite("title", ChronicleLayout::kTitle)}, 1, length, 204, 204);
    for (const SpriteGroup& item : page.AddTopItems(page.GetSource())) {
        ChronicleBase::Tween(item, 1, length, 204, 204);
    }
}

void AddArrowSprites(ChronicleBase& page, int length) {
    const SpriteGroup arrows = page.AddArrows();
    for (int j = 0; j < 3; ++j) {
        // The level comes from the source page and differs per arrow. It is both start and end
        // value, so the arrow stays constant.
        const int level = ChronicleBase::ArrowLevel(page.GetSource(), j);
        ChronicleBase::Tween({arrows[static_cast<size_t>(j)]}, 1, length, level, level);
    }
}

void BuildChapter(ChronicleBase& page, const MenuPageTiming& timing, int length) {
    page.GetStage().SetSize(ChronicleLayout::kStageWidth, ChronicleLayout::kStageHeight);
    page.AddBackdropCasts();
    page.AddMovieCast();
    page.AddChapterTitleCasts();
    page.AddAllChapterCasts();
    page.AddArrowCasts();
    page.AddBackdrop(timing.movie, timing.dim, 1, length);
    ChronicleBase::Tween(page.AddChrome(), 1, length, 204, 204);
    for (int i = 0; i < page.GetSource().GetButtonCount(); ++i) {
        // The pair number counts from 1 and the position from 0. The link pages number a source's
        // pairs the same way and a destination's from 7.
        ChronicleBase::Tween(page.AddChapterPair(i + 1, i), 1, length, 204, 204);
    }
    AddArrowSprites(page, length);
}

void BuildFree(ChronicleBase& page, const MenuPageTiming& timing, int length) {
    page.GetStage().SetSize(ChronicleLayout::kStageWidth, ChronicleLayout::kStageHeight);
    page.AddBackdropCasts();
    page.AddChapterTitleCasts();
    page.AddMovieCast();
    page.AddArrowCasts();
    page.AddAllFolderCasts();
    page.AddBackdrop(timing.movie, timing.dim, 1, length);
    ChronicleBase::Tween(page.AddChrome(), 1, length, 204, 204);
    // n is the one-based row number and n - 1 its position; a source without items adds no rows.
    for (int n = 1; n <= page.GetSource().GetItemCount(); ++n) {
        ChronicleBase::Tween(page.AddFolderRow(n, n - 1), 1, length, 204, 204);
    }
    AddArrowSprites(page, length);
}

} // namespace

void ChronicleAttack::BuildScene() {
    BuildAttack(*this, {{1, 30, 31, 420, 421, 450}, {201, 300}, {301, 450}, 331, 30, 30}, kLength);
}

void ChronicleAttackPal::BuildScene() {
    // Four buttons come 15 frames apart from 276, fewer 20 frames apart from 281.
    const bool four = GetSource().GetTopItemCount() == 4;
    // With four buttons the fades run 276-290, 291-305, 306-320 and 321-335; with three they run
    // 281-300, 301-320 and 321-340.
    BuildAttack(*this,
                {{1, 19, 20, 356, 357, 375}, {166, 250}, {251, 375}, four ? 276 : 281, four ? 15 : 20,
                 four ? 15 : 20},
                kLength);
}

void ChronicleTop::BuildScene() {
    BuildTop(*this, kNtscPage, kLength);
}

void ChronicleTopPal::BuildScene() {
    BuildTop(*this, kPalPage, kLength);
}

void ChronicleChapter::BuildScene() {
    BuildChapter(*this, {{1, 30, 31, 880, 881, 900}, kChapterDim}, kLength);
}

void ChronicleChapterPal::BuildScene() {
    BuildChapter(*this, {{1, 25, 26, 725, 726, 750}, kChapterDim}, kLength);
}

void ChronicleFree::BuildScene() {
    BuildFree(*this, {{1, 30, 31, 880, 881, 900}, kChapterDim}, kLength);
}

void ChronicleFreePal::BuildScene() {
    // These numbers belong to this page alone: 20-frame end tweens and a dimming of 76, where the
    // NTSC free page passes kChapterDim.
    BuildFree(*this, {{1, 20, 21, 730, 731, 750}, 76}, kLength);
}

} // namespace Velmora::Chronicle
