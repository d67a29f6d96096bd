// LConvertTimeEstimateUtility: time estimates scaled to this machine's processor.
#include "Utility/LConvertTimeEstimateUtility.h"

#include "CalculatorRules.h"
#include "SettingsStore.h"

// The structure is used through its abstract interface only: no DiscLayout symbol is linked.
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"

namespace Velmora {

void LConvertTimeEstimateUtility::CompensateTime(unsigned int& seconds) {
    LProcessorInformation processor;
    unsigned long clock = 2400;
    unsigned long ratio = 1500;
    Detail::LoadMachineValue(u"General", u"EstimateTimeCPUClock", clock);
    Detail::LoadMachineValue(u"General", u"EstimateTimeHTRatio", ratio);
    seconds = Detail::CompensateSeconds(seconds, static_cast<uint32_t>(processor.GetProcessorSpeed()),
                                        LProcessorInformation::GetCpuCount(), processor.GetProcessorFamily(),
                                        clock, ratio);
}

unsigned int LConvertTimeEstimateUtility::GetEstimatedBuildingSlideShowTime(const ILDvdStructManager& manager) {
    constexpr unsigned int kSecondsPerStill = 19;
    // The structure's interface has no const questions; counting changes nothing.
    ILDvdStructManager& structure = const_cast<ILDvdStructManager&>(manager);
    unsigned int stills = 0;
    for (unsigned index = 0; index < structure.GetStillListCount(); ++index) {
        stills += structure.GetStillList(index)->GetStillCount();
    }
    return kSecondsPerStill * stills;
}

} // namespace Velmora
