/*
 * Steps the HD data disc from capture to burn by posting events: a leaf never switches state
 * itself, it posts an id and reacts to those that come back. The capture leaves only hand on the
 * next id, ending with 1100. The burning leaves share the stage's burn-pending flag: the wait leaf
 * sets it, the medium check asks for it and the creating leaf clears it before it starts the burn.
 * Estimate and burn both run through the creator held by the stage's composer wrapper.
 */
#include "HdSubStates.h"

#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "Events.h"
#include "HdvDiscComposerWrapper.h"

#include "CoreKit/Exceptions.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"

namespace Velmora {
namespace {

// The creator's last burn argument: the burn of the whole project.
constexpr int32_t kWholeProject = 1;

} // namespace

// The event carries error code 0, and ownership goes with the post.
void HdSubState::Post(int32_t id, int32_t commandId) {
    PostEvent(new EventCorvanne(id, commandId, 0));
}

// Without a current event the answer is 0, which no leaf here handles.
int32_t HdSubState::EventId(LStage& stage) {
    const EventCorvanne* event = stage.GetCurrentEvent();
    return event != nullptr ? event->GetEventId() : 0;
}

HdBurningStageServices& HdSubState::Burning() {
    // The cast goes from the stage to its services interface; it also gives null when there is no
    // stage, so that case throws too.
    auto* services = dynamic_cast<HdBurningStageServices*>(GetStage());
    if (services == nullptr) {
        throw IllegalStateException("HdSubState::Burning");
    }
    return *services;
}

// ---- the capture stage

int SubStateHDVDataEasyrunWait::OnEvent(LStage& stage) {
    if (EventId(stage) == 1000) {
        Post(418);
    }
    return 0;
}

int SubStateHDVDataEasyrunScanning::OnEnter(LStage&) {
    Post(419);
    return 0;
}

// Entry posts 506, and only when that event arrives back in OnEvent does 508 follow, so the step
// takes two passes through the queue.
int SubStateHDVDataEasyrunAutoCapturing::OnEnter(LStage&) {
    Post(506);
    return 0;
}

int SubStateHDVDataEasyrunAutoCapturing::OnEvent(LStage& stage) {
    if (EventId(stage) == 506) {
        Post(508);
    }
    return 0;
}

int SubStateHDVDataEasyrunEnd::OnEnter(LStage&) {
    Post(1100);
    return 0;
}

// ---- the burning stage

int SubStateHDVDataEasyrunBurningWait::OnEnter(LStage&) {
    // Arms one burn. The flag stays set through estimate and medium check until the creating leaf
    // uses it up.
    Burning().SetBurnPending(true);
    return 0;
}

int SubStateHDVDataEasyrunBurningWait::OnEvent(LStage& stage) {
    switch (EventId(stage)) {
    case 108:
        // This leaf answers an abort itself with 109, whereas the estimating, checking and
        // creating leaves call CancelBurning.
        Post(109, kCancelledCommand);
        break;
    case 208:
        RequestRefreshNotice();
        break;
    default:
        break;
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningDiscCountEstimating::OnEnter(LStage&) {
    // Both flags are cleared on each entry, so HasFinished speaks of the current visit only.
    m_captureEntry = false;
    m_refresh = false;
    if (HdvDiscComposerWrapper* wrapper = Burning().GetComposerWrapper()) {
        GetControllerManager().GetDriveControllerWrapper().WaitDriveInformationUpdate();
        wrapper->StartEstimation();
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningDiscCountEstimating::OnEvent(LStage& stage) {
    switch (EventId(stage)) {
    case 108:
        Burning().CancelBurning();
        break;
    case 208:
        // The refresh is held back until OnExit, so several 208 events during the estimate lead to
        // a single request.
        m_refresh = true;
        break;
    case 1100:
        m_captureEntry = true;
        break;
    default:
        break;
    }
    return 0;
}

void SubStateHDVDataEasyrunBurningDiscCountEstimating::OnExit(LStage&) {
    if (m_refresh) {
        RequestRefreshNotice();
        m_refresh = false;
    }
}

int SubStateHDVDataEasyrunBurningCheckingMedia::OnEnter(LStage&) {
    // Once the creating leaf has cleared the flag, entering again posts no second 1101.
    if (Burning().IsBurnPending()) {
        Post(1101);
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningCheckingMedia::OnEvent(LStage& stage) {
    const int32_t id = EventId(stage);
    switch (id) {
    case 108:
        Burning().CancelBurning();
        break;
    case 208:
        RequestRefreshNotice();
        break;
    case 1103:
    case 1104: {
        HdvDiscComposerWrapper* wrapper = Burning().GetComposerWrapper();
        if (wrapper != nullptr && wrapper->GetHdvDiscComposer() != nullptr) {
            // 1104 passes true and 1103 passes false; with no creator there is nothing to continue
            // and the event is ignored.
            wrapper->GetHdvDiscComposer()->ContinueBurning(id == 1104);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningCreatingDvd::OnEnter(LStage&) {
    HdBurningStageServices& burning = Burning();
    // A re-entry during the same burn stops here, so Burn is not called twice for one pass through
    // the wait leaf.
    if (!burning.IsBurnPending()) {
        return 0;
    }
    // Cleared before the wrapper is looked at, so the request is used up even when there is no
    // wrapper or creating the composer throws.
    burning.SetBurnPending(false);
    HdvDiscComposerWrapper* wrapper = burning.GetComposerWrapper();
    if (wrapper == nullptr) {
        return 0;
    }
    ControllerManager& controllers = GetControllerManager();
    controllers.GetDriveControllerWrapper().StopDriveInformationUpdate();
    // Does nothing when the estimate has already made the creator, so the burn then runs on that
    // same instance.
    wrapper->CreateHdvDiscComposer();
    if (IHdvDiscComposerMgr* composer = wrapper->GetHdvDiscComposer()) {
        composer->Burn(controllers.GetDvdStructManager(), controllers.GetPlanKeeper(), true, kWholeProject);
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningCreatingDvd::OnEvent(LStage& stage) {
    if (EventId(stage) == 108) {
        Burning().CancelBurning();
    }
    return 0;
}

int SubStateHDVDataEasyrunBurningEnd::OnEnter(LStage&) {
    Post(1107);
    return 0;
}

} // namespace Velmora
