// DeviceSource: the engine's devices taken from an installed source, or given back to the drive table.
#include "AuthoringEngine/AsDeviceSource.h"

#include "DashVR.h"
#include "Engine.h"

#include <algorithm>

namespace Velmora::AsEngine {

IDeviceSource::~IDeviceSource() = default;

void SetDeviceSource(IDeviceSource* source) {
    Engine& engine = Engine::Get();
    std::lock_guard<std::recursive_mutex> lock(engine.mutex);
    if (std::any_of(engine.devices.begin(), engine.devices.end(),
                    [](const DeviceRuntime& d) { return d.building; })) {
        return; // a build writes to one of them right now
    }
    engine.devices.clear();
    engine.selections.clear();
    ForgetDashVRVolumes();
    engine.driveTable = source == nullptr;
    if (source == nullptr) {
        return; // the drive table is read again when the devices are next counted
    }
    for (DeviceInfo& device : source->Devices()) {
        DeviceRuntime runtime;
        runtime.device = std::move(device);
        engine.devices.push_back(std::move(runtime));
    }
}

} // namespace Velmora::AsEngine
