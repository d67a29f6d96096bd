// The thirty page classes of the celebrate theme: the opening, top, chapter and free pages, the
// transitions between the top, chapter and free menus, paging through a chapter or a free menu and
// playing a chapter, each as an NTSC class and its PAL twin (a sibling, 5/6 as long, on key frames of
// its own).
#pragma once

#include "CelebrateBase.h"

#include "TransitionInterface/TransitionKind.h"

namespace Velmora::Celebrate {

// The skeleton every page class shares: its factory, kind and length; the scene is the class's own.
template <class Page, const GUID& Kind, int Length, class Base = CelebrateBase>
class CelebrateKind : public Base {
public:
    static constexpr int kLength = Length;
    ITransition* Create() override { return new (std::nothrow) Page(); }
    const GUID* GetKind() override { return &Kind; }
    int GetLength() override { return Length; }
};

// The opening page, NTSC.
class CelebrateAttack
    : public CelebrateKind<CelebrateAttack, TransitionKind::Attack, 450, CelebrateMoviePage> {
public:
    void BuildScene() override;
};

// The opening page, PAL.
class CelebrateAttackPal
    : public CelebrateKind<CelebrateAttackPal, TransitionKind::Attack, 375, CelebrateMoviePage> {
public:
    void BuildScene() override;
};

// The top menu page, NTSC.
class CelebrateTop : public CelebrateKind<CelebrateTop, TransitionKind::Top, 900, CelebrateMoviePage> {
public:
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// The top menu page, PAL.
class CelebrateTopPal : public CelebrateKind<CelebrateTopPal, TransitionKind::Top, 750, CelebrateMoviePage> {
public:
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// A chapter menu page, NTSC.
class CelebrateChapter : public CelebrateKind<CelebrateChapter, TransitionKind::Chapter, 900, CelebrateBase> {
public:
    void BuildScene() override;
};

// A chapter menu page, PAL.
class CelebrateChapterPal
    : public CelebrateKind<CelebrateChapterPal, TransitionKind::Chapter, 750, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu back to the top menu, NTSC.
class CelebrateChapterToTop
    : public CelebrateKind<CelebrateChapterToTop, TransitionKind::ChapterToTop, 120, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu back to the top menu, PAL.
class CelebrateChapterToTopPal
    : public CelebrateKind<CelebrateChapterToTopPal, TransitionKind::ChapterToTop, 100, CelebrateBase> {
public:
    void BuildScene() override;
};

// From the top menu into a chapter menu, NTSC.
class CelebrateTopToChapter
    : public CelebrateKind<CelebrateTopToChapter, TransitionKind::TopToChapter, 120, CelebrateBase> {
public:
    void BuildScene() override;
};

// From the top menu into a chapter menu, PAL.
class CelebrateTopToChapterPal
    : public CelebrateKind<CelebrateTopToChapterPal, TransitionKind::TopToChapter, 100, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the next page of a chapter menu, NTSC.
class CelebrateNextChapter
    : public CelebrateKind<CelebrateNextChapter, TransitionKind::NextChapter, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the next page of a chapter menu, PAL.
class CelebrateNextChapterPal
    : public CelebrateKind<CelebrateNextChapterPal, TransitionKind::NextChapter, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the previous page of a chapter menu, NTSC.
class CelebratePreviousChapter
    : public CelebrateKind<CelebratePreviousChapter, TransitionKind::PreviousChapter, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the previous page of a chapter menu, PAL.
class CelebratePreviousChapterPal
    : public CelebrateKind<CelebratePreviousChapterPal, TransitionKind::PreviousChapter, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu into the chosen chapter, NTSC.
class CelebratePlayChapter
    : public CelebrateKind<CelebratePlayChapter, TransitionKind::PlayChapter, 120, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu into the chosen chapter, PAL.
class CelebratePlayChapterPal
    : public CelebrateKind<CelebratePlayChapterPal, TransitionKind::PlayChapter, 100, CelebrateBase> {
public:
    void BuildScene() override;
};

// A free menu page, NTSC.
class CelebrateFree : public CelebrateKind<CelebrateFree, TransitionKind::Free, 900, CelebrateBase> {
public:
    void BuildScene() override;
};

// A free menu page, PAL.
class CelebrateFreePal : public CelebrateKind<CelebrateFreePal, TransitionKind::Free, 750, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu into a free menu, NTSC.
class CelebrateChapterToFree
    : public CelebrateKind<CelebrateChapterToFree, TransitionKind::ChapterToFree, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a chapter menu into a free menu, PAL.
class CelebrateChapterToFreePal
    : public CelebrateKind<CelebrateChapterToFreePal, TransitionKind::ChapterToFree, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a free menu into an item's chapter menu, NTSC.
class CelebrateFreeToChapter
    : public CelebrateKind<CelebrateFreeToChapter, TransitionKind::FreeToChapter, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a free menu into an item's chapter menu, PAL.
class CelebrateFreeToChapterPal
    : public CelebrateKind<CelebrateFreeToChapterPal, TransitionKind::FreeToChapter, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a free menu back to the top menu, NTSC.
class CelebrateFreeToTop
    : public CelebrateKind<CelebrateFreeToTop, TransitionKind::FreeToTop, 120, CelebrateBase> {
public:
    void BuildScene() override;
};

// From a free menu back to the top menu, PAL.
class CelebrateFreeToTopPal
    : public CelebrateKind<CelebrateFreeToTopPal, TransitionKind::FreeToTop, 100, CelebrateBase> {
public:
    void BuildScene() override;
};

// From the top menu into a free menu, NTSC.
class CelebrateTopToFree
    : public CelebrateKind<CelebrateTopToFree, TransitionKind::TopToFree, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// From the top menu into a free menu, PAL.
class CelebrateTopToFreePal
    : public CelebrateKind<CelebrateTopToFreePal, TransitionKind::TopToFree, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the next page of a free menu, NTSC.
class CelebrateNextFree
    : public CelebrateKind<CelebrateNextFree, TransitionKind::NextFree, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the next page of a free menu, PAL.
class CelebrateNextFreePal
    : public CelebrateKind<CelebrateNextFreePal, TransitionKind::NextFree, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the previous page of a free menu, NTSC.
class CelebratePreviousFree
    : public CelebrateKind<CelebratePreviousFree, TransitionKind::PreviousFree, 60, CelebrateBase> {
public:
    void BuildScene() override;
};

// To the previous page of a free menu, PAL.
class CelebratePreviousFreePal
    : public CelebrateKind<CelebratePreviousFreePal, TransitionKind::PreviousFree, 50, CelebrateBase> {
public:
    void BuildScene() override;
};

} // namespace Velmora::Celebrate
