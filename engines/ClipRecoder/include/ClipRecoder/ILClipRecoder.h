// ILClipRecoder: the media transcoder, which converts movies one after the other on its own thread
// into DVD program streams and reports each conversion to its observers. The order of the operations
// is binding.
#pragma once

#include "ClipRecoder/ClipRecoderExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class LResolutionSet;
class LVideoSource;

// Observers receive an LClipRecoderResult (lent for the call) on the transcoder's thread, for each
// conversion: STARTED, whole-percent PROGRESS, then one of COMPLETED (with the converted movie),
// ABORTED or FAILED. A removed observer is never called again once RemoveObserver has returned.
// Every operation may be called from any thread except Destroy, which must not be called from an
// observer's update.
class CLIPRECODER_API ILClipRecoder {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Drops the queue, stops the running conversion (removing its output), waits for the thread and
    // frees the transcoder; the pointer is dead afterwards. Nothing more is reported.
    virtual void Destroy() = 0;
    // Queues the conversion of `source`'s movie file into an MPEG-2 DVD program stream of `format`
    // (its size, aspect and video system) at `bitRate` bit/s of video; a rate below 4,000,000 (the
    // importer hands its flag here) takes the transcoder's 8,000,000, one above 9,000,000 is lowered
    // to it. 0 when queued; -1 for a source without a movie file or a picture format other than a
    // full-size DVD one, or while the transcoder is being destroyed.
    virtual int32_t Convert(const LVideoSource& source, const LResolutionSet& format, int32_t bitRate) = 0;
    // Drops every queued conversion (they report nothing) and stops the running one, which reports
    // ABORTED.
    virtual void Abort() = 0;
    // The conversions queued behind the running one.
    virtual int32_t GetQueuedCount() = 0;

protected:
    virtual ~ILClipRecoder();
};

// A new transcoder with its thread, owned by the caller (end it with Destroy); null when memory or
// the thread cannot be had.
CLIPRECODER_API ILClipRecoder* CreateClipRecoder();

} // namespace Velmora
