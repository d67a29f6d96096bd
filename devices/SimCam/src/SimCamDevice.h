// A bound simulated camcorder: the capture library's device interfaces over one tape unit, its
// receive and its events, with every call written to the scenario's call log.
#pragma once

#include "SimCamScenario.h"

#include "COM/Unknown.h"

namespace Velmora::SimCam {

// A new device of `scenario` queried for `iid`. The caller holds the process's device binding; the
// device gives it back when it goes (the binding is given back here when the device cannot be made).
HRESULT CreateSimCamDevice(const SimCamScenario& scenario, REFIID iid, void** object);

} // namespace Velmora::SimCam
