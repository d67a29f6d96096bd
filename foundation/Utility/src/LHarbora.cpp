// LHarbora: the TV recorder's presence, version and tuner area.
#include "Utility/LHarbora.h"

#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LStringArray.h"

#include <atomic>

namespace Velmora {
namespace {

// Holds the enumerator as an int. AREA_STATUS_NOT_READ means that the registry has not been asked
// yet.
std::atomic<int> m_areaStatus{LHarbora::AREA_STATUS_NOT_READ};

LHarbora::AreaStatus ReadAreaStatus() {
    unsigned long areaSet = 0;
    if (LRegistryLoader(LString(u"SOFTWARE\\Kovo Corporation\\Harbora\\TVSetup"))
            .Load(LString(u"AreaSet"), areaSet)) {
        // Once AreaSet can be loaded it decides alone: a stored 0 gives AREA_STATUS_NOT_INSTALLED
        // without a look at the second key.
        return areaSet != 0 ? LHarbora::AREA_STATUS_SETTLED : LHarbora::AREA_STATUS_NOT_INSTALLED;
    }
    LRegistryLoader areaKey(LString(u"SOFTWARE\\Kovo Corporation\\Dorrin\\SAreaSet"));
    LString area;
    if (areaKey.Load(LString(u"Area"), area)) {
        return LHarbora::AREA_STATUS_SETTLED;
    }
    unsigned long band = 0;
    // Here the presence of the value is enough; the number in band is not looked at.
    return areaKey.Load(LString(u"FixedChBand"), band) ? LHarbora::AREA_STATUS_SETTLED
                                                       : LHarbora::AREA_STATUS_NOT_INSTALLED;
}

} // namespace

LString LHarbora::GetVersion() {
    LStringArray versions;
    LRegistryLoader(LString(u"SOFTWARE\\Kovo Corporation\\Harbora")).EnumKeyNames(versions);
    // Takes the first subkey name in the order of enumeration, with no comparison between several;
    // without subkeys the result is an empty string.
    return versions.GetCount() == 0 ? LString() : versions.GetString(0);
}

LHarbora::AreaStatus LHarbora::loadAreaRegistry() {
    // After the first read the status stays fixed for the life of the process, so later registry
    // changes go unnoticed.
    int status = m_areaStatus.load(std::memory_order_acquire);
    if (status != AREA_STATUS_NOT_READ) {
        return static_cast<AreaStatus>(status);
    }
    int expected = AREA_STATUS_NOT_READ;
    int read = ReadAreaStatus();
    // Two threads may both read the registry, but only the first exchange succeeds. The status is
    // then loaded again, so the slower thread returns the stored result and not its own.
    m_areaStatus.compare_exchange_strong(expected, read);
    return static_cast<AreaStatus>(m_areaStatus.load());
}

bool LHarbora::IsInstalled() {
    return loadAreaRegistry() != AREA_STATUS_NOT_INSTALLED;
}

bool LHarbora::IsSettledArea() {
    return loadAreaRegistry() == AREA_STATUS_SETTLED;
}

} // namespace Velmora
