// LDvFormatShifterResult: the DV format shifter's own notify code, progress, error and output files.
#include "FormatShifter/LDvFormatShifterResult.h"

#include "FormatShifter/FormatShifterCommandId.h"

// Each setter rewrites notify code, error and progress together, so no stale value of an earlier
// report stays in those three. The two output files are written by SetOutputFile alone, and a
// later SetProgress or SetCode leaves them as they were.
LDvFormatShifterResult::LDvFormatShifterResult() : LCommandResult(Velmora::FORMAT_SHIFTER_COMMAND_ID) {}
LDvFormatShifterResult::~LDvFormatShifterResult() = default;

void LDvFormatShifterResult::SetProgress(uint32_t progress) {
    m_notifyCode = NOTIFY_PROGRESS;
    m_errorCode = ERROR_NONE;
    m_progress = progress;
}

void LDvFormatShifterResult::SetCode(NotifyCode code, ErrorCode error) {
    m_notifyCode = code;
    m_errorCode = error;
    m_progress = 0;
}

void LDvFormatShifterResult::SetOutputFile(const Velmora::LFile& video, const Velmora::LFile& audio) {
    m_notifyCode = NOTIFY_COMPLETED;
    m_errorCode = ERROR_NONE;
    m_progress = 100;
    m_videoFile = video;
    m_audioFile = audio;
}
