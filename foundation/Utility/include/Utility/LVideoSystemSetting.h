// LVideoSystemSetting: the saved video mode (NTSC or PAL) and the process video system it chooses.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first. `VideoMode` and `DefaultVideoSetting` hold 0 for NTSC and 1 for PAL.
// The mode is cached once found (a missing mode is read again on every call); the caches are atomic,
// so any thread may ask. Registry failures opening the key throw SystemApiErrorException
// ("LRegistry::LRegistry").
class UTILITY_API LVideoSystemSetting {
public:
    static constexpr int VIDEO_SYSTEM_UNKNOWN = -1;
    static constexpr int VIDEO_SYSTEM_NTSC = 0;
    static constexpr int VIDEO_SYSTEM_PAL = 1;
    static constexpr unsigned long FRAME_RATE_NTSC = 2997; // frames per 100 seconds
    static constexpr unsigned long FRAME_RATE_PAL = 2500;

    // Both false while no mode is stored.
    static bool IsVideoSystemNtsc();
    static bool IsVideoSystemPal();
    // True only when `DefaultVideoSetting` is 0; a missing default means PAL.
    static bool IsDefaultVideoSystemNtsc();
    // Save the mode, then choose the process video system of LVideoTime and cache the mode.
    static void SetVideoSystemToNtsc();
    static void SetVideoSystemToPal();
    // Chooses the process video system, NTSC when true and PAL when false, for this process only.
    static void SetVideoSystemToNtscTemporary(bool ntsc);
    // From the cached mode only (no registry read): 480 / 576 lines, 2997 / 2500; 0 when unknown.
    static unsigned long GetResolution();
    static unsigned long GetFrameRate();

private:
    static void setNtscParams();
    static void setPalParams();
    static bool loadVideoSystemSetting();
};

} // namespace Velmora
