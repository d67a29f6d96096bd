// LDvdPreviewSetting: the menu-loop reduction of previews.
#include "Utility/LDvdPreviewSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

Detail::NumberCache m_reductionMilliSecOfMenuLoopForPreviewing{LDvdPreviewSetting::UNINITIALIZED_VALUE};

} // namespace

// The value comes from the machine's settings, not the user's, and a missing one gives 0, so no
// reduction applies unless one is configured.
unsigned long LDvdPreviewSetting::GetReductionMilliSecoOfMenuLoopForPreviewing() {
    return Detail::ReadOnce(
        m_reductionMilliSecOfMenuLoopForPreviewing, 0,
        Detail::MachineNumber(u"AuthoringEngine", u"ReductionTimeOfMenuLoopForPreviewing"));
}

} // namespace Velmora
