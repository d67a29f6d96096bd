// The frame rate of a video system in hundredths of a frame per second.
#pragma once

#include "Utility/LVideoTime.h"

namespace Velmora::Detail {

// 2997 for NTSC, 2500 for PAL, 0 for any other value.
inline unsigned long FrameRateHundredths(VIDEO_SYSTEM system) {
    switch (system) {
    case VS_NTSC:
        return 2997;
    case VS_PAL:
        return 2500;
    default:
        return 0;
    }
}

} // namespace Velmora::Detail
