// LMmvCaptureTypeCalculator: whether the disks can take a capture of MMV material.
#pragma once

#include "Utility/LCaptureTypeCalculator.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

// As LCaptureTypeCalculator, with the MMV rules (the MPEG setting is not asked); answers
// CAPTURE_TYPE_ENOUGH or CAPTURE_TYPE_SHORTAGE.
class UTILITY_API LMmvCaptureTypeCalculator {
public:
    static CAPTURE_TYPE GetCaptureType(unsigned long ms, LHardDiskCapacityList& list);
};

} // namespace Velmora
