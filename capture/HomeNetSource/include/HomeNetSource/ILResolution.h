// ILResolution: the picture size of one stream format of a tuner.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include <cstdint>

namespace Velmora {

// Owned by the tuner setting that answers it; never deleted through this interface.
class HOMENETSOURCE_API ILResolution {
public:
    ILResolution();
    ILResolution(const ILResolution&);
    ILResolution& operator=(const ILResolution&);

    // 0 when the server gave none.
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;

protected:
    ~ILResolution();
};

} // namespace Velmora
