// LHardDiskCapacity: a folder whose drive lacks the space an operation needs.
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A plain record.
struct LHardDiskCapacity {
    // Which check failed.
    enum ShortageType : int32_t {
        SHORTAGE_TEMPORARY_FOLDER = 1, // the temporary folder
        SHORTAGE_WORK_FOLDERS = 2,     // the work and capture folders
        SHORTAGE_BOTH = 3,             // both, on one drive
    };

    LString folder;
    uint64_t requiredSize = 0; // in the unit of the calculator that filled the record
    ShortageType shortageType = ShortageType{};
};

} // namespace Velmora
