// ILAsVRDevice: a drive of the DVD-VR bridge.
#pragma once

#include "AsRecBridge/LAsVRError.h"

// An abstract drive with no state of its own: results come back as an LAsVRError, a bool or a
// plain number, and the public virtual destructor lets a holder delete the drive through this
// type.
class ASRECBRIDGE_API ILAsVRDevice {
public:
    virtual LAsVRError Open() = 0;
    virtual LAsVRError Close() = 0;
    virtual unsigned char GetCapsFlag1() = 0;
    virtual unsigned char GetCapsFlag2() = 0;
    virtual unsigned char GetCapsFlag3() = 0;
    virtual unsigned char GetCapsFlag4() = 0;
    virtual unsigned char GetCapsFlag5() = 0;
    virtual int GetSupportedSpeedCount() = 0;
    virtual int GetSupportedSpeed(int index) = 0;
    virtual bool SetSpeed(int speed) = 0;
    virtual bool IsMediaReady() = 0;
    virtual bool IsNull() = 0;
    virtual ~ILAsVRDevice();
};
