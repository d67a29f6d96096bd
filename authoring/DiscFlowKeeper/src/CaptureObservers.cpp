/*
 * Turns the results that the capture device managers hand to their observers into EventCapturing
 * events and posts them to the workflow's event handler. Each update casts the untyped record back
 * to its result class, chooses an event id by the result's status and adds the command id that
 * tells camcorder from analog events. Progress events also draw on the observer's CaptureEstimate,
 * which must be set beforehand for the remaining seconds to mean anything. Statuses without a case
 * are dropped.
 */
#include "CaptureObservers.h"

#include "EventQueue.h"
#include "Events.h"
#include "ObserverEvents.h"

#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "LineInIntake/LLineInIntakeResult.h"

#include <new>

namespace Velmora {
namespace {

using ObserverEvents::Error;

constexpr int32_t kCamcorder = 3;
constexpr int32_t kAnalog = 4;
constexpr int32_t kStoppedByUser = 411006;
constexpr int32_t kScanFailed = 120009;
constexpr int32_t kNothingRecorded = 120010;

// Allocates without throwing, so the result can be null; callers that fill in more fields test it
// first.
EventCapturing* Capture(int32_t id, int32_t commandId, int32_t error = 0) {
    return new (std::nothrow) EventCapturing(id, commandId, error);
}

// The progress event of a running capture: the seconds left are the estimate of what follows plus the
// share of the capture still to come.
EventCapturing* CaptureProgress(int32_t id, int32_t percent, const CaptureEstimate& estimate,
                                int32_t commandId, int32_t error) {
    auto* event = new (std::nothrow)
        EventCapturing(id, percent, 2, estimate.RemainingSeconds(percent), commandId, error);
    if (event != nullptr) {
        event->SetLength(estimate.GetCaptureSeconds());
    }
    return event;
}

} // namespace

// The record must have been passed as an LCommandResult pointer, because the static_cast from
// void* restores exactly that type before the dynamic_cast checks the class. A null or foreign
// record ends here.
void CamcorderIntakeObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    // Indexed by status: 0 gives 404, 2 gives 417 and 8 gives 408. The order is therefore part of
    // the mapping, and these events carry no error code.
    static constexpr int32_t kPlain[] = {404, 406, 417, 412, 411, 409, 410, 407, 408};
    const int32_t status = result->GetKind();
    const int32_t error = Error(*result);
    if (status >= 0 && status < static_cast<int32_t>(std::size(kPlain))) {
        Post(Capture(kPlain[status], kCamcorder));
        return;
    }
    switch (status) {
    case 11:
        if (EventCapturing* event = Capture(413, kCamcorder, error)) {
            result->GetSource(event->Source());
            event->SetSourceFlag(result->IsContinuation());
            Post(event);
        }
        break;
    case 12:
        Post(Capture(424, kCamcorder, error));
        break;
    case 13:
        PostScanResult(*result);
        break;
    case 14:
        Post(Capture(107, kCamcorder, error));
        break;
    case 15:
        if (EventCapturing* event = Capture(450, kCamcorder, error)) {
            LString name;
            result->GetFileName(name);
            event->SetCaptureText(name);
            Post(event);
        }
        break;
    case 17:
        // The stop flag plays no part here, and 415 goes out without the error code.
        Post(error == kStoppedByUser ? Capture(109, kCamcorder) : Capture(415, kCamcorder));
        break;
    // With the flag set, a stop by the user falls to the second branch and keeps 411006 in event
    // 414.
    case 18:
        Post(error == kStoppedByUser && !m_stopFlag ? Capture(109, kCamcorder)
                                                    : Capture(414, kCamcorder, error));
        break;
    case 19:
        Post(CaptureProgress(
            403, CaptureEstimate::Percent(result->GetElapsed(), static_cast<uint32_t>(result->GetTotal())),
            m_estimate, kCamcorder, error));
        break;
    default:
        break;
    }
}

// Unusable tapes are turned into failure event 107 before any recording is read; a cleaning tape
// is tested first and so wins over a blank one.
void CamcorderIntakeObserver::PostScanResult(const LCamcorderIntakeResult& result) {
    if (result.IsCleaningTape()) {
        Post(Capture(107, kCamcorder, kScanFailed));
        return;
    }
    if (result.IsBlankTape() || result.GetRecordingsDuration() == 0) {
        Post(Capture(107, kCamcorder, kNothingRecorded));
        return;
    }
    auto* event = new (std::nothrow) EventCapturing(419, 100, 1, 0, kCamcorder, 0);
    if (event == nullptr) {
        return;
    }
    const uint32_t count = result.GetRecordingCount();
    // The list starts with the count, followed by one duration per recording: two recordings of 60
    // and 90 give 2, 60, 90.
    event->RecordingPoints().push_back(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        event->RecordingPoints().push_back(static_cast<int32_t>(result.GetRecordingDuration(i)));
    }
    event->SetLength(static_cast<int32_t>(result.GetRecordingsDuration()));
    event->SetPointCount(count);
    Post(event);
}

void LineInIntakeObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LLineInIntakeResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    const int32_t error = Error(*result);
    switch (result->GetStatus()) {
    case -1:
        Post(Capture(431, kAnalog, error));
        break;
    case 0:
        Post(Capture(425, kAnalog, error));
        break;
    case 1:
        Post(Capture(429, kAnalog));
        break;
    case 2:
        // Status 2 is a success only without an error; the file name is read just in that case.
        if (error != 0) {
            Post(Capture(107, kAnalog, error));
        } else if (EventCapturing* event = Capture(430, kAnalog)) {
            LString name;
            result->GetCreateCapturedFileName(name);
            event->SetCaptureText(name);
            Post(event);
        }
        break;
    case 3:
        Post(Capture(107, kAnalog, error));
        break;
    case 4:
        Post(Capture(427, kAnalog));
        break;
    case 5:
        Post(CaptureProgress(426, ObserverEvents::Progress(*result), m_estimate, kAnalog, error));
        break;
    default:
        break;
    }
}

} // namespace Velmora
