// LDvdBuringSetting: quick further copies and DVD-R dual-layer media.
#include "Utility/LDvdBuringSetting.h"

#include "SettingsStore.h"

#include "CoreKit/Log.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* BURNING_QUICKLY = u"BurningOneMoreDiskQuickly";

// Unread, or 0 / 1 (the flag m_isBurningOneMoreDiskQuickly once m_isInitialized).
Detail::NumberCache m_isBurningOneMoreDiskQuickly{Detail::CACHE_UNREAD};

} // namespace

// Turns the stored number into a flag: missing or 0 is false, and any other number, such as 5, is
// true. The answer is taken from what FillIfUnread returns and not from the value just loaded, so
// a setting cached by another thread in the meantime is respected.
bool LDvdBuringSetting::retrieveValueFromRegistry() {
    unsigned long value = 0;
    bool quickly = Detail::LoadUserValue(SECTION, BURNING_QUICKLY, value) && value != 0;
    return Detail::FillIfUnread(m_isBurningOneMoreDiskQuickly, Detail::CACHE_UNREAD, quickly ? 1 : 0) == 1;
}

bool LDvdBuringSetting::IsBurningOneMoreDiskQuickly() {
    // The acquire load pairs with the release store in the build-host setter. The registry is read
    // only while the cache is still unread.
    uint32_t cached = m_isBurningOneMoreDiskQuickly.load(std::memory_order_acquire);
    bool quickly = cached == Detail::CACHE_UNREAD ? retrieveValueFromRegistry() : cached == 1;
    if (quickly) {
        LFILE_LOG(
            u"LDvdBuringSetting::IsBurningOneMoreDiskQuickly() m_isBurningOneMoreDiskQuickly == TRUE\n");
    } else {
        LFILE_LOG(
            u"LDvdBuringSetting::IsBurningOneMoreDiskQuickly() m_isBurningOneMoreDiskQuickly == FALSE\n");
    }
    return quickly;
}

// The cache is touched only if it has already been read; otherwise it stays unread and the next
// query takes the saved value from the registry.
void LDvdBuringSetting::SetBurningOneMoreDiskQuickly(bool quickly) {
    Detail::UpdateIfRead(m_isBurningOneMoreDiskQuickly, quickly ? 1 : 0);
    Detail::SaveUserValue(SECTION, BURNING_QUICKLY, quickly ? 1UL : 0UL);
}

void LDvdBuringSetting::SetBurningOneMoreDiskQuicklyForBuildHost(bool quickly) {
    LFILE_LOG(u"CALL LDvdBuringSetting::SetBurningOneMoreDiskQuicklyForBuildHost()\n");
    // Only the cache is set and nothing is saved, so the choice ends with the process. It also
    // counts as read from now on, so later queries no longer consult the registry.
    m_isBurningOneMoreDiskQuickly.store(quickly ? 1 : 0, std::memory_order_release);
}

// The stored flag is a ban, so the answer is its inverse: missing or 0 allows the media, any other
// number forbids them. It is read on each call, without a cache.
bool LDvdBuringSetting::CanUseDvdMinusRDualLayerMedia() {
    unsigned long value = 0;
    return !(Detail::LoadUserValue(SECTION, u"NonUsableDvdMRDL", value) && value != 0);
}

void LDvdBuringSetting::PermitToUseDvdMinusRDualLayerMedia(bool /*permit*/) {}

} // namespace Velmora
