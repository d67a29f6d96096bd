/*
 * Turns the numbered events of the event loop into capture work on two pages, the movie page and
 * the choice of the analog medium. On the movie page, events 401 and 402 start a pending list, 413
 * adds captured movies to it, and stop, end or abort events pass the list to the clip keeper and
 * post a follow-up event. Analog recordings and imported movies skip that list and go straight to
 * the editing stage. The running flags and the structure mode last from one event to the next, so
 * the order of events decides what a handler does.
 */
#include "CaptureEditingSubStates.h"

#include "ControllerManager.h"
#include "Events.h"
#include "ManualStages.h"

#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "LineInIntake/ILAnalogDeviceManager.h"

namespace Velmora {

namespace {

constexpr int32_t kCamcorder = 3;
constexpr int32_t kAnalog = 4;
constexpr int32_t kCaptureFailed = 411000;
constexpr int32_t kCaptureAborted = 411004;
// Only compared with the code that event 414 brings in; it is reported onwards as
// kCaptureIncomplete.
constexpr int32_t kEndedWithError = 411008;
constexpr int32_t kCaptureIncomplete = 411007;
constexpr int32_t kSegmentsOutOfOrder = 411013;
constexpr int32_t kNoMedium = 413001;

// Gives -1 when the stage has no current event. No case matches -1, so the handlers below may use
// the event pointer inside a case without a null check.
int32_t EventId(LStage& stage) {
    const EventCorvanne* event = stage.GetCurrentEvent();
    return event != nullptr ? event->GetEventId() : -1;
}

// Swallows only NoSuchElementException; an IllegalStateException from the step still reaches the
// caller, which has to deal with it.
template <class Step> void IgnoringMissing(Step step) {
    try {
        step();
    } catch (const NoSuchElementException&) {
        // The device manager was never made.
    }
}

} // namespace

// ---- editing the movies

void SubStateEditingMovie::Post(int32_t id, int32_t commandId, int32_t error) {
    PostEvent(new EventCapturing(id, commandId, error));
}

// Asks for the initialised state a second time because InitializeDevice may have failed; the
// preview volume is set only on an open device, including one that was open before the call.
void SubStateEditingMovie::OpenCamcorder() {
    ILVideoDeviceManager& camcorder = GetControllerManager().GetVideoDeviceManager();
    if (!camcorder.IsDeviceInitialized() && camcorder.InitializeDevice()) {
        Post(405, kCamcorder);
    }
    if (camcorder.IsDeviceInitialized()) {
        try {
            camcorder.SetPreviewVolume(50);
        } catch (const IllegalStateException&) {
            // The device took the number as far as it could.
        }
    }
}

// The list is cleared only after the clip keeper has returned, so an exception there leaves the
// movies pending. An empty list makes no cuts at all.
void SubStateEditingMovie::HandOver() {
    if (m_pending.GetCount() == 0) {
        return;
    }
    GetControllerManager().GetClipKeeper().MakeCutsWithSuperChapter(m_pending);
    m_pending.Clear();
}

// Mode 0 means that either video system is still acceptable, so the first segment can set the mode
// without stopping the capture.
void SubStateEditingMovie::ReadStructureMode() {
    ILStructDvd* disc = GetControllerManager().GetDvdStructManager().GetStructDvd();
    if (disc == nullptr || disc->CanChangeVideoSystem()) {
        m_structureMode = 0;
    } else {
        m_structureMode = disc->IsNtsc() ? 1 : 2;
    }
}

// A camcorder segment of the other video system than the movies already captured stops the capture.
void SubStateEditingMovie::OnSegment(int wrongMode, int nextMode) {
    // Event 407 calls this with (2, 1): on a PAL disc, mode 2, a running capture is stopped and
    // 411013 is posted, while mode 0 or 1 passes. In each of these cases the mode is then 1.
    if (m_structureMode == wrongMode && (m_camcorderStart || m_manualCapture)) {
        GetControllerManager().GetVideoDeviceManager().StopCapture();
        Post(107, kCamcorder, kSegmentsOutOfOrder);
    }
    m_structureMode = nextMode;
}

int SubStateEditingMovie::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    try {
        // The line-in observer comes first and in a step of its own, so neither a missing
        // camcorder manager nor a camcorder that fails to open can prevent its registration.
        IgnoringMissing([&] { controllers.GetAnalogDeviceManager().AddObserver(&m_lineIn); });
        IgnoringMissing([&] {
            controllers.GetVideoDeviceManager().AddObserver(&m_camcorderIntake);
            OpenCamcorder();
        });
    } catch (const IllegalStateException&) {
        // No camcorder to open: editing goes on without one.
    }
    return 0;
}

// Takes back both registrations made in OnEnter, each in its own step so that one missing manager
// does not keep the other observer registered.
void SubStateEditingMovie::OnExit(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    IgnoringMissing([&] { controllers.GetAnalogDeviceManager().RemoveObserver(&m_lineIn); });
    IgnoringMissing([&] { controllers.GetVideoDeviceManager().RemoveObserver(&m_camcorderIntake); });
    controllers.GetClipKeeper().ReleaseClipPreviewerManager();
}

int SubStateEditingMovie::OnEvent(LStage& stage) {
    EventCorvanne* event = stage.GetCurrentEvent();
    auto* capture = dynamic_cast<EventCapturing*>(event);
    ControllerManager& controllers = GetControllerManager();
    try {
        switch (EventId(stage)) {
        case 109:
            HandOver();
            m_camcorderStart = false;
            break;
        case 401:
        case 402:
            // Movies left over from an earlier capture are dropped here, not handed over, so they
            // cannot mix with those of the new one.
            m_pending.Clear();
            (EventId(stage) == 401 ? m_camcorderStart : m_manualCapture) = true;
            m_firstOfStart = EventId(stage) == 401;
            ReadStructureMode();
            break;
        case 404:
            OpenCamcorder();
            break;
        case 406:
            // With nothing pending, this event only resets the two running flags and posts
            // nothing.
            if (m_pending.GetCount() != 0) {
                HandOver();
                Post(422, kCamcorder);
                if (m_camcorderStart || m_manualCapture) {
                    Post(107, kCamcorder, kCaptureAborted);
                }
            }
            m_camcorderStart = false;
            m_manualCapture = false;
            break;
        case 407:
            OnSegment(2, 1);
            break;
        case 408:
            OnSegment(1, 2);
            break;
        case 409:
            m_hold = true;
            break;
        case 410:
            m_hold = false;
            break;
        case 413:
            if (capture != nullptr && !capture->Source().GetSourceFile().GetPathName().IsEmpty()) {
                // Only the first movie after event 401 asks for a new folder. The flag is set on a
                // copy, so the event's own source stays unchanged. Example: 401 followed by movies
                // A and B leaves A with the flag and B without it.
                if (m_firstOfStart && m_camcorderStart) {
                    LVideoSource first(capture->Source());
                    first.SetCreateNewFolder(true);
                    m_pending.AddVideoSource(first);
                    m_firstOfStart = false;
                } else {
                    m_pending.AddVideoSource(capture->Source());
                }
            }
            // No capture is marked as running, for instance because 421 has already cleared
            // m_manualCapture, so the movie is handed over at once instead of waiting for an end
            // event.
            if (!m_camcorderStart && !m_manualCapture) {
                HandOver();
                Post(422, kCamcorder);
            }
            break;
        case 414:
            m_camcorderStart = false;
            // An end with 411008 leaves the movies in the pending list and reports 411007. Any
            // other code hands them over first and is then reported itself unless it is 0.
            if (event->GetErrorCode() == kEndedWithError) {
                Post(107, kCamcorder, kCaptureIncomplete);
            } else {
                HandOver();
                Post(423, kCamcorder);
                if (event->GetErrorCode() != 0) {
                    Post(107, kCamcorder, event->GetErrorCode());
                }
            }
            break;
        case 419:
            if (!controllers.GetVideoDeviceManager().StartAutoCapture()) {
                Post(107, kCamcorder, kCaptureFailed);
            }
            break;
        case 421:
            // Between events 409 and 410 a stop hands nothing over; the movies stay pending for a
            // later event.
            if (!m_hold) {
                HandOver();
                Post(422, kCamcorder);
            }
            m_manualCapture = false;
            break;
        case 424: {
            if (m_pending.GetCount() != 0) {
                HandOver();
                Post(422, kCamcorder);
            }
            if (m_camcorderStart || m_manualCapture) {
                // The general failure 411000 is reported as the abort 411004; other codes pass
                // unchanged.
                const int32_t code =
                    event->GetErrorCode() == kCaptureFailed ? kCaptureAborted : event->GetErrorCode();
                Post(107, kCamcorder, code);
            }
            if (m_manualCapture) {
                m_camcorderStart = false;
                m_manualCapture = false;
            }
            break;
        }
        case 425: {
            ILVideoDeviceManager& camcorder = controllers.GetVideoDeviceManager();
            if (!camcorder.IsDeviceInitialized() && camcorder.InitializeDevice()) {
                Post(405, kCamcorder);
            }
            break;
        }
        case 427: {
            LVideoSource recorded;
            // The movie is used only when the manager answers 0, but event 428 follows in both
            // cases. The reference cast requires the stage to be a StageEditing and throws
            // std::bad_cast otherwise.
            if (controllers.GetAnalogDeviceManager().GetCapturedVideoSource(recorded) == 0) {
                dynamic_cast<StageEditing&>(stage).HandMovieList(LVideoSourceList(recorded));
            }
            Post(428, kAnalog);
            break;
        }
        case 528:
        case 529:
        case 532:
        case 536:
            if (auto* imported = dynamic_cast<EventImporting*>(event)) {
                dynamic_cast<StageEditing&>(stage).HandMovieList(imported->Movies());
            }
            break;
        default:
            break;
        }
    } catch (const NoSuchElementException&) {
        // A device manager that was never made has nothing to answer.
    } catch (const IllegalStateException&) {
        // The camcorder is not in a state for the request; the capture reports what follows.
    }
    return 0;
}

// ---- choosing the medium of an analog recording

void SubStateChoosingMedia::Choose() {
    // Without an analog manager this throws before event 801 is posted, and the callers swallow
    // it, so the choice is then never announced.
    ILAnalogDeviceManager& analog = GetControllerManager().GetAnalogDeviceManager();
    analog.AddObserver(&m_lineIn);
    analog.CloseDevice();
    PostEvent(new EventCorvanne(801, 0, 0));
}

int SubStateChoosingMedia::OnEnter(LStage&) {
    IgnoringMissing([&] { Choose(); });
    return 0;
}

int SubStateChoosingMedia::OnEvent(LStage& stage) {
    IgnoringMissing([&] {
        switch (EventId(stage)) {
        case 800:
            Choose();
            break;
        case 802:
            // A failed opening posts two events: 107 with the fixed code 413001, and 425 with the
            // device's own code. Success posts nothing here.
            if (const int32_t opened = GetControllerManager().GetAnalogDeviceManager().OpenDevice();
                opened != 0) {
                PostEvent(new EventCapturing(107, kAnalog, kNoMedium));
                PostEvent(new EventCapturing(425, kAnalog, opened));
            }
            break;
        default:
            break;
        }
    });
    return 0;
}

void SubStateChoosingMedia::OnExit(LStage&) {
    IgnoringMissing([&] { GetControllerManager().GetAnalogDeviceManager().RemoveObserver(&m_lineIn); });
}

} // namespace Velmora
