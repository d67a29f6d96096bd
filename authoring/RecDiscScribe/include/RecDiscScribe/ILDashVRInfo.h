// ILDashVRInfo: the burn workflow's information on the DVD-VR disc in the selected drive.
#pragma once

#include "RecDiscScribe/RecDiscScribeExport.h"

#include <cstdint>

namespace Velmora {
class LDvdProgramInfo;
class LDvdProgramInfoList;
} // namespace Velmora

// Implemented by the workflow; the DVD-VR deleter hands it the disc's information after a deletion
// (SetDiscInfo, on the deleter's thread).
class RECDISCSCRIBE_API ILDashVRInfo {
public:
    ILDashVRInfo() = default;
    ILDashVRInfo(const ILDashVRInfo&) = default;
    ILDashVRInfo& operator=(const ILDashVRInfo&) = default;

    // Programs that can still be added, -1 when the disc has none.
    virtual int GetRemainingPrograms() = 0;
    virtual bool GetProgramCounts(unsigned& count, unsigned& remaining) = 0;
    virtual bool GetFreeSpace(uint64_t& bytes) = 0;
    // The disc's video system: 0 not known, 1 NTSC, 2 PAL.
    virtual bool GetDiscAttribute(int& videoSystem) = 0;
    virtual bool GetProgramInfo(unsigned index, Velmora::LDvdProgramInfo& info) = 0;
    virtual int CheckDisc() = 0;
    // Stores the free space (two 32-bit halves, low first), the video system and a copy of `programs`.
    virtual void SetDiscInfo(uint32_t freeLow, uint32_t freeHigh, int videoSystem,
                             const Velmora::LDvdProgramInfoList* programs) = 0;
    virtual void ClearDiscInfo() = 0;
    virtual ~ILDashVRInfo();
};
