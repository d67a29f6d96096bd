// LHdvSourceTranscodeSetting: HDV transcoding before or after editing.
#include "Utility/LHdvSourceTranscodeSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"HDDisc";
constexpr const char16_t* PRE_TRANSCODE = u"HDPreTranscode";

Detail::NumberCache m_isPreTranscodeSetting{Detail::CACHE_UNREAD};

} // namespace

// Any number other than HD_PRE_TRANSCODE gives false.
bool LHdvSourceTranscodeSetting::IsPreTranscodeSetting() {
    return Detail::ReadUntilFound(m_isPreTranscodeSetting, Detail::CACHE_UNREAD,
                                  Detail::UserNumber(SECTION, PRE_TRANSCODE)) == HD_PRE_TRANSCODE;
}

// Both setters use one value name and one cache, so setting pre-transcoding replaces
// post-transcoding and the other way round. The cache is passed along with the value for the sake
// of later queries.
void LHdvSourceTranscodeSetting::SetPreTrancodeSetting() {
    Detail::SaveAndCache(m_isPreTranscodeSetting, SECTION, PRE_TRANSCODE, HD_PRE_TRANSCODE);
}

void LHdvSourceTranscodeSetting::SetPostTranscodeSetting() {
    Detail::SaveAndCache(m_isPreTranscodeSetting, SECTION, PRE_TRANSCODE, HD_POST_TRANSCODE);
}

} // namespace Velmora
