// LBurnTimeEstimator: how long formatting, writing and finalising a disc will take.
#pragma once

#include "Utility/LMediaInfo.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// A plain value. Speeds below single DVD speed (1385 KB/s), 0 included, count as 1385. Seconds.
class UTILITY_API LBurnTimeEstimator {
public:
    LBurnTimeEstimator(const LMediaInfo& media, unsigned int speedKBps, unsigned long long sizeBytes);

    unsigned int GetFormatTime() const;
    unsigned int GetBurnTime() const;
    unsigned int GetFinalizeTime() const;
    // The sum of the three.
    unsigned int GetTotalTime() const;

private:
    uint32_t speed() const;

    LMediaInfo m_mediaInfo;
    uint32_t m_speedKBps;
    uint64_t m_sizeBytes;
};

} // namespace Velmora
