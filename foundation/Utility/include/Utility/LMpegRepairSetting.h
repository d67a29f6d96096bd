// LMpegRepairSetting: whether MPEG files are repaired on import, and how thoroughly.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first; both values read once per process (atomic; any thread).
class UTILITY_API LMpegRepairSetting {
public:
    static constexpr int REPAIR_FLAG_UNKOWN = -1;
    static constexpr int CANCEL_REPAIR_FLAG = 0;
    static constexpr int SET_REPAIR_FLAG = 1;
    static constexpr int QUICK_REPAIR_MODE = 0;
    static constexpr int STORONG_REPAIR_MODE = 1;

    // `ForciblyRegulateMpegFiles`: true when 1; false when missing.
    static bool IsForceRepairSetting();
    static void SetForceRepairOption(bool force);
    // `MpegFileRegulationMode`: true when 1 (strong); quick when missing.
    static bool IsStrongRepairMode();
    static void SetStrongRepairMode(bool strong);
};

} // namespace Velmora
