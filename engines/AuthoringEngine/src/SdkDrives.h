// SdkDrives: the engine's devices over the burning SDK's drive table (its units, medium reports,
// exclusive access and image maker), and the build onto such a drive.
#pragma once

#include "Engine.h"
#include "IBuildBackend.h"

#include <cstdint>
#include <string>

namespace Velmora::AsEngine {

// The volume id of an image built with `volumeName`: ISO 9660 d-characters, at most 32 - small
// letters made capitals, any other character "_"; "DVD_VIDEO" for a name of none.
std::string ImageVolumeId(const std::u16string& volumeName);

// Reads the drive table into engine.devices (opening the SDK when the engine has no handle yet).
// Nothing changes while a build onto a device runs.
void RefreshDriveTable(Engine& engine);
// Gives the SDK handle back at AS_Quit, and ends the SDK when the engine opened it.
void CloseDriveTable(Engine& engine);

// Reads the drive's medium again into device.device (media state, type, attributes, capacity).
void ReadDriveMedium(Engine& engine, DeviceRuntime& device);
// 2 busy (a build runs or another owner holds the drive), 3 no medium, 4 ready.
int32_t DriveState(Engine& engine, DeviceRuntime& device);
// Erases the medium with the SDK and waits for the end. Engine code.
AS_Error EraseDrive(Engine& engine, DeviceRuntime& device);
// Opens the tray of an optical drive (CDROMEJECT); a pseudo-drive's disc is taken out of the books.
AS_Error EjectDrive(Engine& engine, DeviceRuntime& device);

// The drive's exclusive access, held under the engine's owner name for the length of a build onto it.
class DriveGrab {
public:
    DriveGrab(uint32_t handle, char letter);
    ~DriveGrab();
    DriveGrab(const DriveGrab&) = delete;
    DriveGrab& operator=(const DriveGrab&) = delete;
    // False when another owner holds the drive; `holder` is its name.
    bool Held() const { return held_; }
    const std::string& Holder() const { return holder_; }

private:
    uint32_t handle_;
    char letter_;
    bool held_ = false;
    std::string holder_;
};

// What a build onto a drive needs beyond the target, read under the engine's lock.
struct DriveBurn {
    uint32_t handle = 0;
    char letter = 0;
    bool eraseFirst = false;
};

// Builds `project` into a private folder with `backend`, makes the disc image of that folder with the
// SDK's image maker and writes it onto the drive, reporting "Validating media", the build's own
// texts, "Writing files" and "Flushing internal buffers". Runs without the engine's lock. Engine code.
AS_Error BurnOntoDrive(const DriveBurn& burn, IBuildBackend& backend, const ProjectModel& project,
                       const BuildTarget& target, IBuildProgress& progress);

} // namespace Velmora::AsEngine
