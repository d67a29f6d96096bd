// ProcessorSlots: the process's budget of processor slots. The segmented renders' encoder threads
// take their slots from it, and so does any other thread that keeps a processor busy with media work
// (the conversion queue's workers), so that all of them together never outnumber the processors.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <functional>

namespace Velmora {

// The slots of the budget: the processors of the process's affinity mask, or what the installed
// processor-count source answers while there is one.
MEDIAENGINE_API int ProcessorSlotCount();
// The slots taken now by every holder in the process.
MEDIAENGINE_API int ProcessorSlotsInUse();

// Where the budget's size comes from in place of the affinity mask, for instance a fixed count that
// keeps a run's segments and encoder threads the same on any machine; renders take it as their
// processor count too. An answer below 1 counts as the machine's. Called from any thread.
class MEDIAENGINE_API ProcessorCountSource {
public:
    virtual ~ProcessorCountSource();
    virtual int ProcessorCount() = 0;
};

// Installs `source` (not owned, outliving its installation) for the whole process; nullptr returns to
// the affinity mask.
MEDIAENGINE_API void SetProcessorCountSource(ProcessorCountSource* source);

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
