// LMmvAdequateMovieFormatCalculator: the video rate of an MMV recording of a given length.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LMovieBitRates;

class UTILITY_API LMmvAdequateMovieFormatCalculator {
public:
    // Sets only the video rate: 8000000 up to 65 minutes, 4000000 above 90 minutes, else 6000000.
    static void GetAdequateMovieFormat(unsigned long ms, LMovieBitRates& rates);
};

} // namespace Velmora
