// LEditModeBitrateValueSetting: the DVD video bit rate of each quality of the edit mode.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first, DWORDs in bit/s: cached when non-zero (atomic; any thread); 0 when
// missing, and 0 is read again on every call.
class UTILITY_API LEditModeBitrateValueSetting {
public:
    // A fixed underlying type: callers may pass any number, which answers 0.
    enum VideoQuality : int {
        EXTRA_HIGH_QUALITY = 0,
        HIGH_QUALITY = 1,
        NORMAL_QUALITY = 2,
        LONG_TIME_QUALITY = 3
    };

    static unsigned long GetExtraHighQualityBitrate(); // `DvdBitRateExtraHigh`
    static unsigned long GetHighQualityBitrate();      // `DvdBitRateHigh`
    static unsigned long GetNormalQualityBitrate();    // `DvdBitRateNormal`
    static unsigned long GetLongTimeQualityBitrate();  // `DvdBitRateLongTime`
    // The getter of the quality; 0 for any other value.
    static unsigned long GetBitrateByVideoQuality(VideoQuality quality);
};

} // namespace Velmora
