// LPreviewPlayerCommandResult: the preview player's report to its observers.
#pragma once

#include "DiscRehearsal/DiscRehearsalExport.h"

#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// The player's command ids: 7003 errors of starting and of the state watcher, 7004 remote-control
// buttons and track switches, 7005 Idle, 7006 RefreshWindow, 7007 MouseMove, 7008 MouseClick.
enum : int32_t {
    PREVIEW_PLAYER_COMMAND_DEFAULT = 7000,
    PREVIEW_PLAYER_COMMAND_ERROR = 7003,
    PREVIEW_PLAYER_COMMAND_BUTTON = 7004,
    PREVIEW_PLAYER_COMMAND_IDLE = 7005,
    PREVIEW_PLAYER_COMMAND_REFRESH = 7006,
    PREVIEW_PLAYER_COMMAND_MOUSE_MOVE = 7007,
    PREVIEW_PLAYER_COMMAND_MOUSE_CLICK = 7008,
};

// The player's error codes (each failed result also carries the engine error, 340000).
enum : int32_t {
    PREVIEW_PLAYER_ERROR_NO_ENGINE_PLAYER = 320001,
    PREVIEW_PLAYER_ERROR_STATE = 320002,
    PREVIEW_PLAYER_ERROR_READING = 320003,
    PREVIEW_PLAYER_ERROR_IDLE = 320004,
    PREVIEW_PLAYER_ERROR_BUTTON = 320005,
    PREVIEW_PLAYER_ERROR_NOT_LOADED = 320006,
    PREVIEW_PLAYER_ERROR_MOUSE_CLICK = 320007,
    PREVIEW_PLAYER_ERROR_WINDOW = 320008,
};

// What the state watcher last read of the engine player.
struct DISCREHEARSAL_API LPreviewPlayerState {
    int32_t playerState = 0;    // 1 not loaded, 2 playing, 3 paused, 4 stopped; 0 not read
    int32_t programKind = 0;    // 0 other, 1 movie, 2 slide show, 3 menu
    int32_t chapter = -1;       // chapter or slide number
    int32_t audioTrack = -1;
    int32_t subpictureTrack = -1;
    int32_t audioFormat = 0;
    double position = 0.0;
    int32_t chapterCount = -1;  // chapters or slides
    int32_t audioTrackCount = -1;
    int32_t subpictureTrackCount = -1;
    bool subpictureShown = false;
    uint16_t menuLanguage = 0;

    bool operator==(const LPreviewPlayerState&) const = default;
};

// A value record: the fields of LCommandResult (command id 7000, result 0, progress 0, error 0 when
// made), the state block and the engine error. One thread at a time, or a copy.
class DISCREHEARSAL_API LPreviewPlayerCommandResult : public LCommandResult {
public:
    LPreviewPlayerCommandResult();
    LPreviewPlayerCommandResult(const LPreviewPlayerCommandResult& other);
    LPreviewPlayerCommandResult& operator=(const LPreviewPlayerCommandResult& other);
    ~LPreviewPlayerCommandResult() override;

    const LPreviewPlayerState& GetState() const { return m_state; }
    void SetState(const LPreviewPlayerState& state) { m_state = state; }
    ERROR_CODE GetEngineError() const { return m_engineError; }
    void SetEngineError(ERROR_CODE error) { m_engineError = error; }

private:
    LPreviewPlayerState m_state;
    ERROR_CODE m_engineError = ERROR_CODE{};
};

} // namespace Velmora
