// DashVR: what the device functions ask of the DVD-VR recorders.
#pragma once

#include "Engine.h"

namespace Velmora::AsEngine {

// The state query of AS_Device_GetState that DVD-VR recording asks.
constexpr uint32_t kDashVRStateQuery = 10;

// The DVD-VR drive state of a device (its recorder state, 2 while a build onto it runs).
int32_t DashVRDriveState(const DeviceRuntime& device);

// Forgets every open DVD-VR volume (the engine's devices were replaced). Under the engine's lock.
void ForgetDashVRVolumes();

} // namespace Velmora::AsEngine
