// ILOrbelTunerSetting: one stream format a live server can deliver for a tuner.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include <cstdint>

namespace Velmora {

class ILResolution;

// Owned by the tuner that answers it; never deleted through this interface.
class HOMENETSOURCE_API ILOrbelTunerSetting {
public:
    ILOrbelTunerSetting();
    ILOrbelTunerSetting(const ILOrbelTunerSetting&);
    ILOrbelTunerSetting& operator=(const ILOrbelTunerSetting&);

    // The server's resource index of the format.
    virtual int32_t GetIndex() = 0;
    // 0 for MPEG-2 video, -1 otherwise.
    virtual int32_t GetCodec() = 0;
    // 0 for 29.97 frames per second, 1 for 25, -1 otherwise.
    virtual int32_t GetFrameRate() = 0;
    // Bits per second; 0 when the server gave none, or one that 32 bits cannot hold.
    virtual uint32_t GetBitRate() = 0;
    virtual ILResolution* GetResolution() = 0;

protected:
    ~ILOrbelTunerSetting();
};

} // namespace Velmora
