// LMpegRepairSetting: MPEG repair on import.
#include "Utility/LMpegRepairSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// Two on/off options are kept in the user's settings as the numbers 1 and 0, each with its own
// cache that starts as unread. The getters go through IsOne and the setters through SaveAndCache,
// so both methods of an option must name the same cache and key to agree.
constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* FORCE_REPAIR = u"ForciblyRegulateMpegFiles";
constexpr const char16_t* REPAIR_MODE = u"MpegFileRegulationMode";

Detail::NumberCache m_latestForceRepairSetting{Detail::CACHE_UNREAD};
Detail::NumberCache m_latestRepairMode{Detail::CACHE_UNREAD};

bool IsOne(Detail::NumberCache& cache, const char16_t* name) {
    // Exactly 1 counts as on: a stored 2 gives false, just as 0 does.
    return Detail::ReadOnce(cache, 0, Detail::UserNumber(SECTION, name)) == 1;
}

} // namespace

bool LMpegRepairSetting::IsForceRepairSetting() {
    return IsOne(m_latestForceRepairSetting, FORCE_REPAIR);
}

void LMpegRepairSetting::SetForceRepairOption(bool force) {
    Detail::SaveAndCache(m_latestForceRepairSetting, SECTION, FORCE_REPAIR, force ? 1 : 0);
}

bool LMpegRepairSetting::IsStrongRepairMode() {
    return IsOne(m_latestRepairMode, REPAIR_MODE);
}

void LMpegRepairSetting::SetStrongRepairMode(bool strong) {
    Detail::SaveAndCache(m_latestRepairMode, SECTION, REPAIR_MODE, strong ? 1 : 0);
}

} // namespace Velmora
