// ILAsVRBurnController: records movies onto the DVD-VR disc of the selected drive.
#pragma once

#include "AsRecBridge/LAsVRBurnBuffer.h"
#include "AsRecBridge/LAsVRBurnPrepareParam.h"
#include "AsRecBridge/LAsVRError.h"

#include <cstdint>

class ASRECBRIDGE_API ILAsVRBurnController {
public:
    // system: 0 NTSC, 1 PAL; create a new volume or open the disc's.
    virtual LAsVRError InitializeVRProject(int system, bool create) = 0;
    virtual LAsVRError UninitializeVRProject() = 0;
    virtual LAsVRError Prepare(LAsVRBurnPrepareParam& parameters) = 0;
    virtual LAsVRError StartRecording() = 0;
    virtual LAsVRError Write(uint8_t* bytes, uint32_t length) = 0;
    virtual LAsVRError Write(LAsVRBurnBuffer& buffer) = 0;
    virtual LAsVRError StopRecording() = 0;
    virtual LAsVRError FinishRecording() = 0;
    virtual LAsVRError CloseDisc(int mode) = 0;
    virtual bool IsNull() = 0;
    virtual LAsVRError DeleteProgram(uint8_t program) = 0;
    // 0 NTSC, 1 PAL; left as it was for another engine value.
    virtual LAsVRError GetTVSystem(int& system) = 0;
    virtual ~ILAsVRBurnController();
};
