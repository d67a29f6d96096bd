// ILCamLink: the link to a connected camcorder, through which the workflow mirrors its state. Each
// send waits at most its time-out (milliseconds) and answers 0 when the camcorder took it.
#pragma once

#include "CamLink/CamLinkExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class CAMLINK_API ILCamLink {
public:
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Opens the link; called once right after creation.
    virtual void Open() = 0;
    // Closes the link; called before Release.
    virtual void Close() = 0;
    virtual int32_t SendProgramInitialized(int32_t timeout) = 0;
    // Waits up to `timeout` until sends in flight are done.
    virtual int32_t Flush(int32_t timeout) = 0;
    virtual int32_t SendStatus(int32_t status, int32_t timeout) = 0;
    virtual int32_t SendProgress(int32_t kind, int32_t stepCount, int32_t step, int32_t percent,
                                 bool flag, int32_t timeout) = 0;
    virtual int32_t SendError(int32_t code, int32_t timeout) = 0;
    virtual int32_t IsConnected() = 0;

protected:
    virtual ~ILCamLink();
};

// A new communicator, owned by the caller (end it with Release); null when memory runs out.
CAMLINK_API ILCamLink* CreateCamLink();

} // namespace Velmora
