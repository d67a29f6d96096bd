// LResolutionSet: a picture format (size, aspect ratio, interlace, video system, frame rate, MPEG-1
// or MPEG-2) and the fixed set of formats the suite authors and converts to.
#pragma once

#include "Utility/LAspectRatio.h"
#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// A plain value; the frame rate follows from the video system. No equality operator: callers
// compare the fields they need.
class UTILITY_API LResolutionSet {
public:
    static const LResolutionSet CORVANNE_DVD_MENU_RESOLUTION; // no video system, frame rate 0
    static const LResolutionSet HDV_1080i_60;
    static const LResolutionSet HDV_1080i_50;
    static const LResolutionSet MPEG2_NTSC_FULL_NORMAL;
    static const LResolutionSet MPEG2_NTSC_CROPPED_NORMAL;
    static const LResolutionSet MPEG2_NTSC_HALF_D1_NORMAL;
    static const LResolutionSet MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL;
    static const LResolutionSet MPEG2_NTSC_FULL_WIDE;
    static const LResolutionSet MPEG2_NTSC_CROPPED_WIDE;
    static const LResolutionSet MPEG2_PAL_FULL_NORMAL;
    static const LResolutionSet MPEG2_PAL_CROPPED_NORMAL;
    static const LResolutionSet MPEG2_PAL_HALF_D1_NORMAL;
    static const LResolutionSet MPEG2_PAL_PROGRESSIVE_SIF_NORMAL;
    static const LResolutionSet MPEG2_PAL_FULL_WIDE;
    static const LResolutionSet MPEG2_PAL_CROPPED_WIDE;
    static const LResolutionSet MPEG1_NTSC_NORMAL;
    static const LResolutionSet MPEG1_PAL_NORMAL;

    // The frame rate is 2997 for NTSC, 2500 for PAL and 0 for any other value of `system`.
    constexpr LResolutionSet(uint32_t width, uint32_t height, const LAspectRatio& aspect, bool interlace,
                             VIDEO_SYSTEM system, bool mpeg2)
        : m_width(width), m_height(height), m_aspectRatio(aspect), m_interlace(interlace),
          m_videoSystem(system), m_frameRate(system == VS_NTSC  ? 2997u
                                             : system == VS_PAL ? 2500u
                                                                : 0u),
          m_mpeg2(mpeg2) {}
    LResolutionSet(const LResolutionSet& other) = default;
    LResolutionSet& operator=(const LResolutionSet& other) = default;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    const LAspectRatio& GetAspectRatio() const { return m_aspectRatio; }
    bool CanUseInterlace() const { return m_interlace; }
    VIDEO_SYSTEM GetVideoSystem() const { return m_videoSystem; }
    // Frames per second in hundredths.
    uint32_t GetFrameRate() const { return m_frameRate; }
    bool IsMpeg2() const { return m_mpeg2; }

private:
    uint32_t m_width;
    uint32_t m_height;
    LAspectRatio m_aspectRatio;
    bool m_interlace;
    VIDEO_SYSTEM m_videoSystem;
    uint32_t m_frameRate;
    bool m_mpeg2;
};

} // namespace Velmora
