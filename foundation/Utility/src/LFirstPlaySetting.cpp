// LFirstPlaySetting: where playback of a written disc starts.
#include "Utility/LFirstPlaySetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"DvdAttributes";
constexpr const char16_t* TOP_MENU_START = u"TopMenuStart";

// Starts at the marker that is also passed to ReadUntilFound, so the two uses must name the same
// constant.
Detail::NumberCache m_latestFirstPlaySetting{Detail::CACHE_UNREAD};

} // namespace

bool LFirstPlaySetting::IsFirstPlayTopMenu() {
    uint32_t start = Detail::ReadUntilFound(m_latestFirstPlaySetting, Detail::CACHE_UNREAD,
                                            Detail::UserNumber(SECTION, TOP_MENU_START));
    // Only an exact match counts as the top menu; any other number gives false.
    return start == START_FROM_TOP_MENU;
}

void LFirstPlaySetting::SetFirstPlayToTopMenu() {
    Detail::SaveAndCache(m_latestFirstPlaySetting, SECTION, TOP_MENU_START, START_FROM_TOP_MENU);
}

void LFirstPlaySetting::SetFirstPlayPriorityToContentsPlay() {
    Detail::SaveAndCache(m_latestFirstPlaySetting, SECTION, TOP_MENU_START, START_FROM_MOVIE_CONTENTS);
}

// Writes the cache alone and leaves the stored setting as it was, so the choice lasts no longer
// than this process.
void LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(bool topMenu) {
    m_latestFirstPlaySetting.store(topMenu ? START_FROM_TOP_MENU : START_FROM_MOVIE_CONTENTS);
}

} // namespace Velmora
