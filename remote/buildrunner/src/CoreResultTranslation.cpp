// The translation map, the ignore set, the event table and the progress throttle.
#include "CoreResultTranslation.h"

#include "RecDiscScribe/LBurningCommandResult.h"

#include <map>

namespace Velmora {
namespace {

// Turns one result of the workflow or the DVD-VR writer into at most one client notification. The
// event id chooses the notification, and for progress events the step decides between conversion
// and writing. A failure passes the ignore test first and then the code map. Translation keeps no
// state between calls, so the caller passes the cancel flag in and acts on burnImageAgain itself.
// The throttle does keep state and is a separate stage for the caller to apply.
constexpr int32_t kOtherFailure = 1536;
constexpr int32_t kBurnStepFailed = 515;
constexpr int32_t kTakenBackBurnError = 120017;

bool IsConversionPhase(int32_t phase) {
    return phase == 0 || (phase >= 5 && phase <= 8) || phase == 10;
}

bool IsWritingPhase(int32_t phase) {
    return phase == 15 || (phase >= 20 && phase <= 22);
}

// Progress goes to offset 8 and remaining time to 12; offset 4 stays free for the kind that
// recording progress adds.
BuildHostResult Progress(uint8_t command, const LBurningCommandResult& result) {
    BuildHostResult record(command);
    record.SetInt(8, static_cast<int32_t>(result.GetProgress()));
    record.SetInt(12, result.GetRemainingTime());
    return record;
}

} // namespace

// The map is built on the first call and kept. Error 330011 gives 521, while 331001 is not in it
// and gives 1536.
int32_t TranslateCoreError(int32_t coreError) {
    static const std::map<int32_t, int32_t> translation = {
        {330002, 512}, {330003, 513}, {330008, 514}, {330009, 515}, {330010, 515}, {330011, 521},
        {330012, 521}, {330014, 521}, {330015, 525}, {330016, 521}, {330017, 526}, {330019, 529},
        {330020, 530}, {331000, 544}, {6, 272},
    };
    auto found = translation.find(coreError);
    return found != translation.end() ? found->second : kOtherFailure;
}

// The ranges have gaps that matter: 411008 and 413009 are not ignored and reach the client as
// 1536.
bool IsIgnoredCoreError(int32_t coreError) {
    return (coreError >= 411000 && coreError <= 411007) || (coreError >= 411009 && coreError <= 411011) ||
           (coreError >= 412000 && coreError <= 412006) || (coreError >= 413000 && coreError <= 413008) ||
           coreError == 413010 || coreError == 330018;
}

CoreResultTranslation TranslateCoreResult(const LBurningCommandResult& result, ResultSource source, bool cancelAsked) {
    CoreResultTranslation translation;
    const int32_t kind = static_cast<int32_t>(result.GetResult());
    if (source == ResultSource::DvdVrWriter && kind == 0 && static_cast<int32_t>(result.GetCommandId()) == 0) {
        return translation;
    }
    const int32_t error = static_cast<int32_t>(result.GetError());
    const int32_t phase = result.GetStep();
    // Completion, abort and failure still pass after a cancel.
    const bool progressSilenced = source == ResultSource::DvdVrWriter && cancelAsked;
    switch (result.GetEventId()) {
    case 107:
        if (!IsIgnoredCoreError(error)) {
            translation.record = BuildHostResult(kAuthoringFailed, TranslateCoreError(error));
        }
        break;
    case 109:
        translation.record = BuildHostResult(kAuthoringAborted);
        break;
    case 111:
        translation.record = BuildHostResult(kStandby);
        break;
    case 203:
    case 527:
        if (!progressSilenced && IsConversionPhase(phase)) {
            translation.record = Progress(kConvertingProgress, result);
        } else if (!progressSilenced && IsWritingPhase(phase)) {
            translation.record = Progress(kWritingProgress, result);
        }
        break;
    case 1203:
        if (!progressSilenced && phase >= 20 && phase <= 22) {
            translation.record = Progress(kWritingProgress, result);
        }
        break;
    case 204:
    case 1206:
        translation.record = BuildHostResult(kAuthoringCompleted);
        break;
    case 206:
        translation.record = BuildHostResult(kEjectDisc);
        break;
    case 210:
    case 220:
        if (kind == 2) {
            translation.record = BuildHostResult(kUpdateDeviceChange);
        }
        break;
    case 211:
        translation.record = BuildHostResult(kProgramDeleted);
        break;
    case 1209:
        // No record is set here, so the client hears of no failure.
        if (error == kTakenBackBurnError) {
            translation.burnImageAgain = true;
        } else {
            translation.record = BuildHostResult(kAuthoringFailed, kBurnStepFailed);
        }
        break;
    case 1250:
        if (phase == 21) {
            BuildHostResult record(kRecordingSize, kind);
            // Offset 8 holds a 64-bit size here but the progress in step 22, so the command has to
            // tell them apart.
            record.SetInt64(8, result.GetSize());
            translation.record = record;
        } else if (phase == 22) {
            BuildHostResult record = Progress(kRecordingProgress, result);
            record.SetInt(4, kind);
            translation.record = record;
        }
        break;
    case 1251:
        translation.record = BuildHostResult(kRecordingFinished, kind);
        break;
    default:
        break;
    }
    return translation;
}

bool ProgressThrottle::Admit(int32_t progress, int32_t remainingSeconds) {
    const int32_t minutes = remainingSeconds / 60;
    // With progress 10 and 125 seconds admitted, 10 at 119 seconds passes because minute 2 fell to
    // 1, while 10 at 130 seconds is refused.
    if (progress <= m_progress && minutes >= m_minutes) {
        return false;
    }
    m_progress = progress;
    m_minutes = minutes;
    return true;
}

// Without this, a second run starting low would be held back until it beat the old values.
void ProgressThrottle::Reset() {
    m_progress = 0;
    m_minutes = -1;
}

} // namespace Velmora
