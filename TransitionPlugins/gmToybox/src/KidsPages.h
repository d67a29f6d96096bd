// The page classes of the kids theme built so far: the top menu page, NTSC and PAL.
#pragma once

#include "KidsBase.h"

#include "TransitionInterface/TransitionKind.h"

namespace Velmora::Kids {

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

} // namespace Velmora::Kids
