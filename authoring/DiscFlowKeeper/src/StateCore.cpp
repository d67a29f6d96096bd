/*
 * Dispatches events through nested stages. A stage hands an event to its current state first, and
 * a main state passes it on to its sub-stage, before the state's own table decides about a
 * transition. Questions about flags go the other way, from state to stage to owning main state,
 * until a stage overrides the getter. A stage owns its states, while table rows hold plain
 * pointers, so a target has to live as long as the rows that name it.
 */
#include "StateCore.h"

#include "Events.h"
#include "EventCatalogue.h"
#include "EventQueue.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"

namespace Velmora {

namespace {
bool AlwaysHolds(LStage&) { return true; }
} // namespace

TransitionRow::Precondition const TransitionRow::Guard = &AlwaysHolds;

int TransitionRow::ChooseFirst(LStage&) { return 1; }

LState::~LState() = default;

int LState::OnEnter(LStage&) { return 0; }

void LState::OnExit(LStage&) {}

int LState::OnUnhandledEvent(LStage&) { return 0; }

int LState::OnEvent(LStage&) { return 0; }

void LState::AddTransition(int32_t event, LState* target) {
    // The same state fills both target slots, so the chooser's answer makes no difference.
    AddTransition(event, &TransitionRow::ChooseFirst, target, target);
}

void LState::AddTransition(int32_t event, TransitionRow::Chooser chooser, LState* target) {
    AddTransition(event, chooser, target, target);
}

void LState::AddTransition(int32_t event, TransitionRow::Chooser chooser, LState* whenChosen,
                           LState* otherwise) {
    m_rows[event] = TransitionRow{TransitionRow::Guard, chooser, whenChosen, otherwise};
}

void LState::AddTransitions(std::initializer_list<int32_t> events, LState* target) {
    for (const int32_t event : events) {
        AddTransition(event, target);
    }
}

const TransitionRow* LState::FindTransition(int32_t event) const {
    const auto found = m_rows.find(event);
    return found == m_rows.end() ? nullptr : &found->second;
}

LStage::~LStage() = default;

// The return value is that of OnEnter after a transition, that of OnUnhandledEvent when the state
// has no row for the event, and 0 when the precondition fails. In the last two cases the state is
// neither left nor entered again.
int LStage::Transit(EventCorvanne* event) {
    if (m_current == nullptr) {
        throw IllegalStateException("LStage::Transit");
    }
    m_event = event;
    const int32_t id = event->GetEventId();
    LFILE_LOG(u"LStage::Transit   OnEvent %s, Event(%d)\n", m_current.load()->GetStateName(), id);
    // This comes before the table lookup, so a sub-stage has already finished with the event when
    // the chooser below looks at the stage.
    m_current.load()->OnEvent(*this);
    const TransitionRow* row = m_current.load()->FindTransition(id);
    if (row == nullptr) {
        return m_current.load()->OnUnhandledEvent(*this);
    }
    if (!row->precondition(*this)) {
        return 0;
    }
    LFILE_LOG(u"LStage::Transit   OnExit  %s, Event(%d)\n", m_current.load()->GetStateName(), id);
    m_current.load()->OnExit(*this);
    // The chooser runs after OnExit and sees what the exit changed. With whenChosen A and
    // otherwise null, an answer of 1 enters A, while 0 keeps the current state, which still gets
    // OnExit and then OnEnter.
    LState* target = row->chooser(*this) != 0 ? row->whenChosen : row->otherwise;
    if (target != nullptr) {
        m_current = target;
    }
    LFILE_LOG(u"LStage::Transit   OnEnter %s, Event(%d)\n", m_current.load()->GetStateName(), id);
    return m_current.load()->OnEnter(*this);
}

void LStage::SetInitialState(LState* state) {
    // Set before OnEnter, so that the state already counts as current while it is entered. A state
    // that was current before gets no OnExit here.
    m_current = state;
    m_current.load()->OnEnter(*this);
}

bool BaseCorvanneState::GetStatusFlag() { return m_stage != nullptr && m_stage->GetStatusFlag(); }

void BaseCorvanneState::SetStatusFlag(bool flag) {
    if (m_stage != nullptr) {
        m_stage->SetStatusFlag(flag);
    }
}

void BaseCorvanneState::RequestRefreshNotice() {
    if (m_stage != nullptr) {
        m_stage->RequestRefreshNotice();
    }
}

bool BaseCorvanneState::IsBurnOptionA() { return m_stage != nullptr && m_stage->IsBurnOptionA(); }

bool BaseCorvanneState::IsBurnOptionB() { return m_stage != nullptr && m_stage->IsBurnOptionB(); }

bool BaseCorvanneState::IsBurnOptionC() { return m_stage != nullptr && m_stage->IsBurnOptionC(); }

void BaseCorvanneState::PostEvent(EventCorvanne* event) {
    if (m_stage == nullptr) {
        // The caller gives the event away in either case and must not touch it after this call.
        delete event;
        return;
    }
    m_stage->PostEvent(event);
}

ControllerManager& BaseCorvanneState::GetControllerManager() {
    if (m_stage == nullptr) {
        throw IllegalStateException("BaseCorvanneState::GetControllerManager");
    }
    return m_stage->GetControllerManager();
}

BaseCorvanneMainState::~BaseCorvanneMainState() = default;

int BaseCorvanneMainState::OnEnter(LStage& stage) {
    if (!m_subStage) {
        return 0;
    }
    // Transit throws when a stage has no current state, so the sub-stage needs one by the time
    // this returns if an event follows.
    m_subStage->OnEnterStage();
    // SetInitialState enters a state without dispatching, so there may be no event yet. When a row
    // keeps the main state, its sub-stage gets the same event twice: from OnEvent, and again here.
    if (stage.GetCurrentEvent() != nullptr) {
        m_subStage->Transit(stage.GetCurrentEvent());
    }
    return 0;
}

void BaseCorvanneMainState::OnExit(LStage&) {
    if (m_subStage) {
        m_subStage->OnExitStage();
    }
}

int BaseCorvanneMainState::OnEvent(LStage& stage) {
    if (m_subStage && stage.GetCurrentEvent() != nullptr) {
        m_subStage->Transit(stage.GetCurrentEvent());
    }
    return 0;
}

// A sub-stage held before is destroyed here, and its destructor exits its current state.
void BaseCorvanneMainState::SetSubStage(BaseCorvanneStage* stage) { m_subStage.reset(stage); }

void BaseCorvanneSubState::PostCancelled(int32_t parameter) {
    PostEvent(new EventCorvanne(WorkflowEvent::Cancelled, parameter, 0));
}

BaseCorvanneStage::BaseCorvanneStage(BaseCorvanneMainState* owner, ControllerManager& controllers,
                                     EventHandler& sink)
    : m_owner(owner), m_controllers(controllers), m_sink(sink) {}

BaseCorvanneStage::~BaseCorvanneStage() {
    if (m_current != nullptr) {
        // The other states still exist at this point. The derived part of the stage is already
        // gone, so virtual calls that OnExit makes on the stage reach the BaseCorvanneStage
        // versions.
        m_current.load()->OnExit(*this);
    }
    m_current = nullptr;
    for (auto& [id, state] : m_states) {
        state.reset(); // in id order
    }
    m_states.clear();
}

// The owner asks its own stage in turn, so the question climbs to the override in StageCorvanne;
// without an owner the answer is false.
bool BaseCorvanneStage::IsBurnOptionB() { return m_owner != nullptr && m_owner->IsBurnOptionB(); }

bool BaseCorvanneStage::IsBurnOptionA() { return m_owner != nullptr && m_owner->IsBurnOptionA(); }

bool BaseCorvanneStage::IsBurnOptionC() { return m_owner != nullptr && m_owner->IsBurnOptionC(); }

bool BaseCorvanneStage::GetStatusFlag() { return m_owner != nullptr && m_owner->GetStatusFlag(); }

void BaseCorvanneStage::SetStatusFlag(bool flag) {
    if (m_owner != nullptr) {
        m_owner->SetStatusFlag(flag);
    }
}

void BaseCorvanneStage::addState(BaseCorvanneState* state) {
    if (state == nullptr) {
        throw NullPointerException("BaseCorvanneStage::addState");
    }
    if (state->GetStage() != nullptr) {
        // Such a state belongs to its other stage, so it is not deleted here.
        throw IllegalStateException("BaseCorvanneStage::addState");
    }
    std::unique_ptr<BaseCorvanneState> owned(state);
    // try_emplace leaves its argument unmoved when the id is taken, so `owned` still holds the
    // duplicate.
    const auto [where, inserted] = m_states.try_emplace(state->GetStateId(), std::move(owned));
    if (!inserted) {
        throw IllegalStateException("BaseCorvanneStage::addState"); // `owned` deletes the state
    }
    where->second->SetStage(this);
}

std::map<int32_t, LState*> BaseCorvanneStage::AddSubStates(std::initializer_list<SubStateMaker> states,
                                                           const char* stageName) {
    std::map<int32_t, LState*> added;
    try {
        for (const SubStateMaker& state : states) {
            BaseCorvanneState* made = state.make(*this);
            // A state made here has no stage yet: addState owns it from here on, whatever it throws.
            addState(made);
            // Keyed by the maker's id, while m_states uses GetStateId, so the two have to agree.
            added[state.id] = made;
        }
    } catch (...) {
        // States added before the failure stay in m_states and go with the stage.
        throw OutOfMemoryException(stageName);
    }
    return added;
}

BaseCorvanneState* BaseCorvanneStage::FindState(int32_t id) const {
    const auto found = m_states.find(id);
    return found == m_states.end() ? nullptr : found->second.get();
}

void BaseCorvanneStage::RequestRefreshNotice() {
    if (m_owner != nullptr) {
        // BaseCorvanneMainState has an empty override, so the notice ends there unless a derived
        // main state acts on it.
        m_owner->RequestRefreshNotice();
    }
}

void BaseCorvanneStage::PostEvent(EventCorvanne* event) { m_sink.PostEvent(event); }

void BurningMode::Set(int32_t mode) {
    QelMonitor monitor(this);
    m_mode = mode;
}

int32_t BurningMode::Get() const {
    QelMonitor monitor(this);
    return m_mode;
}

} // namespace Velmora
