// LCamcorderIntakeSetting: camcorder capture details.
#include "Utility/LCamcorderIntakeSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// Reads and saves the user's camcorder capture choices. Three of them go through process-wide
// caches that their setters also update, so a new value is seen at once in this process. The
// decode quality has no cache and goes to the stored settings on each call.
constexpr const char16_t* SECTION = u"CamcorderIntake";
constexpr const char16_t* REC_DATE_STOP = u"RecDateStop";
constexpr const char16_t* REPAIR_INTERVAL = u"ContinuingRepairFrameInterval";
constexpr const char16_t* REPAIR_COUNT = u"MaximumContinuingRepairFrameCount";
constexpr const char16_t* HDV_DECODE_QUALITY = u"HDVDecodeQuality";

// The two caches below start at 0, while this one needs CACHE_UNREAD because its getter uses
// ReadOnce and not ReadNonZero.
Detail::NumberCache m_latestRecDateStopSetting{Detail::CACHE_UNREAD};
Detail::NumberCache m_latestContinuingRepairFrameInterval{0};
Detail::NumberCache m_latestMaximumContinuingRepairFrameCount{0};

} // namespace

// Only RECDATE_STOP itself gives true; any other stored number reads as no stop, as does the
// default.
bool LCamcorderIntakeSetting::IsRecDateStop() {
    return Detail::ReadOnce(m_latestRecDateStopSetting, NOT_RECDATE_STOP,
                            Detail::UserNumber(SECTION, REC_DATE_STOP)) == RECDATE_STOP;
}

void LCamcorderIntakeSetting::SetRecDateStop(bool stop) {
    // Stores the same two constants that the getter compares with, so the two must change
    // together.
    Detail::SaveAndCache(m_latestRecDateStopSetting, SECTION, REC_DATE_STOP,
                         stop ? RECDATE_STOP : NOT_RECDATE_STOP);
}

unsigned long LCamcorderIntakeSetting::GetContinuingRepairFrameInterval() {
    // The default is 10000, and ReadNonZero keeps 0 from acting as a usual interval.
    return Detail::ReadNonZero(m_latestContinuingRepairFrameInterval, 10000, Detail::DefaultCaching::Cached,
                               Detail::UserNumber(SECTION, REPAIR_INTERVAL));
}

void LCamcorderIntakeSetting::SetContinuingRepairFrameInterval(unsigned long interval) {
    // Narrowed to 32 bits, so an interval must fit that range to be kept unchanged.
    Detail::SaveAndCache(m_latestContinuingRepairFrameInterval, SECTION, REPAIR_INTERVAL,
                         static_cast<uint32_t>(interval));
}

unsigned long LCamcorderIntakeSetting::GetMaximumContinuingRepairFrameCount() {
    return Detail::ReadNonZero(m_latestMaximumContinuingRepairFrameCount, 5, Detail::DefaultCaching::Cached,
                               Detail::UserNumber(SECTION, REPAIR_COUNT));
}

void LCamcorderIntakeSetting::SetMaximumContinuingRepairFrameCount(unsigned int count) {
    Detail::SaveAndCache(m_latestMaximumContinuingRepairFrameCount, SECTION, REPAIR_COUNT, count);
}

LCamcorderIntakeSetting::HdvDecodeQuality LCamcorderIntakeSetting::GetHdvDecodeQuality() {
    unsigned long value = 0;
    // A failed load and an unusable number are handled apart: the first gives
    // HDV_DECODE_QUALITY_1, the second HDV_DECODE_QUALITY_0.
    if (!Detail::LoadUserValue(SECTION, HDV_DECODE_QUALITY, value)) {
        return HDV_DECODE_QUALITY_1;
    }
    // The limit is checked before the cast, so a number above the last quality never becomes an
    // enum value. A quality added after HDV_DECODE_QUALITY_2 would need this limit raised.
    return value <= HDV_DECODE_QUALITY_2 ? static_cast<HdvDecodeQuality>(value) : HDV_DECODE_QUALITY_0;
}

void LCamcorderIntakeSetting::SetHdvDecodeQuality(HdvDecodeQuality quality) {
    Detail::SaveUserValue(SECTION, HDV_DECODE_QUALITY, static_cast<unsigned long>(quality));
}

} // namespace Velmora
