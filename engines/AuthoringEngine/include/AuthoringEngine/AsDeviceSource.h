// AsDeviceSource: where the authoring engine's devices come from in place of the burning SDK's drives.
#pragma once

#include "AuthoringEngine/AsEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

// One device as the AS_Device_ functions describe it, with its disc. A device whose disc is a folder
// (`volumeFolder`) is written by the engine itself: a build onto it writes the disc's files into the
// folder, an erase empties it, and a DVD-VR volume lives in it.
struct DeviceInfo {
    std::u16string name;
    std::u16string vendor;
    std::u16string product;
    std::u16string version;
    std::u16string volumeFolder; // the disc's folder; it must exist
    int32_t type = 1;            // 1..3; 3 a DVD writer, 1 a reader
    int32_t mediaState = 6;      // engine codes: 2 blank, 3 appendable, 5 complete, 6 no media
    int32_t state = 1;           // what AS_Device_GetState answers while no build runs (a build: 2)
    int32_t recorderState = 4;   // the DVD-VR drive state (AS_Device_GetState query 10): 4 ready
    int32_t mediaType = 13;      // 1..13; 13 none
    AS_DeviceCaps caps{};
    AS_MediaAttrs attrs{};
    uint64_t capacityBytes = 0;
    std::vector<uint32_t> speeds;
};

// A source of devices whose discs are folders, standing for drives the machine does not have.
class AUTHORINGENGINE_API IDeviceSource {
public:
    virtual ~IDeviceSource();
    // The devices, in the engine's device order.
    virtual std::vector<DeviceInfo> Devices() = 0;
};

// Makes the devices of `source` (not kept: read at once) the engine's devices in place of the burning
// SDK's drive table: the selections and the open DVD-VR volumes end, and the engine keeps each
// device's state (its disc after builds, erases and ejects) itself from then on. nullptr gives the
// drive table back. Ignored while a build onto one of the engine's devices runs. Any thread.
AUTHORINGENGINE_API void SetDeviceSource(IDeviceSource* source);

} // namespace Velmora::AsEngine
