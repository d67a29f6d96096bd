// LConvertTimeEstimateUtility: conversion speed ratios and the scaling of time estimates to this machine.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class ILDvdStructManager;

class UTILITY_API LConvertTimeEstimateUtility {
public:
    static constexpr unsigned int RATIO_CONVERT_MPEG1MP2_TO_AC3_6CH = 50;
    static constexpr unsigned int RATIO_CONVERT_MPEG1MP2_TO_AC3 = 100;
    static constexpr unsigned int RATIO_CONVERT_MP2_TO_AC3_6CH = 3750;
    static constexpr unsigned int RATIO_CONVERT_MP2_TO_AC3 = 7500;
    static constexpr unsigned int RATIO_CONVERT_DVAVI_TO_AC3_6CH = 1200;
    static constexpr unsigned int RATIO_CONVERT_DVAVI_TO_AC3 = 1800;
    static constexpr unsigned int RATIO_CONVERT_MPEG2PS_TO_MPEG2ES_CBR = 1200;
    static constexpr unsigned int RATIO_CONVERT_MPEG2PS_TO_MPEG2ES_VBR = 300;
    static constexpr unsigned int RATIO_CONVERT_MPEG2TS_MMV_TO_MPEG2ES = 937;
    static constexpr unsigned int RATIO_CONVERT_MPEG2TS_HD2_TO_MPEG2ES = 259;
    static constexpr unsigned int RATIO_CONVERT_DVAVI_TO_MPEG2ES = 476;
    static constexpr unsigned int RATIO_CONVERT_MPEG1PS_TO_MPEG1ES = 4918;
    static constexpr unsigned int RATIO_CONVERT_MPEG2PS_TO_MPEG2ES = 4918;

    // Scales an estimate made on a machine of `EstimateTimeCPUClock` MHz (machine only, General;
    // default 2400) to this processor's speed, family and count (`EstimateTimeHTRatio`, default 1500,
    // per further processor). When the speed reads as 0 the time stays as it is.
    static void CompensateTime(unsigned int& seconds);

    // The seconds the authoring engine needs to build the slide shows of `manager`: 19 for every still
    // of every still list. Reads the structure only; the caller serialises it against edits.
    static unsigned int GetEstimatedBuildingSlideShowTime(const ILDvdStructManager& manager);
};

} // namespace Velmora
