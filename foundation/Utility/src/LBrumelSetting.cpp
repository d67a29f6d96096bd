// LBrumelSetting: the TV and media application.
#include "Utility/LBrumelSetting.h"

#include "CoreKit/LRegistryLoader.h"
#include "os/Registry.h"

#include <atomic>
#include <cstring>

namespace Velmora {
namespace {

// Answers two yes/no questions from the registry and remembers each answer for the life of the
// process. Each question has its own three-state atomic, and the registry is consulted only while
// that state is still unread. A change made to the registry after the first answer is therefore
// not noticed.
constexpr const char16_t* PLATFORM_KEY = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";

std::atomic<int> m_isInstalled{LBrumelSetting::THREE_STATE_NOT_READ};
std::atomic<int> m_isEnabledLive{LBrumelSetting::THREE_STATE_NOT_READ};

// Works without a lock: threads that arrive together may each run read(), so it must be harmless
// to repeat.
template <class Read> bool ReadOnce(std::atomic<int>& cache, Read read) {
    int state = cache.load(std::memory_order_acquire);
    if (state == LBrumelSetting::THREE_STATE_NOT_READ) {
        int expected = LBrumelSetting::THREE_STATE_NOT_READ;
        // Only the first result is stored; a later thread's exchange fails and leaves it in place.
        cache.compare_exchange_strong(expected, read() ? LBrumelSetting::THREE_STATE_YES
                                                       : LBrumelSetting::THREE_STATE_NO);
        // Loaded again so that a thread that lost the exchange returns the stored answer, not its
        // own.
        state = cache.load();
    }
    return state == LBrumelSetting::THREE_STATE_YES;
}

// The TV device plug-in writes its channel data state into the user hive; the machine hive's value
// counts when the user has none.
bool LoadChannelDataState(const LString& deviceKey, unsigned long& state) {
    Os::RegistryStore user(Os::RegistryHivePath(Os::RegistryHive::CurrentUser), Os::RegistryStore::Access::ReadOnly);
    Os::RegistryValue value;
    // A user value of another type or size counts as absent, which keeps the four-byte copy below
    // within its data.
    if (user.QueryValue(deviceKey.GetString(), u"ChannelDataState", value) == Os::RegistryStatus::Success &&
        value.kind == Os::REG_DWORD && value.data.size() == sizeof(uint32_t)) {
        uint32_t number = 0;
        std::memcpy(&number, value.data.data(), sizeof(number));
        state = number;
        return true;
    }
    return LRegistryLoader(deviceKey).Load(LString(u"ChannelDataState"), state);
}

} // namespace

bool LBrumelSetting::IsInstalled() {
    // Being able to load the value is the whole test; the path's text is not examined.
    return ReadOnce(m_isInstalled, [] {
        LString path;
        return LRegistryLoader(LString(u"Software\\Kovo Corporation\\Wyra Entertainment\\1.0"))
            .Load(LString(u"ApplicationPath"), path);
    });
}

bool LBrumelSetting::IsEnabledLive() {
    return ReadOnce(m_isEnabledLive, [] {
        LString path;
        // Without the platform's install path the answer is no, whatever the device's state says.
        if (!LRegistryLoader(LString(PLATFORM_KEY)).Load(LString(u"InstalledPath"), path)) {
            return false;
        }
        LString deviceKey(PLATFORM_KEY);
        deviceKey.Append(u"\\Nolm\\NolmTvDevice");
        unsigned long state = 0;
        // Exactly 1 means enabled; a missing state or any other number means no.
        return LoadChannelDataState(deviceKey, state) && state == 1;
    });
}

} // namespace Velmora
