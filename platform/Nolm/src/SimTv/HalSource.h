// The simulated tuner source filter of SimTv ("Hal Source Filter"), served by the plug-in module.
#pragma once

#include "SimTv/SimTvScenario.h"

#include "COM/ComBase.h"

namespace Velmora::SimTv {

// The tuner of SimTv's opened device object `device`; none for another object.
const Tuner* TunerOfDevice(IUnknown* device);

// The class factory of the tuner source filter.
HRESULT GetHalSourceFactory(REFIID iid, void** object);

} // namespace Velmora::SimTv
