#include "StageCorvanne.h"

#include "EventCatalogue.h"
#include "MainStates.h"

#include "CoreKit/Exceptions.h"

#include <initializer_list>
#include <map>

namespace Velmora {

namespace {

void Rows(LState* from, std::initializer_list<int32_t> events, LState* to) {
    for (const int32_t event : events) {
        from->AddTransition(event, to);
    }
}

} // namespace

int StageCorvanne::IsHdDataDiscMode(LStage& stage) {
    auto* root = dynamic_cast<StageCorvanne*>(&stage);
    return root != nullptr && root->GetBurningMode().IsHdDataDisc() ? 1 : 0;
}

int StageCorvanne::IsPreviewLeftForBurning(LStage& stage) {
    // Read after the preview's exit, while it is still current.
    auto* previewing = dynamic_cast<MainStatePreviewing*>(stage.GetCurrentState());
    return previewing != nullptr && previewing->IsBurnRequested() ? 1 : 0;
}

StageCorvanne::StageCorvanne(ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(nullptr, controllers, sink), m_observers(controllers, sink, m_burningMode) {
    // Made in this order, each with its sub-stage, then added in the order of the second list.
    const int32_t made[] = {0, 3, 4, 11, 12, 2, 5, 6, 7, 8, 9, 10, 13, 14, 15};
    const int32_t added[] = {0, 2, 3, 4, 11, 12, 5, 6, 7, 8, 9, 10, 13, 14, 15};
    std::map<int32_t, BaseCorvanneMainState*> states;
    try {
        for (const int32_t id : made) {
            states[id] = MakeMainState(id, controllers, sink);
        }
    } catch (...) {
        for (auto& [id, state] : states) {
            delete state;
        }
        throw OutOfMemoryException("StageCorvanne::StageCorvanne");
    }
    try {
        for (const int32_t id : added) {
            // addState owns the state from the call on, whatever it throws.
            BaseCorvanneMainState* state = states[id];
            states[id] = nullptr;
            addState(state);
        }
    } catch (...) {
        for (auto& [id, state] : states) {
            delete state;
        }
        throw OutOfMemoryException("StageCorvanne::StageCorvanne");
    }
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

    Rows(initializing, {100}, easyrun);
    Rows(initializing, {110}, terminated);
    Rows(easyrun, {102, 103, 104}, editing);
    Rows(easyrun, {200}, easyrunAuthoring);
    Rows(easyrun, {900, 901, 902}, easyrunVr);
    Rows(easyrun, {1100, 1108}, hdBurning);
    Rows(easyrun, {1000, 1001}, hdData);
    Rows(easyrun, {903}, vrCheck);
    Rows(easyrun, {551}, loading);
    Rows(easyrun, {110}, terminated);
    Rows(vrCheck, {904}, easyrun);
    Rows(vrCheck, {110}, terminated);
    Rows(easyrunVr, {204, 109, 107, 106}, easyrun);
    Rows(easyrunVr, {110}, terminated);
    Rows(hdData, {1002}, easyrun);
    Rows(hdData, {1100}, hdBurning);
    Rows(hdData, {110}, terminated);
    Rows(hdBurning, {1107}, easyrun);
    Rows(hdBurning, {110}, terminated);
    loading->AddTransition(519, &IsHdDataDiscMode, easyrun, editing);
    Rows(loading, {107, 109}, editing);
    Rows(loading, {110}, terminated);
    Rows(editing, {105}, easyrun);
    Rows(editing, {113}, waiting);
    // 551 too: a load asked for during a preview arrives here, after the preview has ended.
    Rows(editing, {550, 551}, loading);
    Rows(editing, {110}, terminated);
    Rows(waiting, {200}, authoring);
    Rows(waiting, {300}, previewing);
    Rows(waiting, {102, 103, 104}, editing);
    Rows(waiting, {550, 551}, loading);
    Rows(waiting, {110}, terminated);
    Rows(authoring, {1201}, burning);
    Rows(authoring, {204, 109, 107}, waiting);
    Rows(authoring, {110}, terminated);
    Rows(easyrunAuthoring, {1201}, easyrunBurning);
    Rows(easyrunAuthoring, {204, 109, 107, 106}, easyrun);
    Rows(easyrunAuthoring, {110}, terminated);
    Rows(easyrunBurning, {204, 109, 107}, easyrun);
    Rows(easyrunBurning, {110}, terminated);
    Rows(burning, {204, 109, 107}, waiting);
    Rows(burning, {110}, terminated);
    previewing->AddTransition(305, &IsPreviewLeftForBurning, authoring, editing);
    Rows(previewing, {107}, waiting);
    Rows(previewing, {110}, terminated);

    m_observers.Register();
    SetInitialState(initializing);
}

StageCorvanne::~StageCorvanne() { m_observers.Unregister(); }

BaseCorvanneMainState& StageCorvanne::getMainStateEasyrun() {
    auto* easyrun = dynamic_cast<BaseCorvanneMainState*>(FindState(kEasyrun));
    if (easyrun == nullptr) {
        throw NoSuchElementException("StageCorvanne::getMainStateEasyrun");
    }
    return *easyrun;
}

MainStateProjectLoading& StageCorvanne::GetProjectLoading() {
    return dynamic_cast<MainStateProjectLoading&>(*FindState(kProjectLoading));
}

MainStateDashVRInfoCheck& StageCorvanne::GetDashVRInfoCheck() {
    return dynamic_cast<MainStateDashVRInfoCheck&>(*FindState(kDashVrInfoCheck));
}

} // namespace Velmora
