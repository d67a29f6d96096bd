// The page classes of the kids theme built so far: the opening, the top menu page and the chapter menu
// page, NTSC and PAL.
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

} // namespace Velmora::Kids
