// ProcessorSlots: the process's budget of processor slots. The segmented renders' encoder threads
// take their slots from it, and so does any other thread that keeps a processor busy with media work
// (the conversion queue's workers), so that all of them together never outnumber the processors.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <functional>

namespace Velmora {

// The slots of the budget: the processors of the process's affinity mask, or what a test set.
MEDIAENGINE_API int ProcessorSlotCount();
// The slots taken now by every holder in the process.
MEDIAENGINE_API int ProcessorSlotsInUse();
// Sets the budget (0 gives the machine's count back); renders also take it as their processor count.
MEDIAENGINE_API void SetProcessorSlotCountForTesting(int count);

// One slot, held by the thread that made the object for as long as the object lives; it must be
// destroyed on that thread. Made while no slot is free, it waits until one is, or until `stopped`
// (asked every 50 ms) says yes: it then holds none. A render started on a thread that holds a slot
// runs its encoders on that slot without waiting, and on any more slots free at its start.
class MEDIAENGINE_API ProcessorSlot {
public:
    explicit ProcessorSlot(const std::function<bool()>& stopped);
    ~ProcessorSlot();
    ProcessorSlot(const ProcessorSlot&) = delete;
    ProcessorSlot& operator=(const ProcessorSlot&) = delete;

    bool IsHeld() const { return m_held; }

private:
    bool m_held = false;
};

} // namespace Velmora
