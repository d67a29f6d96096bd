// The top page's view of the camcorder over the camcorder sub-facade's operations: its kind (0 none,
// 1 a camcorder whose tape the program drives, 2 one captured without transport control), its mode
// (2 a tape that can be played, 1 no cassette), its transport state and its capture condition (1
// when it offers none of the capture formats the starts set, else 0).
#pragma once

#include <cstdint>

namespace Velmora {

class ILCamcorderIntake;

struct TopPageCamcorder {
    static int32_t Kind(ILCamcorderIntake& camcorder);
    static int32_t Mode(ILCamcorderIntake& camcorder);
    static int32_t TransportState(ILCamcorderIntake& camcorder);
    static int32_t CaptureCondition(ILCamcorderIntake& camcorder);
};

} // namespace Velmora
