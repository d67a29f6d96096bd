// BurnEstimateLogicalInfo: sector arithmetic, the conversion margin and the disc's file limits.
#include "BurnEstimateLogicalInfo.h"

namespace Velmora {

BurnEstimateLogicalInfo::BurnEstimateLogicalInfo(uint64_t sectorSize)
    : m_sectorSize(sectorSize), m_rounding(sectorSize != 0) {}

BurnEstimateLogicalInfo::~BurnEstimateLogicalInfo() = default;

// Replaces the whole object, so margin, counts and limits set earlier are lost; call it before the
// setters.
void BurnEstimateLogicalInfo::SetDefaults() {
    *this = BurnEstimateLogicalInfo(2048);
}

uint64_t BurnEstimateLogicalInfo::RoundUp(uint64_t value) const {
    // SetRounding can switch rounding on while the sector size is 0, so both are tested to avoid a
    // division by zero.
    if (!m_rounding || m_sectorSize == 0) {
        return value;
    }
    // With 2048-byte sectors, 2049 becomes 4096, while 2048 and 0 stay as they are.
    return (value + m_sectorSize - 1) / m_sectorSize * m_sectorSize;
}

uint64_t BurnEstimateLogicalInfo::RoundDown(uint64_t value) const {
    if (!m_rounding || m_sectorSize == 0) {
        return value;
    }
    return value / m_sectorSize * m_sectorSize;
}

int64_t BurnEstimateLogicalInfo::marginFactor() const {
    // 100000 stands for 100 percent: a margin of 5.5 gives 105500. Finer fractions are cut off.
    return static_cast<int64_t>((m_margin + 100.0) * 1000.0);
}

uint64_t BurnEstimateLogicalInfo::AddMargin(uint64_t value, bool raw) const {
    const uint64_t factor = static_cast<uint64_t>(marginFactor());
    // Splitting the value keeps the products small without losing the remainder. With margin 10,
    // 250000 gives 2 * 110000 + 50000 * 110000 / 100000 = 275000.
    const uint64_t result = (value / 100000) * factor + (value % 100000) * factor / 100000;
    return raw ? result : RoundUp(result);
}

uint64_t BurnEstimateLogicalInfo::RemoveMargin(uint64_t value, bool raw) const {
    const int64_t signedFactor = marginFactor();
    // A margin of -100 or less leaves no positive factor to divide by.
    if (signedFactor <= 0) {
        return 0;
    }
    const uint64_t factor = static_cast<uint64_t>(signedFactor);
    // The same split with the factors swapped: 275000 at margin 10 gives 200000 + 50000 = 250000.
    const uint64_t result = (value / factor) * 100000 + (value % factor) * 100000 / factor;
    return raw ? result : RoundDown(result);
}

uint64_t BurnEstimateLogicalInfo::composite(const Composite& limit, int32_t count, bool raw) const {
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    // A negative count adds nothing. Fixed 1000 plus 5 times 300 is 2500, which takes 4096 bytes
    // in 2048-byte sectors.
    return rounded(limit.fixed + n * limit.each, raw);
}

uint64_t BurnEstimateLogicalInfo::GetThumbnailsLimitSize(bool raw) const {
    const uint64_t n = m_thumbnailCount > 0 ? static_cast<uint64_t>(m_thumbnailCount) : 0;
    // Each thumbnail is rounded before multiplying, as each fills its own sectors: three of 3000
    // bytes take 12288, not the 10240 that rounding their sum would give.
    return rounded(n * GetThumbnailLimitSize(raw), raw);
}

uint64_t BurnEstimateLogicalInfo::GetTotalLimitSize(uint32_t discIndex, bool raw) const {
    uint64_t total = GetAutoRunInfLimitSize(raw) + GetLauncherLimitSize(raw) + GetDiscInfoIniLimitSize(raw) +
                     GetProjectFileLimitSize(raw) + GetIndexHtmLimitSize(raw) + GetThumbnailsLimitSize(raw) +
                     GetPlayListNlplLimitSize(raw) + GetPlayListWplLimitSize(raw) + GetVideoTsLimitSize(raw) +
                     GetAudioTsLimitSize(raw);
    if (discIndex == 0) {
        total += GetTsSplitLimitSize(raw) + GetReadMeHtmLimitSize(raw);
    }
    return total;
}

} // namespace Velmora
