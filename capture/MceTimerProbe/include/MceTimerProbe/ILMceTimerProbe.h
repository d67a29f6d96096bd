// The recording-schedule probe: may the TV tuner record for a number of minutes starting now, or does
// the media centre have a recording that runs now or starts during that time?
#pragma once

#include "MceTimerProbe/MceTimerProbeExport.h"

#include <cstdint>

namespace Velmora {

class ILMceTimerProbe {
public:
    // 0: the tuner is free; 1: a scheduled recording is running now; 3: one starts within `minutes`.
    // An unread schedule, or 0 minutes, gives 0.
    virtual int32_t CheckRecSchedule(int32_t minutes) = 0;
    // Deletes the probe.
    virtual void Release() = 0;

protected:
    virtual ~ILMceTimerProbe() = default;
};

// Reads the schedule file once, now; the probe answers from that snapshot. Null when the probe could
// not be built. The caller ends the probe with Release.
MCETIMERPROBE_API ILMceTimerProbe* CreareMceTimerProbe();

} // namespace Velmora
