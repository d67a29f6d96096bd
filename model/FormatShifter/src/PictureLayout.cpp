// PictureLayout: the fitting box, the fitted size and the shape of the current video system.
#include "PictureLayout.h"

#include "TBaseU/TRect.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoSystemSetting.h"

namespace Velmora {

// Plans where a source picture lands in a picture target, as plain arithmetic with no shared
// state. The caller first turns a request for the current video system's shape into fixed flags,
// then passes those flags to the planning function, which derives target size, box and fitted size
// in that order.
uint32_t ResolvePictureShape(uint32_t options) {
    if ((options & kPictureShapeMask) != kPictureShapeMask) {
        return options;
    }
    // All three bits are cleared before the shape is added: 0x3005 becomes 0x1005 under NTSC,
    // 0x2005 under PAL and 0x0004 with neither.
    const uint32_t others = options & ~static_cast<uint32_t>(kPictureShapeMask);
    if (LVideoSystemSetting::IsVideoSystemNtsc()) {
        return others | kPictureNtscShape | kPictureFrameAndFilter;
    }
    if (LVideoSystemSetting::IsVideoSystemPal()) {
        return others | kPicturePalShape | kPictureFrameAndFilter;
    }
    return others;
}

PictureLayout PlanPictureLayout(int sourceWidth, int sourceHeight, const LPictureFormat& target,
                                uint32_t options) {
    PictureLayout layout;
    layout.options = options;
    layout.onSide = (target.rotation & 1) != 0;
    layout.targetWidth = (options & kPictureSourceSize) != 0 ? sourceWidth : target.width;
    layout.targetHeight = (options & kPictureSourceSize) != 0 ? sourceHeight : target.height;
    layout.boxWidth = layout.targetWidth;
    layout.boxHeight = layout.targetHeight;
    // A 720x480 NTSC target gives a 640x480 box, and 720x576 PAL gives 640x480 too. With both
    // shape flags set, NTSC wins and the height stays.
    if ((options & (kPictureNtscShape | kPicturePalShape)) != 0) {
        layout.boxWidth = layout.targetWidth * 8 / 9;
    }
    if ((options & kPictureNtscShape) == 0 && (options & kPicturePalShape) != 0) {
        layout.boxHeight = layout.targetHeight * 5 / 6;
    }
    // Fitting uses the turned size: 4000x3000 on its side is fitted as 3000x4000, giving 360x480
    // in a 640x480 box.
    const int turnedWidth = layout.onSide ? sourceHeight : sourceWidth;
    const int turnedHeight = layout.onSide ? sourceWidth : sourceHeight;
    TRect::GetFitRect(turnedWidth, turnedHeight, layout.boxWidth, layout.boxHeight, &layout.fitWidth,
                      &layout.fitHeight);
    return layout;
}

} // namespace Velmora
