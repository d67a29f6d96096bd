// LAsDDP: the disc description of a project (copy protection, layers, region, sides).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"

class LAsMovie;

// Holds the engine's disc-description record. Codes are logged. One thread at a time.
class ASBRIDGE_API LAsDDP : public LAsBase {
public:
    // 1 to 3 pass; any other value goes as 0.
    enum APS : int { APS_OFF = 0, APS_1 = 1, APS_2 = 2, APS_3 = 3 };
    // 2 and 3 pass; any other value (1 included) goes as 0.
    enum CGMS : int { CGMS_OFF = 0, CGMS_1 = 1, CGMS_2 = 2, CGMS_3 = 3 };
    // 1 goes as true, anything else false.
    enum DiscLayer1Dir : int { LAYER1_DIR_0 = 0, LAYER1_DIR_1 = 1 };
    // 2 goes as 2, anything else 1.
    enum DiscLayerCount : int { LAYER_COUNT_1 = 1, LAYER_COUNT_2 = 2 };
    enum DiscSideCount : int { SIDE_COUNT_1 = 1, SIDE_COUNT_2 = 2 };
    // 1 goes as 1, anything else 2.
    enum DiscSide : int { SIDE_1 = 1, SIDE_2 = 2 };
    // Only the low 8 bits reach the engine.
    using DiscRegion = unsigned long;

    LAsError SetAPS(const LAsMovie& movie, APS aps);
    LAsError SetCGMS(const LAsMovie& movie, CGMS cgms);
    LAsError SetCSS(const LAsMovie& movie, bool css);
    LAsError SetDiscEncryption(bool on);
    LAsError SetDiscLayerCount(DiscLayerCount count);
    LAsError SetDiscLayer1Dir(DiscLayer1Dir direction);
    LAsError SetDiscLayerBreak(const LAsMovie& movie, double time);
    LAsError SetDiscRegion(DiscRegion region);
    LAsError SetDiscSide(DiscSide side);
    LAsError SetDiscSideCount(DiscSideCount count);
};
