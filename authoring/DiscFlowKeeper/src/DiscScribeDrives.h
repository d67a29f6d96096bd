// The drive operations of the DVD writer manager, through which the drive controller asks the
// authoring engine about the drives while the engine holds them. The controller manager owns the one
// it was given; a product without a DVD writer manager has none, and the drive controller then answers
// as if the engine knew no drive.
#pragma once

#include <cstdint>

namespace Velmora {

class LDriveInformationList;

class DiscScribeDrives {
public:
    virtual ~DiscScribeDrives() = default;
    // Ejects the medium of the writing drive.
    virtual void Eject() = 0;
    // Reads the engine's device list again; false when it could not.
    virtual bool RefreshDevices() = 0;
    // KB/s; 1385 when not known.
    virtual uint32_t GetMaxWriteSpeed() = 0;
    // Waits until the engine calls that are running have finished.
    virtual void WaitThreadGuardFunctionsFinished() = 0;
    // Appends copies of the engine's drives.
    virtual void GetDriveInformationList(LDriveInformationList& list) = 0;
};

} // namespace Velmora
