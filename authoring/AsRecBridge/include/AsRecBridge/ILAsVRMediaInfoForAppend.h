// ILAsVRMediaInfoForAppend: what a DVD-VR disc holds before more programs are added.
#pragma once

#include "AsRecBridge/LAsVRError.h"

#include <cstdint>

class ASRECBRIDGE_API ILAsVRMediaInfoForAppend {
public:
    virtual int GetProgramCount() = 0;
    virtual LAsVRError GetDiskFreeSpace(uint64_t& bytes) = 0;
    virtual bool IsNull() = 0;
    virtual ~ILAsVRMediaInfoForAppend();
};
