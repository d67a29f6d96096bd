// PictureLayout: where a source picture goes in a picture target: the fitting box, the fitted size
// and the options that apply.
#pragma once

#include <cstdint>

namespace Velmora {

struct LPictureFormat;

// Option flags of a picture target.
enum PictureOption : uint32_t {
    kPictureFrameAndFilter = 0x0001, // on a black frame of the box's size, then the anti-flicker filter
    kPictureSourceSize = 0x0004,     // the target takes the source's width and height
    kPictureNtscShape = 0x1000,      // the box is 8/9 of the target's width
    kPicturePalShape = 0x2000,       // the box is 8/9 of the width and 5/6 of the height
    kPictureShapeMask = 0x3001,      // all three: the shape of the current video system
};

struct PictureLayout {
    uint32_t options = 0; // the target's options with the video-system shape resolved
    int targetWidth = 0;  // the finished picture's size
    int targetHeight = 0;
    int boxWidth = 0; // the box the picture is fitted into
    int boxHeight = 0;
    int fitWidth = 0; // the fitted size, in the picture's final orientation
    int fitHeight = 0;
    bool onSide = false; // the rotation turns the picture a quarter
    // The fitted size in the source's own orientation (before the rotation).
    int StoredFitWidth() const { return onSide ? fitHeight : fitWidth; }
    int StoredFitHeight() const { return onSide ? fitWidth : fitHeight; }
};

// All three shape flags become the current video system's shape (NTSC or PAL, read from the saved
// video mode), or none of them when no mode is saved; other options stay.
uint32_t ResolvePictureShape(uint32_t options);

// The layout of a source of sourceWidth x sourceHeight (stored orientation) in `target`, whose
// options are taken as already resolved (`options`).
PictureLayout PlanPictureLayout(int sourceWidth, int sourceHeight,
                                                  const LPictureFormat& target, uint32_t options);

} // namespace Velmora
