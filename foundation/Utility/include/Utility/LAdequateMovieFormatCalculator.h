// LAdequateMovieFormatCalculator: the bit rates that let a recording of a given length fill one disc.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LMovieBitRates;

class UTILITY_API LAdequateMovieFormatCalculator {
public:
    // Audio 256000 bit/s; video (28800000 / seconds) * 1000 + 74000 bit/s, 0 under one second; both
    // through the setters (multiples of 400).
    static void GetAdequateMovieFormat(unsigned long ms, LMovieBitRates& rates);

private:
    static unsigned long getAdequateVideoBitrate(unsigned long ms);
};

} // namespace Velmora
