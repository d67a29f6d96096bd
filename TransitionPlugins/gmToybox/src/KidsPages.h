// The page classes of the kids theme: the opening, the top, the chapter and the free menu pages (NTSC
// and PAL), the transitions out of the top menu, out of a chapter page and out of a free page, the
// chapter and the free paging and the play-chapter page (one class for both systems).
#pragma once

#include "KidsBase.h"

#include "TransitionInterface/TransitionKind.h"

namespace Velmora::Kids {

// The opening's scene for a page of `length` frames (NTSC or `pal`): on white the title's letters rise
// one after another 7 frames apart and bounce into place, the line is drawn in (pictures 1 to 71, then
// the finished 72), the captions bounce in, the movie ball rises along its path's first entries and
// the star flies the line's loops to rest between the captions: the top page's layout at the end.
void BuildAttackScene(KidsBase& page, int length, bool pal);

// The opening, NTSC.
class KidsAttack : public KidsKind<KidsAttack, TransitionKind::Attack, 450> {
public:
    void BuildScene() override { BuildAttackScene(*this, kLength, false); }
};

// The opening, PAL: 375 frames on key frames of its own.
class KidsAttackPal : public KidsKind<KidsAttackPal, TransitionKind::Attack, 375> {
public:
    void BuildScene() override { BuildAttackScene(*this, kLength, true); }
};

// The top menu page's scene for a page of `length` frames: the white ground, the finished line, the
// title's letter balls in rows of twelve (each shifted by -5 to 5 pixels from the page's generator),
// the four captions and the movie ball breathing in cycles of 60 frames.
void BuildTopScene(KidsBase& page, int length);

// The top menu page, NTSC.
class KidsTop : public KidsKind<KidsTop, TransitionKind::Top, 900> {
public:
    void BuildScene() override { BuildTopScene(*this, kLength); }
};

// The top menu page, PAL: the same scene, 750 frames.
class KidsTopPal : public KidsKind<KidsTopPal, TransitionKind::Top, 750> {
public:
    void BuildScene() override { BuildTopScene(*this, kLength); }
};

// The chapter menu page's scene for a page of `length` frames: the white ground, the title's letter
// balls as on the top page, a ball of each chapter button (six at most) on the odd or even page's
// places at 204 with its caption across it, and the three arrows, solid or faint by the menu's links.
void BuildChapterScene(KidsBase& page, int length);

// A chapter menu page, NTSC.
class KidsChapter : public KidsKind<KidsChapter, TransitionKind::Chapter, 900> {
public:
    void BuildScene() override { BuildChapterScene(*this, kLength); }
};

// A chapter menu page, PAL: the same scene, 750 frames.
class KidsChapterPal : public KidsKind<KidsChapterPal, TransitionKind::Chapter, 750> {
public:
    void BuildScene() override { BuildChapterScene(*this, kLength); }
};

// From the top menu into a chapter menu (120 frames, both systems): the top menu leaves, the
// destination's balls pop up on the odd page's places one after another (ball k over 31 + 5k to 120),
// their captions fade in over 61 + 5k to 90 + 5k, the arrows from 91.
void BuildTopToChapterScene(KidsBase& page, int length);
// From the top menu into a free menu (60 frames): the top menu leaves, the destination's rows fly up
// from 400 below and bounce into place (row r from 27 + 2r), the arrows from 31.
void BuildTopToFreeScene(KidsBase& page, int length);

class KidsTopToChapter : public KidsKind<KidsTopToChapter, TransitionKind::TopToChapter, 120> {
public:
    void BuildScene() override { BuildTopToChapterScene(*this, kLength); }
};

class KidsTopToFree : public KidsKind<KidsTopToFree, TransitionKind::TopToFree, 60> {
public:
    void BuildScene() override { BuildTopToFreeScene(*this, kLength); }
};

// From a chapter menu page to the top menu (90 frames): the balls leave one after another, the line
// fades in over 26-55, the top captions over 56-75 ... 71-90 and the movie ball grows back from 46.
void BuildChapterToTopScene(KidsBase& page, int length);
// From a chapter menu page to a free menu (60 frames): the balls leave, the rows fly in from 27 and
// the destination's arrows fade in from 31.
void BuildChapterToFreeScene(KidsBase& page, int length);

class KidsChapterToTop : public KidsKind<KidsChapterToTop, TransitionKind::ChapterToTop, 90> {
public:
    void BuildScene() override { BuildChapterToTopScene(*this, kLength); }
};

class KidsChapterToFree : public KidsKind<KidsChapterToFree, TransitionKind::ChapterToFree, 60> {
public:
    void BuildScene() override { BuildChapterToFreeScene(*this, kLength); }
};

// Playing the chosen chapter (120 frames): the chosen ball (the option) squashes and swells in place
// with its caption solid to 30 and fading to 60, the others hop and fall with their captions fading
// over 1-15, the arrows fade out over 1-15 and everything fades to white over 46-120.
void BuildPlayChapterScene(KidsBase& page, int length);

class KidsPlayChapter : public KidsKind<KidsPlayChapter, TransitionKind::PlayChapter, 120> {
public:
    void BuildScene() override { BuildPlayChapterScene(*this, kLength); }
};

// Paging a chapter menu (90 frames): the source's balls run their leaving paths over 1-45 fading out,
// their captions fade over 1-15, the destination's balls run their arriving paths over 1-90 with
// their captions fading in over 51-70; the arrow of the direction taken (`next`) changes to the
// destination's link over 1-15, the other over 51-70.
void BuildChapterPagingScene(KidsBase& page, int length, bool next);

class KidsNextChapter : public KidsKind<KidsNextChapter, TransitionKind::NextChapter, 90> {
public:
    void BuildScene() override { BuildChapterPagingScene(*this, kLength, true); }
};

class KidsPreviousChapter : public KidsKind<KidsPreviousChapter, TransitionKind::PreviousChapter, 90> {
public:
    void BuildScene() override { BuildChapterPagingScene(*this, kLength, false); }
};

// A free menu page's scene for a page of `length` frames: the white ground, the title's letter balls as
// on the top page, a row of each item (three at most: its movie, caption, small button and the link's
// caption) standing still, and the three arrows, solid or faint by the menu's links.
void BuildFreeScene(KidsBase& page, int length);

// A free menu page, NTSC.
class KidsFree : public KidsKind<KidsFree, TransitionKind::Free, 900> {
public:
    void BuildScene() override { BuildFreeScene(*this, kLength); }
};

// A free menu page, PAL: the same scene, 750 frames.
class KidsFreePal : public KidsKind<KidsFreePal, TransitionKind::Free, 750> {
public:
    void BuildScene() override { BuildFreeScene(*this, kLength); }
};

// From a free menu page into a chapter menu (120 frames): the rows hold over 1-5 and fade over 6-20,
// the source's arrows over 1-15, then the destination's balls pop up as from the top menu and its
// arrows fade in from 91. Without a destination only the free page leaves.
void BuildFreeToChapterScene(KidsBase& page, int length);
// From a free menu page to the top menu (90 frames): the rows and arrows leave as above while the
// top menu arrives as from a chapter page. Without a destination only the free page leaves.
void BuildFreeToTopScene(KidsBase& page, int length);

class KidsFreeToChapter : public KidsKind<KidsFreeToChapter, TransitionKind::FreeToChapter, 120> {
public:
    void BuildScene() override { BuildFreeToChapterScene(*this, kLength); }
};

class KidsFreeToTop : public KidsKind<KidsFreeToTop, TransitionKind::FreeToTop, 90> {
public:
    void BuildScene() override { BuildFreeToTopScene(*this, kLength); }
};

// Paging a free menu (60 frames, either way): the source's rows leave as on the move to a chapter
// menu, the destination's fly up from 400 below and bounce into place (row r from 27 + 2r); the next
// arrow changes to the destination's link over 1-15, the previous one over 16-60. Without a
// destination only the free page leaves.
void BuildFreePagingScene(KidsBase& page, int length);

class KidsNextFree : public KidsKind<KidsNextFree, TransitionKind::NextFree, 60> {
public:
    void BuildScene() override { BuildFreePagingScene(*this, kLength); }
};

class KidsPreviousFree : public KidsKind<KidsPreviousFree, TransitionKind::PreviousFree, 60> {
public:
    void BuildScene() override { BuildFreePagingScene(*this, kLength); }
};

} // namespace Velmora::Kids
