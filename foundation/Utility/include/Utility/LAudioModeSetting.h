// LAudioModeSetting: whether discs are authored with forced bilingual audio.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first, DWORD `ForceBilingual`. Read once per process (atomic; any thread).
class UTILITY_API LAudioModeSetting {
public:
    // True when non-zero; false when missing.
    static bool IsForceBilingual();
    // Caches and saves 0 or 1.
    static void SetForceBilingual(bool force);
    // For this process only.
    static void SetForceBilingualTemporary(bool force);
};

} // namespace Velmora
