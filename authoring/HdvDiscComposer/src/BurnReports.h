// The five estimation reports of one disc in the burn's log: capacity, time, the two completion
// reports and the tolerance report.
#pragma once

#include <cstdint>

namespace Velmora {

class BurnDiscClipInfoList;
class BurnDiscClipInfoListStatistics;
class BurnEstimateTimeInfo;
class BurnStructManager;
struct BurnProgressBlock;

// Borrows the burn's data; used on the burn thread for disc `discIndex`.
class BurnDiscReports {
public:
    BurnDiscReports(BurnStructManager& data, uint32_t discIndex, bool dvdVideoAllowed)
        : m_data(data), m_disc(discIndex), m_dvdVideo(dvdVideoAllowed) {}

    void WriteCapacityReport(const BurnDiscClipInfoListStatistics& statistics);
    void WriteTimeReport(const BurnDiscClipInfoListStatistics& statistics, const BurnEstimateTimeInfo& times);
    // The real and the sector-rounded sizes of the files written against their limits.
    void WriteCompletionReports(const BurnDiscClipInfoList* converted);
    void WriteToleranceReport(uint64_t thumbnailMs, uint64_t convertMs, uint64_t otherMs, uint64_t writeMs,
                              const BurnProgressBlock& estimates);

private:
    void writeCompletion(const BurnDiscClipInfoList* converted, bool sectors);

    BurnStructManager& m_data;
    uint32_t m_disc;
    bool m_dvdVideo;
};

// measured × 100 / estimate − 100 in per cent; 0 without an estimate.
double Tolerance(uint64_t measured, uint64_t estimate);

} // namespace Velmora
