// LConvertTimeEstimateUtility: time estimates scaled to this machine's processor.
#include "Utility/LConvertTimeEstimateUtility.h"

#include "CalculatorRules.h"
#include "SettingsStore.h"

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

} // namespace Velmora
