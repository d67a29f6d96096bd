// ILLineInGraphKeeper: the analog capture graph that shows the preview of a live MPEG stream in a
// window, and the factory that makes one.
#pragma once

#include "LineInGraphKeeper/LineInGraphKeeperExport.h"
#include "UiRuntime/Handles.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

// The picture format a graph is opened for (the shape of the suite's picture formats, kept here so
// that the platform layer needs nothing above it).
struct LineInPictureFormat {
    uint32_t width = 0;
    uint32_t height = 0;
    int aspectHorizontal = 0; // display aspect ratio, e.g. 4:3
    int aspectVertical = 0;
    bool interlace = false;
    int videoSystem = 0; // 1 NTSC, 2 PAL
    bool mpeg2 = false;
};

// One preview graph. The owner feeds it the MPEG program stream as it arrives (PutData, blocks of
// any size), opens it for a picture format, runs it, and the graph decodes the stream on a thread of
// its own and draws each picture into the video window, scaled into its client area with the
// picture's display aspect kept. Drawing happens on the window's own thread when that thread looks at
// its queue. Without a window the pictures are decoded and dropped.
//
// Open and Run answer 0 on success. Stop, Close and Hide are harmless on a graph that does not run.
// The operations may be called from any thread; the graph serialises them. Release ends a running
// decode and frees the object, which must not be used again.
class LINEINGRAPHKEEPER_API ILLineInGraphKeeper {
public:
    virtual void Release() = 0;
    // Ready to decode a stream of `format` (its aspect ratio is used when the stream names none).
    // Opening an open graph only takes the new format. -1 for a format without a size or an aspect.
    virtual int Open(const LineInPictureFormat& format) = 0;
    // Starts decoding what was and will be put. 0 when it runs (also when it already ran); -1 when
    // the graph is not open; -2 when the decode thread cannot start.
    virtual int Run() = 0;
    // Ends the decode; the data not yet decoded is dropped. The graph stays open.
    virtual void Stop() = 0;
    // Stops and forgets the stream and the format.
    virtual void Close() = 0;
    // The window to draw into (null: none). The pictures are shown again after Hide.
    virtual void SetVideoWindow(HWND window) = 0;
    // Stops drawing into the window (decoding goes on) until the next SetVideoWindow.
    virtual void Hide() = 0;
    // Appends stream bytes; taken while the graph is open, dropped otherwise. While the decoder lags
    // more than a few MiB behind, new bytes are dropped (a live preview skips, it does not queue).
    virtual void PutData(const uint8_t* bytes, size_t count) = 0;

protected:
    virtual ~ILLineInGraphKeeper();
};

// Where CreateLineInGraphKeeper gets its graphs from; the decoding graph unless another source is
// installed.
class LINEINGRAPHKEEPER_API LineInGraphKeeperSource {
public:
    virtual ~LineInGraphKeeperSource();
    // A new graph owned by the caller, or null when none can be made.
    virtual ILLineInGraphKeeper* Create() = 0;
};

// A new graph (released by the caller), or null when none can be made.
LINEINGRAPHKEEPER_API ILLineInGraphKeeper* CreateLineInGraphKeeper();
// A new decoding graph, whatever source is installed (for a source that wraps it).
LINEINGRAPHKEEPER_API ILLineInGraphKeeper* CreateDecodingLineInGraphKeeper();
// Installs `source` (not owned, outliving its installation) for the whole process; null returns to
// the decoding graph.
LINEINGRAPHKEEPER_API void SetLineInGraphKeeperSource(LineInGraphKeeperSource* source);

} // namespace Velmora
