// LAnalogHardDiskCapacityChecker: whether the disk can take an analogue capture and its disc work.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LFolder;
class LMovieBitRates;

// Sizes in megabytes: movie = ceil(ms * (video + audio) / 8000000000) (megabytes of 10^6 bytes);
// working = 2 * movie + materials(movie, ms / 1000) + 400. Each check answers whether the size is
// below the folder's free space; free-space queries may throw SystemApiErrorException.
class UTILITY_API LAnalogHardDiskCapacityChecker {
public:
    static bool CanCreateDvdWhenAnalogMode(unsigned long ms, const LMovieBitRates& rates,
                                           const LFolder& folder, unsigned long long& sizeMb);
    // Against the work-and-capture folder of the process singleton.
    static bool CanCreateCaptureFileWhenAnalogMode(unsigned long ms, const LMovieBitRates& rates,
                                                   unsigned long long& sizeMb);
    static bool CanCreateWorkFileWhenAnalogMode(unsigned long ms, const LMovieBitRates& rates,
                                                unsigned long long& sizeMb);

private:
    static unsigned long long calculateMovieTotalSize(unsigned long ms, const LMovieBitRates& rates);
    static unsigned long long calculateAnalogDvdWorkingDiskSpace(unsigned long ms,
                                                                 const LMovieBitRates& rates);
};

} // namespace Velmora
