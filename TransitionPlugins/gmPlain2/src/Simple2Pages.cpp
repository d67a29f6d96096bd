// The scenes of the simple theme's pages.
#include "Simple2Pages.h"

#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/PictureFilters.h"

#include <climits>

namespace Velmora::Simple {

namespace {

using namespace SimpleLayout;

} // namespace

// --- The opening -----------------------------------------------------------------------------------

template <class Page, int Length, int MosaicStart, int MosaicLast, int FadeFirst, int FadeLast>
void Simple2Opening<Page, Length, MosaicStart, MosaicLast, FadeFirst, FadeLast>::BuildScene() {
    this->StartScene();
    this->BuildTopItems();
    this->BuildMovie(this->GetSource());
    // Three lists over the same frames, because each part ends at its own opacity: 255,
    // kTitleAlpha and kTopItemAlpha. FadeFirst is the frame after MosaicLast in both
    // instantiations (46 after 45, 38 after 37), so nothing fades in until the movie is sharp.
    MdTweens panel;
    Simple2Base::FadeList(panel, FadeFirst, FadeLast, 0, 255, Length);
    MdTweens title;
    Simple2Base::FadeList(title, FadeFirst, FadeLast, 0, kTitleAlpha, Length);
    MdTweens items;
    Simple2Base::FadeList(items, FadeFirst, FadeLast, 0, kTopItemAlpha, Length);
    Simple2Base::TopPageTweens tweens{1, Length};
    // The tweens hold pointers to the local lists, which must therefore outlive the AddTopPage
    // call; panel and frame share one list and so fade as one.
    tweens.panel = &panel;
    tweens.frame = &panel;
    tweens.title = &title;
    this->AddTopPage(1, Length, tweens);
    this->AddTopItems(items);
}

template <class Page, int Length, int MosaicStart, int MosaicLast, int FadeFirst, int FadeLast>
void Simple2Opening<Page, Length, MosaicStart, MosaicLast, FadeFirst, FadeLast>::UpdateFrame(int frame, int, int,
                                                                                             bool) {
    // With 48 and 45, frame 1 gives blocks of 47, frame 45 gives 3 and frame 46 gives 0. The value
    // depends on the frame alone, so frames may be asked for in any order.
    const int block = frame >= 1 && frame <= MosaicLast ? MosaicStart - frame : 0;
    // m_block is the size now set on the movie; it starts at 0, matching a movie without a mosaic,
    // and an unchanged size leaves the filter as it is.
    if (block == m_block) {
        return;
    }
    auto* movie = dynamic_cast<MdCastMovie*>(this->GetStage().FindCast("movie"));
    // Leaving before m_block is updated means that the next call tries again.
    if (movie == nullptr) {
        return;
    }
    // The previous frame's mosaic has to go first, or the new one would be added to it.
    movie->ClearFrameFilters();
    if (block > 1) {
        // The size is captured by value because the filter is kept after this call returns.
        movie->AddFrameFilter([block](TImage* picture) { MosaicFilter(picture, block); });
    }
    m_block = block;
}

// The member bodies are in this source file, so both versions are instantiated here. The PAL
// figures are the NTSC ones scaled by about 25/30: 150 frames become 125.
template class Simple2Opening<Simple2Attack, 150, 48, 45, 46, 75>;
template class Simple2Opening<Simple2AttackPal, 125, 40, 37, 38, 62>;

// --- The top menu page -----------------------------------------------------------------------------

template <class Page, int Length> void Simple2TopPage<Page, Length>::BuildScene() {
    this->StartScene();
    this->BuildTopItems();
    this->BuildMovie(this->GetSource());
    this->AddTopPage(1, Length, {1, Length});
    MdTweens items;
    // Equal start and end opacities hold the items steady for the whole page.
    Simple2Base::FadeList(items, 1, Length, kTopItemAlpha, kTopItemAlpha);
    this->AddTopItems(items);
}

template class Simple2TopPage<Simple2Top, 900>;
template class Simple2TopPage<Simple2TopPal, 750>;

// --- The chapter menu page -------------------------------------------------------------------------

template <class Page, int Length> void Simple2ChapterPage<Page, Length>::BuildScene() {
    this->StartScene();
    this->BuildChapterItems();
    this->BuildArrows();
    this->AddMenuBackdrop(Length, false);
    this->AddOpenCells(this->GetSource(), 0, 1, Length);
    this->AddHeldBar(this->GetSource(), 1, Length);
}

template class Simple2ChapterPage<Simple2Chapter, 900>;
template class Simple2ChapterPage<Simple2ChapterPal, 750>;

// --- From the top menu into a chapter menu ---------------------------------------------------------

void Simple2TopToChapter::BuildScene() {
    this->StartScene();
    BuildTopItems();
    BuildChapterItems();
    BuildArrows();
    BuildMovie(GetSource());
    AddLeavingTopPage(kLength);

    // Without a chapter menu the page is the top menu leaving.
    MenuInformation& chapters = GetDestination();
    if (!chapters.HasMenu()) {
        return;
    }
    for (int i = 0; i < chapters.GetButtonCount(); ++i) {
        const int slot = i % kSlots;
        // Each slot starts four frames after the one before it. In slot 0 the box opens over
        // 11-20, the movie fades in over 15-19 and the caption over 19-23; slot 5 runs 20 frames
        // later, so its caption is complete on frame 43, well before the end at 60. Each second
        // tween takes over on the frame after the first ends and holds the final state.
        const int s = 4 * slot;
        // The destination's casts are numbered after the source's kSlots, so its first button is
        // kSlots + 1. A button past the last slot wraps onto an earlier cell's place and timing.
        const Cell cell = AddCell(i + kSlots + 1, slot);
        cell.box->AddTween(Rect(s + 11, s + 20, CellLine(slot), CellRect(slot)));
        cell.box->AddTween(Rect(s + 21, kLength, CellRect(slot), CellRect(slot)));
        cell.movie->AddTween(RectFade(s + 15, s + 19, MovieLine(slot), MovieRect(slot), 0, kItemAlpha));
        cell.movie->AddTween(RectFade(s + 20, kLength, MovieRect(slot), MovieRect(slot), kItemAlpha, kItemAlpha));
        cell.caption->AddTween(Fade(s + 19, s + 23, 0, kItemAlpha));
        cell.caption->AddTween(Fade(s + 24, kLength, kItemAlpha, kItemAlpha));
    }
    AddOpeningBar(chapters, kLength);
}

// --- From a chapter menu back to the top menu ------------------------------------------------------

void Simple2ChapterToTop::BuildScene() {
    this->StartScene();
    MenuInformation& top = GetDestination();
    BuildTopItems();
    BuildTitleOf("top_title", top);
    // The leaving cells are the source's alone: a seventh button wraps onto its own cast.
    if (GetSource().HasMenu()) {
        BuildChapterList(GetSource(), 0);
    }
    BuildArrows();
    BuildMovie(top);

    // The chapter menu clears over 1-15; the top menu's picture then opens as the top-to-chapter
    // transition closed it, backwards, and stays.
    AddReturningTopPage(kLength);
    // No limit is needed here, unlike in BuildPaging, since the stage holds no destination cells
    // whose numbers could be reached.
    AddLeavingCells(INT_MAX);
    AddLeavingBar();
}

// --- Paging ----------------------------------------------------------------------------------------

namespace {

// Both directions share this scene and differ just in the two values handed to the bar. The
// literal 60 is the length both paging classes are declared with, so the two must change together.
void BuildPaging(Simple2Base& page, Link followed, int holdFrom) {
    page.StartScene();
    page.BuildChapterItems();
    page.BuildArrows();
    page.AddMenuBackdrop(60, true);
    // Both menus share the stage: a seventh source button would show the destination's first casts.
    page.AddLeavingCells(kSlots);
    page.AddArrivingCells();
    page.AddPagingBar(followed, holdFrom);
}

} // namespace

void Simple2NextChapter::BuildScene() {
    BuildPaging(*this, Link::next, 46);
}

void Simple2PreviousChapter::BuildScene() {
    BuildPaging(*this, Link::previous, 45);
}

// --- Playing a chapter -----------------------------------------------------------------------------

void Simple2PlayChapter::BuildScene() {
    this->StartScene();
    BuildChapterItems();
    BuildArrows();
    Add("bg_color", {0, 0}, {kStageWidth, kStageHeight})->AddTween(Show(1, kLength));
    // The option counts from 0 and the cast names from 1: option 2 plays chapter_movie_3. The
    // movie appears on frame 16, the same frame as the strips below that cover it.
    Add(Numbered("chapter_movie_%d", GetSource().GetOption() + 1), {0, 0}, {kStageWidth, kStageHeight})
        ->AddTween(Show(16, kLength));
    Add("bg_frame", {0, 0})->AddTween(Show(1, kLength));
    Add("title", {kTitle.x, kTitle.y}, {kTitle.width, kTitle.height})
        ->AddTween(Fade(1, kLength, kTitleAlpha, kTitleAlpha));
    for (int b = 0; b < 5; ++b) {
        const int yb = 76 * b + 76;
        const int u = 5 * b + 16;
        const MdRect upper{40, yb, 600, yb + 30};
        const MdRect lower{40, yb + 30, 600, yb + 60};
        MdSprite* top = Add("bg_color", {0, 0}, {560, 60});
        MdSprite* bottom = Add("bg_color", {0, 0}, {560, 60});
        // Later strips must stay closed from frame 16 until their turn, or the movie would show
        // through early; strip 0 starts on 16 and needs no wait.
        if (b > 0) {
            top->AddTween(Rect(16, u, upper, upper));
            bottom->AddTween(Rect(16, u, lower, lower));
        }
        top->AddTween(Rect(u, u + 14, upper, {40, yb, 600, yb}));
        bottom->AddTween(Rect(u, u + 14, lower, {40, yb + 60, 600, yb + 60}));
    }
    AddLeavingCells(INT_MAX);
    AddLeavingBar();
    // Added after everything else so that it covers the whole scene, reaching full black on the
    // last frame, 120.
    Add("black", {0, 0}, {kStageWidth, kStageHeight})->AddTween(Fade(91, kLength, 0, 255));
}

} // namespace Velmora::Simple
