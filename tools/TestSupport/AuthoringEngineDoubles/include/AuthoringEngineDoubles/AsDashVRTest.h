// AsDashVRTest: the DVD-VR recorders of a test: simulated drives with a drive state, a disc and a
// volume folder each, and faults at a chosen call.
#pragma once

#include "AuthoringEngine/AsDashVR.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngineTest {

// A program already on the disc: its stream bytes and its cells' durations in 90 kHz ticks.
struct DashVRProgram {
    std::string bytes;
    std::vector<int64_t> cellTicks{90000};
};

// A DVD-VR recorder. `device.volumeFolder` must exist; the volume lives there. When `programs` is
// not empty or `formatted` is set, a volume of `tvSystem` (1 NTSC, 2 PAL) with those programs is
// written into the folder, replacing any; otherwise the folder keeps what it holds.
struct DashVRDevice {
    DashVRDevice() { device.mediaState = 3; }
    SimulatedDevice device;
    int32_t driveState = 4; // AS_Device_GetState(device, 10, ...): 4 ready
    bool formatted = false;
    int32_t tvSystem = 1;
    std::vector<DashVRProgram> programs;
};

// Replaces the device table (as SetDevices) with these recorders. A device's media state 3 is the
// usable disc (the default here), 6 none.
void SetDashVRDevices(std::vector<DashVRDevice> devices);

// The `nth` call (1 the next) of DVD-VR function `function` from now on answers `code`, once,
// without doing anything; calls before it run normally.
void InjectDashVRErrorAt(const char* function, AS_Error code, int nth);
void ClearDashVRInjections();

// The stream file of the program numbered `serial` in a volume folder.
std::u16string DashVRProgramFile(const std::u16string& folder, uint32_t serial);

} // namespace Velmora::AsEngineTest
