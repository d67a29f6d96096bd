// LCamcorderIntakeSetting: the details of camcorder capture (recording-date stop, frame limits, HDV
// decode quality).
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section CamcorderIntake, user first. Caches are atomic, so any thread may ask.
class UTILITY_API LCamcorderIntakeSetting {
public:
    static constexpr int RECDATE_STOP_UNKNOWN = -1;
    static constexpr int NOT_RECDATE_STOP = 0;
    static constexpr int RECDATE_STOP = 1;
    enum HdvDecodeQuality : int {
        HDV_DECODE_QUALITY_0 = 0,
        HDV_DECODE_QUALITY_1 = 1,
        HDV_DECODE_QUALITY_2 = 2
    };

    // `RecDateStop`, read once; false when missing; true when 1.
    static bool IsRecDateStop();
    // Saves and caches 1 or 0.
    static void SetRecDateStop(bool stop);
    static unsigned long GetContinuingFrameDroppedInterval() { return 400; }
    static unsigned long GetMaximumContinuingFrameDroppedCount() { return 3; }
    // `ContinuingRepairFrameInterval`: cached when non-zero; 10000 when missing (cached); a stored 0
    // is answered and read again.
    static unsigned long GetContinuingRepairFrameInterval();
    static void SetContinuingRepairFrameInterval(unsigned long interval);
    // `MaximumContinuingRepairFrameCount`: as above with the default 5.
    static unsigned long GetMaximumContinuingRepairFrameCount();
    static void SetMaximumContinuingRepairFrameCount(unsigned int count);
    // `HDVDecodeQuality`, read on every call: 0, 1 or 2 as stored; any other value 0; 1 when missing.
    static HdvDecodeQuality GetHdvDecodeQuality();
    static void SetHdvDecodeQuality(HdvDecodeQuality quality);
};

} // namespace Velmora
