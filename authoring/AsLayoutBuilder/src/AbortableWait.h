// AbortableWait: how a stage waits for its worker's end without hanging once the run is aborted.
#pragma once

#include "CoreKit/LSignalEvent.h"

namespace Velmora {

// Waits until `done` is set (true) or `abort` is set first (false). Neither event is changed.
bool WaitUnlessAborted(LSignalEvent& done, LSignalEvent& abort);

} // namespace Velmora
