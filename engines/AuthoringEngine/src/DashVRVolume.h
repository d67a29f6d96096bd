// DashVRVolume: a DVD-VR volume of the simulated recorder and its description file in the volume
// folder.
#pragma once

#include "AuthoringEngine/AsDashVR.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

struct DashVRCell {
    int64_t ticks = 0; // 90 kHz
    AS_DashVRDate date{};
};

struct DashVRProgramState {
    uint32_t serial = 0; // names the stream file
    uint64_t bytes = 0;
    AS_DashVRText text{};
    std::string textData; // the station item as given
    std::vector<DashVRCell> cells;
    AS_DashVRTime picture{};
    std::vector<AS_DashVRTime> entryPoints;
};

struct DashVRVolume {
    int32_t tv = 1;
    int32_t charset = 0;
    AS_DashVRText discName{};
    AS_DashVRTime discPicture{};
    std::u16string volumeName;
    uint32_t nextSerial = 1;
    std::vector<DashVRProgramState> programs;

    uint64_t UsedBytes() const;
};

// Writes the description into `folder` (replaced atomically); false when it cannot be written.
bool SaveDashVRVolume(const std::u16string& folder, const DashVRVolume& volume);
// Reads the description of `folder`; false when there is none or it cannot be read.
bool LoadDashVRVolume(const std::u16string& folder, DashVRVolume& volume);
// Removes the description and every stream file of `folder`.
void EraseDashVRVolume(const std::u16string& folder);

std::u16string DashVRVolumePath(const std::u16string& folder);
std::u16string DashVRStreamPath(const std::u16string& folder, uint32_t serial);

} // namespace Velmora::AsEngine
