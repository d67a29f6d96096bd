// ILOrbelServer: a media server of the home network as the client knows it.
#pragma once

#include "HomeNetSource/ILOrbelObject.h"

namespace Velmora {

class HOMENETSOURCE_API ILOrbelServer : public virtual ILOrbelObject {
public:
    ILOrbelServer();
    ILOrbelServer(const ILOrbelServer&);
    ILOrbelServer& operator=(const ILOrbelServer&);

    // 2 when the server gave no information about itself; else 1 when its state was 0 (ready), 0 otherwise.
    virtual int32_t GetInfoState() = 0;
    // True for the live server on this machine, whose external inputs are tuners.
    virtual bool IsLiveServer() = 0;
    // Always false.
    virtual bool IsAuxiliary() = 0;
    virtual int32_t GetInfoCount() = 0;

protected:
    ~ILOrbelServer() override;
};

} // namespace Velmora
