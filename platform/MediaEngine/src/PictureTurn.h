// PictureTurn: how a stream's pictures are turned upright (the rotation a phone writes into the
// file's display matrix) and where a picture of one shape sits in a picture of another.
#pragma once

#include <cstdint>
#include <string>

struct AVStream;

namespace Velmora {

// Clockwise quarter turns (0 to 3) that show the stream's pictures upright; 0 without a display
// matrix or for a turn that is no multiple of 90 degrees (within half of one).
int UprightQuarterTurns(const AVStream* stream);

// The FFmpeg filters that turn pictures by `quarterTurns` clockwise, each followed by a comma; empty
// for none.
std::string TurnFilter(int quarterTurns);

// Where a picture whose display aspect is `sourceAspect` (width over height) is shown in a
// `width` x `height` picture whose display aspect is `targetAspect`: the whole picture when the two
// shapes agree within 2.5 %, else a band in its middle (black above and below a wider source,
// beside a narrower one), sizes and offsets in multiples of `step` pixels.
struct PictureFit {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool Whole(int fullWidth, int fullHeight) const { return width == fullWidth && height == fullHeight; }
};
PictureFit FitPicture(double sourceAspect, int width, int height, double targetAspect, int step);

} // namespace Velmora
