// LSuperChapterTimeIntervalSetting: the spacing of super chapters.
#include "Utility/LSuperChapterTimeIntervalSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// Reads and saves the chapter interval, in minutes, as a user setting. Both methods share one
// cache that starts at 0, so a saved value and a later read go through the same place.
constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* CHAPTER_INTERVAL = u"ChapterInterval";

Detail::NumberCache m_latestIntervalMinutes{0};

} // namespace

unsigned long LSuperChapterTimeIntervalSetting::GetValue() {
    return Detail::ReadNonZero(m_latestIntervalMinutes, 0, Detail::DefaultCaching::NotCached,
                               Detail::UserNumber(SECTION, CHAPTER_INTERVAL));
}

void LSuperChapterTimeIntervalSetting::SetValue(unsigned long minutes) {
    // The setting is 32 bits wide, so minutes is kept whole up to 4294967295.
    Detail::SaveAndCache(m_latestIntervalMinutes, SECTION, CHAPTER_INTERVAL, static_cast<uint32_t>(minutes));
}

} // namespace Velmora
