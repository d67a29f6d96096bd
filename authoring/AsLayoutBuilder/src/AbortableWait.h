// AbortableWait: how a stage waits for its worker's end without hanging once the run is aborted.
#pragma once

#include "CoreKit/LSignalEvent.h"

namespace Velmora {

// Waits until `done` is set (true) or `abort` is set (false). An abort wins over an end that came with
// it: a worker told to stop often reports its end at once, and that end belongs to a cancelled run.
// Neither event is changed.
bool WaitUnlessAborted(LSignalEvent& done, LSignalEvent& abort);

} // namespace Velmora
