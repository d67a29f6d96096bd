// LHarbora: whether the maker's TV recorder is installed, its version and whether its tuner area is set.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

namespace Velmora {

// Machine only. The area status is read once per process (atomic; any thread).
class UTILITY_API LHarbora {
public:
    enum AreaStatus { AREA_STATUS_NOT_READ = 0, AREA_STATUS_SETTLED = 1, AREA_STATUS_NOT_INSTALLED = -1 };

    // The first sub-key of `SOFTWARE\Kovo Corporation\Harbora` (the installed version), or empty;
    // read on every call.
    static LString GetVersion();
    // The area status is not "not installed".
    static bool IsInstalled();
    // The area status is "settled".
    static bool IsSettledArea();

private:
    static AreaStatus loadAreaRegistry();
};

} // namespace Velmora
