// The installed simulation: its drives as units, and the record of the calls it saw.
#pragma once

#include "BurningSdk/SimulatedDrives.h"
#include "Unit.h"

#include <functional>
#include <memory>
#include <vector>

namespace Velmora::BurningSdk::Detail {

bool SimulationInstalled();
std::vector<std::unique_ptr<Unit>> MakeSimulatedUnits();
uint32_t SimulatedInitResult();
uint32_t SimulatedHandleResult();
// Changes the record of calls under the simulation's lock (nothing when none is installed).
void RecordSimulatedCall(const std::function<void(SimulatedCalls&)>& change);

} // namespace Velmora::BurningSdk::Detail
