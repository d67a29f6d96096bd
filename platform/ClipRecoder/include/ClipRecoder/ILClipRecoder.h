// ILClipRecoder: the media transcoder, which converts movies one after the other on its own thread and
// reports each conversion to its observers.
#pragma once

#include "ClipRecoder/ClipRecoderExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class LVideoSource;

class CLIPRECODER_API ILClipRecoder {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Stops the queue and frees the transcoder; the pointer is dead afterwards.
    virtual void Destroy() = 0;
    // Queues the conversion of `source` to the picture format `format` at `bitRate` bit/s.
    virtual int32_t Convert(const LVideoSource& source, int32_t format, int32_t bitRate) = 0;
    virtual void Abort() = 0;

protected:
    virtual ~ILClipRecoder();
};

// A new transcoder, owned by the caller (end it with Destroy); null when memory runs out.
CLIPRECODER_API ILClipRecoder* CreateClipRecoder();

} // namespace Velmora
