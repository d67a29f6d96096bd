// LDvdMaterialsStorageCalcurator: the room the authoring material of a disc takes beside its movie.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class UTILITY_API LDvdMaterialsStorageCalcurator {
public:
    // size + ((size * 23) >> 11) + ((seconds * 4) >> 10) + 1, in megabytes, in unsigned 32-bit
    // arithmetic (products wrap).
    static unsigned long CalcurateMaterialsStorageOnDvd(unsigned long sizeMb, unsigned long seconds);
};

} // namespace Velmora
