// LAdequateMovieFormatCalculator and LMmvAdequateMovieFormatCalculator: bit rates by recording length.
#include "Utility/LAdequateMovieFormatCalculator.h"

#include "Utility/LMmvAdequateMovieFormatCalculator.h"
#include "Utility/LMovieBitRates.h"

namespace Velmora {

// Derives bit rates from recording length alone. The first calculator spreads a fixed budget over
// the whole seconds and sets both rates; the second steps the video rate down at two lengths and
// leaves the audio rate untouched.
void LAdequateMovieFormatCalculator::GetAdequateMovieFormat(unsigned long ms, LMovieBitRates& rates) {
    rates.SetAudioBitRate(256000);
    rates.SetVideoBitRate(static_cast<uint32_t>(getAdequateVideoBitrate(ms)));
}

unsigned long LAdequateMovieFormatCalculator::getAdequateVideoBitrate(unsigned long ms) {
    unsigned long seconds = ms / 1000;
    if (seconds == 0) {
        // Under one second there is nothing to divide by, so the video rate is 0.
        return 0;
    }
    // The division drops its fraction before scaling: 7000 s gives 4114 * 1000 + 74000 = 4188000.
    return (28800000 / seconds) * 1000 + 74000;
}

void LMmvAdequateMovieFormatCalculator::GetAdequateMovieFormat(unsigned long ms, LMovieBitRates& rates) {
    if (ms <= 3900000) {
        rates.SetVideoBitRate(8000000);
    } else if (ms > 5400000) {
        rates.SetVideoBitRate(4000000);
    } else {
        rates.SetVideoBitRate(6000000);
    }
}

} // namespace Velmora
