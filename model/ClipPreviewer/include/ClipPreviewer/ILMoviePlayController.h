// ILMoviePlayController: the remote control of the clip previewer.
#pragma once

#include "ClipPreviewer/ClipPreviewerExport.h"

namespace Velmora {

class LVideoTime;
struct ClipPlayInfo;

// Driven by the caller's thread. Every operation that changes the state publishes it to the
// manager's observers as an LClipPreviewerPlayState.
class CLIPPREVIEWER_API ILMoviePlayController {
public:
    ILMoviePlayController();
    ILMoviePlayController(const ILMoviePlayController& other);
    ILMoviePlayController& operator=(const ILMoviePlayController& other);

    virtual ClipPlayInfo& GetPlayInfo(ClipPlayInfo& out) = 0;
    // Normal speed, state 0; false without a preview.
    virtual bool Play() = 0;
    // Playing: pauses (state 1). Paused: resumes at the rate last used. Else false.
    virtual bool Pause() = 0;
    // To frame 0, state 2; false without a preview.
    virtual bool Stop() = 0;
    // One frame on or back (states 3 and 4); true also without a preview.
    virtual bool StepForward() = 0;
    virtual bool StepBackward() = 0;
    // Double speed forward (8) and backward (9), half speed forward (6) and backward (7).
    virtual bool FastForward() = 0;
    virtual bool FastRewind() = 0;
    virtual bool SlowForward() = 0;
    virtual bool SlowRewind() = 0;
    // 15 seconds on or back (states 10 and 11).
    virtual bool SkipForward() = 0;
    virtual bool SkipBackward() = 0;
    // To the frame of `time` (state 5).
    virtual bool Seek(const LVideoTime& time) = 0;
    virtual ~ILMoviePlayController();
};

} // namespace Velmora
