// LClipPreviewerPlayState: the play-state record every observer of the clip previewer receives.
#pragma once

#include "ClipPreviewer/ClipPlayInfo.h"
#include "ClipPreviewer/ClipPreviewerExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// Play-state codes.
enum ClipPreviewerPlayStateCode : int32_t {
    PLAY_STATE_PLAYING = 0,
    PLAY_STATE_PAUSED = 1,
    PLAY_STATE_STOPPED = 2,
    PLAY_STATE_STEPPED_FORWARD = 3,
    PLAY_STATE_STEPPED_BACKWARD = 4,
    PLAY_STATE_SEEKED = 5,
    PLAY_STATE_SLOW_FORWARD = 6,
    PLAY_STATE_SLOW_REWIND = 7,
    PLAY_STATE_FAST_FORWARD = 8,
    PLAY_STATE_FAST_REWIND = 9,
    PLAY_STATE_SKIPPED_FORWARD = 10,
    PLAY_STATE_SKIPPED_BACKWARD = 11,
    PLAY_STATE_NEW_PLAY_LIST = 13,
    PLAY_STATE_NO_PLAY_LIST = 14, // no list yet, or building the timeline failed (see the error list)
};

// Command id 2100, result started, progress 0, error 0 unless an engine error is reported; then the
// code, the failed files and the play information. An observer receives it for its update call only.
class CLIPPREVIEWER_API LClipPreviewerPlayState : public LCommandResult {
public:
    explicit LClipPreviewerPlayState(int32_t code);
    LClipPreviewerPlayState(const LClipPreviewerPlayState& other);
    LClipPreviewerPlayState& operator=(const LClipPreviewerPlayState& other);
    ~LClipPreviewerPlayState() override;

    int32_t GetPlayState() const { return m_code; }
    void SetPlayState(int32_t code) { m_code = code; }
    LErrorFileList& GetErrorFileList() { return m_errorFiles; }
    const LErrorFileList& GetErrorFileList() const { return m_errorFiles; }
    ClipPlayInfo& GetPlayInfo() { return m_playInfo; }
    const ClipPlayInfo& GetPlayInfo() const { return m_playInfo; }

private:
    int32_t m_code;
    LErrorFileList m_errorFiles;
    ClipPlayInfo m_playInfo;
};

} // namespace Velmora
