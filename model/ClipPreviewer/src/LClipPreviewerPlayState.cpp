/*
 * Builds and copies the play-state record, which adds a state code, failed files and play
 * information to a command result with a fixed command id.
 */
#include "ClipPreviewer/LClipPreviewerPlayState.h"

#include "ClipPreviewer/ClipPreviewerCommandId.h"

namespace Velmora {

LClipPreviewerPlayState::LClipPreviewerPlayState(int32_t code)
    : LCommandResult(CLIPPREVIEWER_PLAY_STATE), m_code(code) {}

LClipPreviewerPlayState::LClipPreviewerPlayState(const LClipPreviewerPlayState& other) = default;

LClipPreviewerPlayState& LClipPreviewerPlayState::operator=(const LClipPreviewerPlayState& other) {
    // Assigning a record to itself leaves it untouched.
    if (this != &other) {
        // The inherited part is not copied by itself; without this call the old result and error
        // would stay.
        LCommandResult::operator=(other);
        m_code = other.m_code;
        m_errorFiles = other.m_errorFiles;
        m_playInfo = other.m_playInfo;
    }
    return *this;
}

LClipPreviewerPlayState::~LClipPreviewerPlayState() = default;

} // namespace Velmora
