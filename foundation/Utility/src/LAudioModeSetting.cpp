// LAudioModeSetting: forced bilingual audio.
#include "Utility/LAudioModeSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// Keeps one on/off choice in a process-wide cache backed by the user's settings. The temporary
// setter changes just the cache, while the lasting one also saves.
constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* FORCE_BILINGUAL = u"ForceBilingual";

Detail::NumberCache m_value{Detail::CACHE_UNREAD};

} // namespace

bool LAudioModeSetting::IsForceBilingual() {
    return Detail::ReadOnce(m_value, 0, Detail::UserNumber(SECTION, FORCE_BILINGUAL)) != 0;
}

void LAudioModeSetting::SetForceBilingual(bool force) {
    // The cache changes first, so this process uses the new choice before it is saved.
    SetForceBilingualTemporary(force);
    Detail::SaveUserValue(SECTION, FORCE_BILINGUAL, force ? 1UL : 0UL);
}

void LAudioModeSetting::SetForceBilingualTemporary(bool force) {
    m_value.store(force ? 1 : 0);
}

} // namespace Velmora
