// ChronicleMovieCast: the "movie" picture cast of the chronicle pages, which shows the background frame
// the page hands it fitted into its sprite (aspect kept, centred, opaque black borders) and tinted like
// an old photograph with fresh grain.
#pragma once

#include "ChronicleFilters.h"

#include "TransitionFramework/MdCastBitmap.h"

#include "TBaseU/TImage.h"

#include <string>

namespace Velmora::Chronicle {

// The picture is fitted and tinted at the output's own size, in one scaling: the grain falls on
// output pixels. The grain generator is the page's, seeded per frame.
class ChronicleMovieCast : public MdCastBitmap {
public:
    ChronicleMovieCast(std::string name, GrainGenerator& grain, double contrast, double brightness);
    ~ChronicleMovieCast() override;

    // Shows `frame` from now on (24-bit or 32-bit; an invalid picture shows nothing); `frame` is left empty.
    void TakeFrame(TImage& frame);
    const TImage& GetFrame() const { return m_frame; }

    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override;

private:
    GrainGenerator& m_grain;
    double m_contrast;
    double m_brightness;
    TImage m_frame;
    TImage m_work;
};

} // namespace Velmora::Chronicle
