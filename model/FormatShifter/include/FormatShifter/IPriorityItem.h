// IPriorityItem: anything that can stand in a priority queue (converters, conversion tasks).
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <cstdint>

namespace Velmora {

// Higher priorities come first. Implementations decide their own thread safety.
class FORMATSHIFTER_API IPriorityItem {
public:
    virtual ~IPriorityItem() = default;
    virtual int32_t GetPriority() const = 0;
    virtual void SetPriority(int32_t priority) = 0;
};

} // namespace Velmora
