// A fixed processor count in place of the machine's, for the processor-slot budget and the renders.
#pragma once

#include "MediaEngine/ProcessorSlots.h"

namespace Velmora {

// From now on the budget holds `count` slots and renders count `count` processors, for the whole
// process; 0 gives the machine's count back.
void SetProcessorSlotCountForTesting(int count);

} // namespace Velmora
