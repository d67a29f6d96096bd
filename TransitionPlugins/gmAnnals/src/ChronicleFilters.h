// The picture filters of the chronicle casts: the old-photo tint with its grain and the soft edge of the
// thumbnails; upside down, mirror, the blur and the mean of two frames are the framework's.
#pragma once

#include "TransitionFramework/PictureFilters.h"

#include <array>
#include <cstddef>
#include <cstdint>

class TImage;

namespace Velmora::Chronicle {

// Upside down, mirror and the mean of two pictures are the framework's.
using Velmora::AverageImages;
using Velmora::Blur3x3;
using Velmora::FlipUpsideDown;
using Velmora::MirrorLeftRight;

// The tone table of the tint: a x i + 127.5 - 127.5 x a + b, clamped to 0..255 and truncated.
std::array<uint8_t, 256> MakeToneTable(double contrast, double brightness);

// The film grain: -10, 0 or +10 per pixel from a generator the page owns and seeds from the frame
// number before every frame, so a frame looks the same whatever order the frames are rendered in.
class GrainGenerator {
public:
    void Seed(uint64_t frame);
    // -10, 0 or +10, each a third of the time.
    int Next();
    // The next `count` values into `out`, as `count` calls of Next give them (and leaves the state as
    // they do). Four stretches of the sequence are made at once, each started where the steps before
    // it lead.
    void Fill(int8_t* out, size_t count);

private:
    uint64_t m_state = 0;
};

// The old-photo tint: every pixel of a 24-bit or 32-bit picture becomes a brown of hue 40 degrees whose
// lightness follows the pixel's, with one grain value added to each channel before the tone table;
// alpha is kept. Other pixel formats are left as they are.
void TintOldPhoto(TImage* picture, double contrast, double brightness, GrainGenerator& grain);



} // namespace Velmora::Chronicle
