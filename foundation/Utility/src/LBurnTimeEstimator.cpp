// LBurnTimeEstimator: format, write and finalise times of a disc.
#include "Utility/LBurnTimeEstimator.h"

namespace Velmora {
namespace {

// Estimates disc times in whole seconds from media type, drive speed and data size. The three
// phases are worked out separately and added, and all of them use one speed that has a lower
// limit.
constexpr uint32_t SINGLE_DVD_SPEED = 1385;   // KB/s
constexpr uint64_t LEAD_IN_BYTES = 222298112; // 0x0D400000: written at the drive's own pace
constexpr uint64_t PADDED_SIZE = 1000000000;

} // namespace

LBurnTimeEstimator::LBurnTimeEstimator(const LMediaInfo& media, unsigned int speedKBps,
                                       unsigned long long sizeBytes)
    : m_mediaInfo(media), m_speedKBps(speedKBps), m_sizeBytes(sizeBytes) {}

uint32_t LBurnTimeEstimator::speed() const {
    // The floor also keeps a speed of 0 from reaching the divisions below.
    return m_speedKBps < SINGLE_DVD_SPEED ? SINGLE_DVD_SPEED : m_speedKBps;
}

unsigned int LBurnTimeEstimator::GetFormatTime() const {
    if (m_mediaInfo.isBlank) {
        return 0;
    }
    switch (m_mediaInfo.type) {
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
        // At 1385 KB/s this is 120 s, at 2770 KB/s 60 s.
        return 166200 / speed();
    case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
    case LMediaInfo::MEDIA_TYPE_DVDRAM:
        return 22160 / speed();
    default:
        return 0;
    }
}

unsigned int LBurnTimeEstimator::GetBurnTime() const {
    float times = static_cast<float>(speed()) / static_cast<float>(SINGLE_DVD_SPEED);
    // From double speed up the rate stays at 1662 KB/s, so a faster drive does not shorten this
    // phase.
    uint64_t rate = times >= 2.0f ? 1662 : speed();
    // Sizes up to the lead-in count whole, which avoids wrapping below zero. 4700000000 bytes at
    // double speed leave 4477701888, or 2631 s.
    uint64_t data = m_sizeBytes > LEAD_IN_BYTES ? m_sizeBytes - LEAD_IN_BYTES : m_sizeBytes;
    return static_cast<unsigned int>(data / (rate * 1024));
}

unsigned int LBurnTimeEstimator::GetFinalizeTime() const {
    float times = static_cast<float>(speed()) / static_cast<float>(SINGLE_DVD_SPEED);
    if (times >= 2.0f) {
        // Double speed thus counts like single speed, 180 s, and fourfold speed gives 90 s.
        times /= 2.0f;
    }
    if (m_mediaInfo.type == LMediaInfo::MEDIA_TYPE_DVDPLUSR ||
        m_mediaInfo.type == LMediaInfo::MEDIA_TYPE_DVDPLUSRW) {
        return static_cast<unsigned int>(36.0f / times);
    }
    unsigned int seconds = static_cast<unsigned int>(180.0f / times);
    if (m_sizeBytes < PADDED_SIZE) {
        // Adds the time to fill up to the padded size: 500000000 bytes at 1385 KB/s add 352 s.
        seconds += static_cast<unsigned int>((PADDED_SIZE - m_sizeBytes) / (uint64_t{speed()} * 1024));
    }
    return seconds;
}

unsigned int LBurnTimeEstimator::GetTotalTime() const {
    return GetFormatTime() + GetBurnTime() + GetFinalizeTime();
}

} // namespace Velmora
