// ChronicleMovieCast: the "movie" picture cast of the chronicle pages, which shows the background frame
// the page hands it fitted into its sprite (aspect kept, centred, opaque black borders) and tinted like
// an old photograph with fresh grain.
#pragma once

#include "ChronicleFilters.h"
#include "SharedBackgrounds.h"

#include "TransitionFramework/MdCastBitmap.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TRowDivider.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // The frame taken last, fitted and tinted for a sprite of `spriteRect` in a render of `width` x
    // `height` (the grain drawn now), as Draw would draw it; null when there is nothing to show.
    SharedBackgrounds::Prepared Prepare(const MdStage& stage, const MdRect& spriteRect, int width,
                                        int height);
    // Shows `prepared` from now on, as it is, until the next frame is taken or prepared.
    void ShowPrepared(SharedBackgrounds::Prepared prepared);

    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override;

private:
    // The sprite's box and the frame's fitted box inside it, in output pixels, by `scale`; false when
    // the frame has no room.
    template <class Scale> bool FitBoxes(MdRect box, Scale&& scale, MdRect& scaledBox, MdRect& picture) const;
    // m_frame fitted into m_work (made `picture`'s size) and tinted; false when it cannot be.
    bool FitAndTint(const MdRect& picture);

    // The source pixels and weights of each output pixel along one direction: area averages when
    // shrinking, linear between pixel centres when growing.
    struct Taps {
        int source = 0;
        int target = 0;
        int denominator = 1;
        std::vector<int> first; // per output pixel, its first entry in `taps`
        std::vector<std::pair<int, int>> taps; // source index, weight
        void Make(int sourceCount, int targetCount);
    };
    // m_frame into m_work (24-bit, the size of m_work), rows first, then across.
    void Resample();
    // Output row y of the first pass (at the frame's width, 3 bytes a pixel) into `rows`.
    void DownRow(int y, int bytes, int width, const TRowDivider& down, uint8_t* rows);
    // The second pass of m_rows into the output row `out` of `targetWidth` pixels.
    void AcrossRow(const TRowDivider& across, int targetWidth, uint8_t* out);

    GrainGenerator& m_grain;
    double m_contrast;
    double m_brightness;
    TImage m_frame;
    TImage m_work;
    SharedBackgrounds::Prepared m_shown;
    Taps m_down;
    Taps m_across;
    std::vector<uint32_t> m_sums;
    std::vector<uint8_t> m_rows; // the frame resampled down, at its own width
    std::vector<uint32_t> m_acrossSums;
};

} // namespace Velmora::Chronicle
