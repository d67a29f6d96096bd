// ILAsVRMetaDataController: the disc's and its programs' names, times, pictures and entry points.
#pragma once

#include "AsRecBridge/LAsVRError.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <cstdint>

// An abstract interface that reads and changes the descriptive data of a disc and of single
// programs, the latter picked by number. Getters put their value into a reference argument and
// return the outcome separately as an LAsVRError, so a caller checks the error before it uses the
// value.
class ASRECBRIDGE_API ILAsVRMetaDataController {
public:
    virtual LAsVRError SetDiscName(const Velmora::LString& primary, const Velmora::LString& text) = 0;
    virtual LAsVRError SetProgramName(int program, const Velmora::LString& primary, const Velmora::LString& text) = 0;
    virtual LAsVRError SetCharSet(int charset) = 0;
    virtual LAsVRError GetDiscName(Velmora::LString& name) = 0;
    virtual LAsVRError GetProgramName(int program, Velmora::LString& name) = 0;
    virtual LAsVRError SetProgramPictureFrame(int program, int64_t frame) = 0;
    virtual LAsVRError AddEntryPoint(int program, int64_t frame) = 0;
    virtual LAsVRError GetProgramStationName(int program, Velmora::LString& name) = 0;
    virtual LAsVRError SetProgramStationName(int program, const Velmora::LString& name) = 0;
    virtual LAsVRError SetProgramTime(int program, const Velmora::LDateTime& time) = 0;
    virtual LAsVRError GetProgramTime(int program, Velmora::LDateTime& time) = 0;
    virtual LAsVRError GetProgramDuration(int program, int64_t& duration) = 0;
    virtual LAsVRError SetDiscPictureFrame(int64_t frame) = 0;
    virtual LAsVRError SetVolumeName(const Velmora::LString& name) = 0;
    virtual bool IsNull() = 0;
    virtual ~ILAsVRMetaDataController();
};
