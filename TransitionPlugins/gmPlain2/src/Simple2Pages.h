// The page classes of the simple theme: the opening, top, chapter and free pages, the transitions
// between the top, a chapter and a free menu, paging through a chapter or a free menu and playing a
// chapter. The opening, top, chapter and free pages have an NTSC class and its PAL twin; the others
// serve both.
#pragma once

#include "Simple2Base.h"

namespace Velmora::Simple {

// The opening: the top menu's movie sharpening from a mosaic, then the top page fading in over it.
template <class Page, int Length, int MosaicStart, int MosaicLast, int FadeFirst, int FadeLast>
class Simple2Opening : public Simple2Kind<Page, TransitionKind::Attack, Length> {
public:
    static constexpr int kMosaicStart = MosaicStart; // the block on frame f is kMosaicStart - f
    static constexpr int kMosaicLast = MosaicLast;
    void BuildScene() override;
    // Sets the movie's mosaic for the frame: kMosaicStart - frame up to kMosaicLast, none after.
    void UpdateFrame(int frame, int width, int height, bool mode1) override;

private:
    int m_block = 0;
};

class Simple2Attack : public Simple2Opening<Simple2Attack, 150, 48, 45, 46, 75> {};
class Simple2AttackPal : public Simple2Opening<Simple2AttackPal, 125, 40, 37, 38, 62> {};

// The top menu page: the menu over its movie, steady; the still frame is 31.
template <class Page, int Length> class Simple2TopPage : public Simple2Kind<Page, TransitionKind::Top, Length> {
public:
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

class Simple2Top : public Simple2TopPage<Simple2Top, 900> {};
class Simple2TopPal : public Simple2TopPage<Simple2TopPal, 750> {};

// A chapter menu page: the last frame of the top-to-chapter transition with the menu's own title.
template <class Page, int Length>
class Simple2ChapterPage : public Simple2Kind<Page, TransitionKind::Chapter, Length> {
public:
    void BuildScene() override;
};

class Simple2Chapter : public Simple2ChapterPage<Simple2Chapter, 900> {};
class Simple2ChapterPal : public Simple2ChapterPage<Simple2ChapterPal, 750> {};

// From the top menu into a chapter menu.
class Simple2TopToChapter : public Simple2Kind<Simple2TopToChapter, TransitionKind::TopToChapter, 60> {
public:
    void BuildScene() override;
};

// From a chapter menu back to the top menu.
class Simple2ChapterToTop : public Simple2Kind<Simple2ChapterToTop, TransitionKind::ChapterToTop, 60> {
public:
    void BuildScene() override;
};

// To the next or the previous page of a chapter menu.
class Simple2NextChapter : public Simple2Kind<Simple2NextChapter, TransitionKind::NextChapter, 60> {
public:
    void BuildScene() override;
};

class Simple2PreviousChapter : public Simple2Kind<Simple2PreviousChapter, TransitionKind::PreviousChapter, 60> {
public:
    void BuildScene() override;
};

// From a chapter menu into the chosen chapter.
class Simple2PlayChapter : public Simple2Kind<Simple2PlayChapter, TransitionKind::PlayChapter, 120> {
public:
    void BuildScene() override;
};

// A free menu page: four rows of boxes, the menu's items in the rows from the top, its own title and
// links, held.
template <class Page, int Length> class Simple2FreePage : public Simple2Kind<Page, TransitionKind::Free, Length> {
public:
    void BuildScene() override;
};

class Simple2Free : public Simple2FreePage<Simple2Free, 900> {};
class Simple2FreePal : public Simple2FreePage<Simple2FreePal, 750> {};

// From the top menu into a free menu.
class Simple2TopToFree : public Simple2Kind<Simple2TopToFree, TransitionKind::TopToFree, 60> {
public:
    void BuildScene() override;
};

// To the next or the previous page of a free menu: one scene, the next link's caption changing first.
class Simple2NextFree : public Simple2Kind<Simple2NextFree, TransitionKind::NextFree, 60> {
public:
    void BuildScene() override;
};

class Simple2PreviousFree : public Simple2Kind<Simple2PreviousFree, TransitionKind::PreviousFree, 60> {
public:
    void BuildScene() override;
};

// From a chapter menu up into its free menu.
class Simple2ChapterToFree : public Simple2Kind<Simple2ChapterToFree, TransitionKind::ChapterToFree, 60> {
public:
    void BuildScene() override;
};

// From a free menu into an item's chapter menu.
class Simple2FreeToChapter : public Simple2Kind<Simple2FreeToChapter, TransitionKind::FreeToChapter, 60> {
public:
    void BuildScene() override;
};

// From a free menu back to the top menu.
class Simple2FreeToTop : public Simple2Kind<Simple2FreeToTop, TransitionKind::FreeToTop, 60> {
public:
    void BuildScene() override;
};

} // namespace Velmora::Simple
