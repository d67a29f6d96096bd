// Where the messages of the media engine's FFmpeg libraries go: a sink the suite installs.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <string_view>

namespace Velmora {

// Receives each warning or error line of FFmpeg's libraries (demuxers, decoders, filters,
// encoders, muxers), without its line end, on whatever thread FFmpeg reports it. Must not call
// back into the engine.
class MEDIAENGINE_API MediaEngineLogSink {
public:
    virtual ~MediaEngineLogSink();
    virtual void Write(std::u16string_view line) = 0;
};

// Installs `sink` (not owned) for the whole process; nullptr removes it. Without a sink the lines
// go to the debugger output (Os::WriteDebugOutput), never straight to the terminal. Loading the
// engine routes FFmpeg's log here; informational and chattier lines are dropped.
MEDIAENGINE_API void SetMediaEngineLogSink(MediaEngineLogSink* sink);

} // namespace Velmora
