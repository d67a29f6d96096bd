// LDvdPreviewSetting: how much shorter menu loops are made when a disc preview is built.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class UTILITY_API LDvdPreviewSetting {
public:
    static constexpr unsigned long UNINITIALIZED_VALUE = 0xFFFFFFFF;

    // Machine only, `Software\Kovo Corporation\Reelcraft 2\2.4\AuthoringEngine`, DWORD
    // `ReductionTimeOfMenuLoopForPreviewing` in ms; read once per process (atomic; any thread); 0 when
    // missing.
    static unsigned long GetReductionMilliSecoOfMenuLoopForPreviewing();
};

} // namespace Velmora
