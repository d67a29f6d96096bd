// DashVR: what the device functions ask of the DVD-VR recorders.
#pragma once

#include "Engine.h"

namespace Velmora::AsEngine {

// The state query of AS_Device_GetState that DVD-VR recording asks.
constexpr uint32_t kDashVRStateQuery = 10;

// The DVD-VR drive state of a device (4 ready, 2 busy building).
int32_t DashVRDriveState(const Engine& engine, const DeviceRuntime& device);

} // namespace Velmora::AsEngine
