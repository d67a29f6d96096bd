/*
 * Builds the root of the workflow: fifteen main states, the event numbers that lead from one to
 * another, and the observers that feed events in. The constructor creates the states, hands them
 * to the stage, wires the transitions and only then registers the observers, so that events find a
 * complete graph. Two static functions choose the target where one event has two. The destructor
 * detaches the observers before the states go.
 */
#include "StageCorvanne.h"

#include "EventCatalogue.h"
#include "ImportObservers.h"
#include "MainStates.h"

#include "CoreKit/Exceptions.h"

#include <initializer_list>
#include <map>

namespace Velmora {

// Chooses between easyrun and editing after event 519. A stage that is not this root counts as 0.
int StageCorvanne::IsHdDataDiscMode(LStage& stage) {
    auto* root = dynamic_cast<StageCorvanne*>(&stage);
    return root != nullptr && root->GetBurningMode().IsHdDataDisc() ? 1 : 0;
}

int StageCorvanne::IsPreviewLeftForBurning(LStage& stage) {
    // Read after the preview's exit, while it is still current.
    auto* previewing = dynamic_cast<MainStatePreviewing*>(stage.GetCurrentState());
    // Any other current state gives 0, so the answer depends on being asked before the stage moves
    // on.
    return previewing != nullptr && previewing->IsBurnRequested() ? 1 : 0;
}

StageCorvanne::StageCorvanne(ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(nullptr, controllers, sink), m_observers(controllers, sink, m_burningMode) {
    // Made in this order, each with its sub-stage, then added in the order of the second list.
    const int32_t made[] = {0, 3, 4, 11, 12, 2, 5, 6, 7, 8, 9, 10, 13, 14, 15};
    // Must hold the same ids as the first list. An id only here would hand addState a null
    // pointer; an id only there would never be added or deleted. The lists differ just in the
    // place of 2.
    const int32_t added[] = {0, 2, 3, 4, 11, 12, 5, 6, 7, 8, 9, 10, 13, 14, 15};
    std::map<int32_t, BaseCorvanneMainState*> states;
    try {
        for (const int32_t id : made) {
            states[id] = MakeMainState(id, controllers, sink);
        }
    } catch (...) {
        // No state has been added yet, so all those made so far are still owned here.
        for (auto& [id, state] : states) {
            delete state;
        }
        // Whatever the cause, the caller sees this one exception type.
        throw OutOfMemoryException("StageCorvanne::StageCorvanne");
    }
    try {
        for (const int32_t id : added) {
            // addState owns the state from the call on, whatever it throws.
            BaseCorvanneMainState* state = states[id];
            // Cleared before the call, so the cleanup below deletes only states not yet handed
            // over; deleting a null pointer does nothing.
            states[id] = nullptr;
            addState(state);
        }
    } catch (...) {
        for (auto& [id, state] : states) {
            delete state;
        }
        throw OutOfMemoryException("StageCorvanne::StageCorvanne");
    }
    // The pointers are used unchecked from here on, so each id looked up must be in the lists
    // above.
    LState* initializing = FindState(kInitializing);
    LState* editing = FindState(kEditing);
    LState* easyrun = FindState(kEasyrun);
    LState* easyrunVr = FindState(kEasyrunDvdVr);
    LState* authoring = FindState(kAuthoring);
    LState* easyrunAuthoring = FindState(kEasyrunAuthoring);
    LState* burning = FindState(kBurning);
    LState* easyrunBurning = FindState(kEasyrunBurning);
    LState* previewing = FindState(kPreviewing);
    LState* terminated = FindState(kTerminated);
    LState* hdData = FindState(kHdDataEasyrun);
    LState* hdBurning = FindState(kHdDataEasyrunBurning);
    LState* waiting = FindState(kWaitingToAuthor);
    LState* vrCheck = FindState(kDashVrInfoCheck);
    LState* loading = FindState(kProjectLoading);

    initializing->AddTransitions({100}, easyrun);
    // Event 110 leads from each of the other fourteen states to terminated, which has no
    // transition of its own. A new state needs such a line too.
    initializing->AddTransitions({110}, terminated);
    easyrun->AddTransitions({102, 103, 104}, editing);
    // The automatic path: 200 starts authoring, 1201 moves on to burning, and 204, 109 or 107
    // return to easyrun from either. Authoring also returns on 106.
    easyrun->AddTransitions({200}, easyrunAuthoring);
    easyrun->AddTransitions({900, 901, 902}, easyrunVr);
    easyrun->AddTransitions({1100, 1108}, hdBurning);
    easyrun->AddTransitions({1000, 1001}, hdData);
    easyrun->AddTransitions({903}, vrCheck);
    // Only 551 leads from easyrun to loading; 550 has no transition here.
    easyrun->AddTransitions({551}, loading);
    easyrun->AddTransitions({110}, terminated);
    vrCheck->AddTransitions({904}, easyrun);
    vrCheck->AddTransitions({110}, terminated);
    easyrunVr->AddTransitions({204, 109, 107, 106}, easyrun);
    easyrunVr->AddTransitions({110}, terminated);
    hdData->AddTransitions({1002}, easyrun);
    hdData->AddTransitions({1100}, hdBurning);
    hdData->AddTransitions({110}, terminated);
    hdBurning->AddTransitions({1107}, easyrun);
    hdBurning->AddTransitions({110}, terminated);
    loading->AddTransition(519, &IsHdDataDiscMode, easyrun, editing);
    // These two go to editing whatever the burning mode is, unlike 519.
    loading->AddTransitions({107, 109}, editing);
    loading->AddTransitions({110}, terminated);
    editing->AddTransitions({105}, easyrun);
    // Editing reaches authoring and previewing only by way of waiting.
    editing->AddTransitions({113}, waiting);
    // 551 too: a load asked for during a preview arrives here, after the preview has ended.
    editing->AddTransitions({550, 551}, loading);
    editing->AddTransitions({110}, terminated);
    waiting->AddTransitions({200}, authoring);
    waiting->AddTransitions({300}, previewing);
    waiting->AddTransitions({102, 103, 104}, editing);
    waiting->AddTransitions({550, 551}, loading);
    waiting->AddTransitions({110}, terminated);
    authoring->AddTransitions({1201}, burning);
    // The manual path falls back to waiting, not to editing, after authoring and likewise after
    // burning.
    authoring->AddTransitions({204, 109, 107}, waiting);
    authoring->AddTransitions({110}, terminated);
    easyrunAuthoring->AddTransitions({1201}, easyrunBurning);
    easyrunAuthoring->AddTransitions({204, 109, 107, 106}, easyrun);
    easyrunAuthoring->AddTransitions({110}, terminated);
    easyrunBurning->AddTransitions({204, 109, 107}, easyrun);
    easyrunBurning->AddTransitions({110}, terminated);
    burning->AddTransitions({204, 109, 107}, waiting);
    burning->AddTransitions({110}, terminated);
    // Leaving a preview to burn can go straight to authoring without passing through waiting.
    previewing->AddTransition(305, &IsPreviewLeftForBurning, authoring, editing);
    previewing->AddTransitions({107}, waiting);
    previewing->AddTransitions({110}, terminated);

    // From here on packages may post events from their own threads. If this throws, it has already
    // removed what it added; if the next step throws, the destructor of m_observers does so.
    m_observers.Register();
    // The capsule importer's observer joins the root's observers last and leaves first.
    m_imports = std::make_unique<RootImportObservers>(controllers, sink);
    SetInitialState(initializing);
}

StageCorvanne::~StageCorvanne() {
    // Done in the body, so both sets of observers are gone before the members and the base stage
    // with its states are destroyed.
    m_imports.reset();
    m_observers.Unregister();
}

BaseCorvanneMainState& StageCorvanne::getMainStateEasyrun() {
    auto* easyrun = dynamic_cast<BaseCorvanneMainState*>(FindState(kEasyrun));
    // Covers a missing state as well as one of another type, since the cast gives null for both.
    if (easyrun == nullptr) {
        throw NoSuchElementException("StageCorvanne::getMainStateEasyrun");
    }
    return *easyrun;
}

MainStateProjectLoading& StageCorvanne::GetProjectLoading() {
    // Relies on the constructor having added this state; one of another type would raise
    // std::bad_cast.
    return dynamic_cast<MainStateProjectLoading&>(*FindState(kProjectLoading));
}

MainStateDashVRInfoCheck& StageCorvanne::GetDashVRInfoCheck() {
    return dynamic_cast<MainStateDashVRInfoCheck&>(*FindState(kDashVrInfoCheck));
}

} // namespace Velmora
