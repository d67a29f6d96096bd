// ILAsVRManager: the door into the DVD-VR bridge: the engine's start and stop, the drives and the
// working objects of one disc.
#pragma once

#include "AsRecBridge/ILAsVRBurnController.h"
#include "AsRecBridge/ILAsVRMediaInfoForAppend.h"
#include "AsRecBridge/ILAsVRMetaDataController.h"
#include "AsRecBridge/LAsVRError.h"

#include <cstdint>

// One manager and what it hands out are used from one thread at a time. The manager owns the
// controllers it hands out: each request replaces the previous object of its kind, and a new drive
// list (UpdateDevice, Uninitialize) ends all three. Without a selected drive the requests answer
// null objects, never a null pointer. Ended through Release.
class ASRECBRIDGE_API ILAsVRManager {
public:
    virtual bool Initialize() = 0;
    virtual bool Uninitialize() = 0;
    virtual bool Release() = 0;
    virtual bool UpdateDevice() = 0;
    virtual unsigned GetDeviceCount() = 0;
    virtual bool SelectDevice(int32_t index) = 0;
    virtual LAsVRError ChangeDevice(int32_t index) = 0;
    virtual ILAsVRBurnController* GetBurnController() = 0;
    virtual ILAsVRMediaInfoForAppend* GetMediaInfoForAppend() = 0;
    virtual ILAsVRMetaDataController* GetMetaDataController() = 0;
    virtual LAsVRError DeleteProgram(uint8_t program) = 0;

protected:
    virtual ~ILAsVRManager();
};

// A new manager: no drive selected, no drives listed, no controllers, no project. Null when the
// memory cannot be had.
ASRECBRIDGE_API ILAsVRManager* CreateAsVRManager();
