// IQivPreviewNotify: what a preview tells its owner while it plays.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

namespace Velmora {

// Event types of OnEvent.
constexpr long QIV_PREVIEW_EVENT_POSITION = 2; // a frame was shown: its timeline frame is high * 2^32 + low
constexpr long QIV_PREVIEW_EVENT_END = 4;      // playing reached the end (or, backwards, the start)

// Error codes of OnError.
constexpr long QIV_PREVIEW_ERROR_SOURCE = 2; // a clip's file could not be opened or decoded
constexpr long QIV_PREVIEW_ERROR_OUTPUT = 4; // the window or the sound device refused a frame

// Called on the preview's own thread, never while the caller's thread holds the preview's lock, so
// a notifier may call the preview's Get* operations (not Stop or the destructor, which wait for it).
// The answers are not used.
class MEDIAENGINE_API IQivPreviewNotify {
public:
    IQivPreviewNotify() = default;
    IQivPreviewNotify(const IQivPreviewNotify&) = default;
    IQivPreviewNotify& operator=(const IQivPreviewNotify&) = default;

    virtual long OnEvent(long type, long low, long high) = 0;
    virtual long OnError(long code) = 0;
    virtual ~IQivPreviewNotify();
};

} // namespace Velmora
