// LMaxCapacityDriveFinder: the fixed drive with most room, where the suite's work folders go by default.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

namespace Velmora {

class UTILITY_API LMaxCapacityDriveFinder {
public:
    // Of the drives D: to Z: of the drive map, the fixed internal one with the largest total size
    // (the earlier letter on a tie): its folder with a trailing "/". When there is none, drive C:,
    // whose place for the user's files is the home folder ("$HOME/"). Never throws.
    static LString GetDriveLetter();
};

} // namespace Velmora
