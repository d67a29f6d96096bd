// LAnalogHardDiskCapacityChecker and LDvdMaterialsStorageCalcurator: disk room for analogue captures.
#include "Utility/LAnalogHardDiskCapacityChecker.h"

#include "Utility/LDvdMaterialsStorageCalcurator.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"

#include "CoreKit/LFolder.h"

#include <cstdint>

namespace Velmora {

// Estimates the megabytes a recording takes and compares them with a folder's free space. The
// movie size comes from length and bit rates; the working size builds on it, adding a second copy,
// the on-disc size and a fixed reserve. Each check writes its estimate to sizeMb before comparing,
// so the caller has the figure even when the answer is no.
unsigned long LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(unsigned long sizeMb,
                                                                             unsigned long seconds) {
    uint32_t size = static_cast<uint32_t>(sizeMb);
    uint32_t duration = static_cast<uint32_t>(seconds);
    // The shifts divide by 2048 and 1024, rounding down: 3749 MB and 3600 s give 3749 + 42 + 14 +
    // 1 = 3806.
    return size + ((size * 23u) >> 11) + ((duration * 4u) >> 10) + 1u;
}

unsigned long long LAnalogHardDiskCapacityChecker::calculateMovieTotalSize(unsigned long ms,
                                                                           const LMovieBitRates& rates) {
    // Widened before multiplying, since milliseconds times bit/s soon passes 32 bits.
    uint64_t bits = uint64_t{ms} * (uint64_t{rates.GetVideoBitRate()} + rates.GetAudioBitRate());
    // Rounds up to units of 1000000 bytes; the divisor also takes out the milliseconds. 3600000 ms
    // at 8330000 bit/s in total is 3748.5, so 3749.
    return (bits + 7999999999ull) / 8000000000ull;
}

unsigned long long
LAnalogHardDiskCapacityChecker::calculateAnalogDvdWorkingDiskSpace(unsigned long ms,
                                                                   const LMovieBitRates& rates) {
    unsigned long long movie = calculateMovieTotalSize(ms, rates);
    // With a movie of 3749 over 3600 s this is 7498 + 3806 + 400 = 11704.
    return 2 * movie +
           LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(static_cast<unsigned long>(movie),
                                                                          ms / 1000) +
           400;
}

bool LAnalogHardDiskCapacityChecker::CanCreateDvdWhenAnalogMode(unsigned long ms, const LMovieBitRates& rates,
                                                                const LFolder& folder,
                                                                unsigned long long& sizeMb) {
    sizeMb = calculateAnalogDvdWorkingDiskSpace(ms, rates);
    // Strict comparison: free space exactly equal to the need is refused.
    return sizeMb < folder.GetFreeDiskSpace();
}

bool LAnalogHardDiskCapacityChecker::CanCreateCaptureFileWhenAnalogMode(unsigned long ms,
                                                                        const LMovieBitRates& rates,
                                                                        unsigned long long& sizeMb) {
    sizeMb = calculateMovieTotalSize(ms, rates);
    // Only the movie itself is counted here, without the working copies.
    return sizeMb < LUnique::GetInstance()->GetWorkAndCaptureFolder().GetFreeDiskSpace();
}

bool LAnalogHardDiskCapacityChecker::CanCreateWorkFileWhenAnalogMode(unsigned long ms,
                                                                     const LMovieBitRates& rates,
                                                                     unsigned long long& sizeMb) {
    sizeMb = calculateAnalogDvdWorkingDiskSpace(ms, rates);
    return sizeMb < LUnique::GetInstance()->GetWorkAndCaptureFolder().GetFreeDiskSpace();
}

} // namespace Velmora
