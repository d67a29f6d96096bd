// LEditModeBitrateValueSetting: DVD video bit rates per quality.
#include "Utility/LEditModeBitrateValueSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"General";

// Each quality has a cache of its own, so reading one rate leaves the other three untouched.
Detail::NumberCache m_extraHighQualityBitrate{0};
Detail::NumberCache m_highQualityBitrate{0};
Detail::NumberCache m_normalQualityBitrate{0};
Detail::NumberCache m_longTimeQualityBitrate{0};

// The four getters differ only in the cache and the value name they pass. The two must be kept as
// a pair, because a cache used with another quality's name would hold the wrong rate.
unsigned long Bitrate(Detail::NumberCache& cache, const char16_t* name) {
    return Detail::ReadNonZero(cache, 0, Detail::DefaultCaching::NotCached,
                               Detail::UserNumber(SECTION, name));
}

} // namespace

unsigned long LEditModeBitrateValueSetting::GetExtraHighQualityBitrate() {
    return Bitrate(m_extraHighQualityBitrate, u"DvdBitRateExtraHigh");
}

unsigned long LEditModeBitrateValueSetting::GetHighQualityBitrate() {
    return Bitrate(m_highQualityBitrate, u"DvdBitRateHigh");
}

unsigned long LEditModeBitrateValueSetting::GetNormalQualityBitrate() {
    return Bitrate(m_normalQualityBitrate, u"DvdBitRateNormal");
}

unsigned long LEditModeBitrateValueSetting::GetLongTimeQualityBitrate() {
    return Bitrate(m_longTimeQualityBitrate, u"DvdBitRateLongTime");
}

// Goes through the getters rather than the store, so a lookup by quality and a direct call share
// the same cache.
unsigned long LEditModeBitrateValueSetting::GetBitrateByVideoQuality(VideoQuality quality) {
    switch (quality) {
    case EXTRA_HIGH_QUALITY:
        return GetExtraHighQualityBitrate();
    case HIGH_QUALITY:
        return GetHighQualityBitrate();
    case NORMAL_QUALITY:
        return GetNormalQualityBitrate();
    case LONG_TIME_QUALITY:
        return GetLongTimeQualityBitrate();
    }
    // Reached only by a value outside the four cases. As the switch has no default label, a
    // compiler can warn when an enumerator is added without a case.
    return 0;
}

} // namespace Velmora
