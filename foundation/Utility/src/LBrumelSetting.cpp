// LBrumelSetting: the TV and media application.
#include "Utility/LBrumelSetting.h"

#include "CoreKit/LRegistryLoader.h"

#include <atomic>

namespace Velmora {
namespace {

constexpr const char16_t* PLATFORM_KEY = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";

std::atomic<int> m_isInstalled{LBrumelSetting::THREE_STATE_NOT_READ};
std::atomic<int> m_isEnabledLive{LBrumelSetting::THREE_STATE_NOT_READ};

template <class Read> bool ReadOnce(std::atomic<int>& cache, Read read) {
    int state = cache.load(std::memory_order_acquire);
    if (state == LBrumelSetting::THREE_STATE_NOT_READ) {
        int expected = LBrumelSetting::THREE_STATE_NOT_READ;
        cache.compare_exchange_strong(expected, read() ? LBrumelSetting::THREE_STATE_YES
                                                       : LBrumelSetting::THREE_STATE_NO);
        state = cache.load();
    }
    return state == LBrumelSetting::THREE_STATE_YES;
}

} // namespace

bool LBrumelSetting::IsInstalled() {
    return ReadOnce(m_isInstalled, [] {
        LString path;
        return LRegistryLoader(LString(u"Software\\Kovo Corporation\\Wyra Entertainment\\1.0"))
            .Load(LString(u"ApplicationPath"), path);
    });
}

bool LBrumelSetting::IsEnabledLive() {
    return ReadOnce(m_isEnabledLive, [] {
        LString path;
        if (!LRegistryLoader(LString(PLATFORM_KEY)).Load(LString(u"InstalledPath"), path)) {
            return false;
        }
        LString deviceKey(PLATFORM_KEY);
        deviceKey.Append(u"\\Nolm\\NolmTvDevice");
        unsigned long state = 0;
        return LRegistryLoader(deviceKey).Load(LString(u"ChannelDataState"), state) && state == 1;
    });
}

} // namespace Velmora
