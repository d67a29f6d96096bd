// The two-level state tree of the workflow: states with their transition tables, stages that hold
// states and dispatch events, and the main and sub-state bases built on them. Everything here runs on
// the event thread; other threads reach the tree only by posting events.
#pragma once

#include "CoreKit/LString.h"
#include "QelThread/QelSyncObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

namespace Velmora {

class BaseCorvanneStage;
class ControllerManager;
class EventCorvanne;
class EventHandler;
class LStage;
class LState;

// One row of a state's table. The precondition is the process-wide guard, which always holds; the
// chooser decides: non-zero picks the first target, zero the second; a null target means "stay".
struct TransitionRow {
    using Precondition = bool (*)(LStage& stage);
    using Chooser = int (*)(LStage& stage);

    Precondition precondition;
    Chooser chooser;
    LState* whenChosen;
    LState* otherwise;

    static Precondition const Guard;
    static int ChooseFirst(LStage& stage);
};

class LState {
public:
    LState() = default;
    LState(const LState&) = delete;
    LState& operator=(const LState&) = delete;
    virtual ~LState();

    // Whether contents sizes may be measured while this state is current.
    virtual bool AllowsContentsMeasuring() { return true; }
    virtual int32_t GetStateId() = 0;
    // The class name, for the transit log.
    virtual LString GetStateName() = 0;
    virtual int OnEnter(LStage& stage);
    virtual void OnExit(LStage& stage);
    virtual int OnUnhandledEvent(LStage& stage);
    virtual int OnEvent(LStage& stage);
    virtual LState* Self() { return this; }

    // A later row for the same event replaces the earlier one.
    void AddTransition(int32_t event, LState* target);
    void AddTransition(int32_t event, TransitionRow::Chooser chooser, LState* target);
    void AddTransition(int32_t event, TransitionRow::Chooser chooser, LState* whenChosen, LState* otherwise);
    // One plain row to `target` for each of the events.
    void AddTransitions(std::initializer_list<int32_t> events, LState* target);
    const TransitionRow* FindTransition(int32_t event) const;

private:
    std::map<int32_t, TransitionRow> m_rows;
};

class LStage {
public:
    LStage() = default;
    LStage(const LStage&) = delete;
    LStage& operator=(const LStage&) = delete;
    virtual ~LStage();

    // Dispatches one event from the current state; the event stays the caller's.
    int Transit(EventCorvanne* event);
    // Makes `state` current and enters it.
    void SetInitialState(LState* state);
    LState* GetCurrentState() const { return m_current; }
    // The event being dispatched; valid only during that dispatch.
    EventCorvanne* GetCurrentEvent() const { return m_event; }

protected:
    // Read by other threads too (the capacity figures ask which state is current).
    std::atomic<LState*> m_current{nullptr};
    EventCorvanne* m_event = nullptr;
};

class BaseCorvanneState : public LState {
public:
    virtual bool GetStatusFlag();
    virtual void SetStatusFlag(bool flag);
    virtual void RequestRefreshNotice();

    bool IsBurnOptionA();
    bool IsBurnOptionB();
    bool IsBurnOptionC();
    // Hands the event to the owning stage's queue; without a stage the event is deleted.
    void PostEvent(EventCorvanne* event);
    ControllerManager& GetControllerManager();

    BaseCorvanneStage* GetStage() const { return m_stage; }
    void SetStage(BaseCorvanneStage* stage) { m_stage = stage; }

private:
    BaseCorvanneStage* m_stage = nullptr;
};

class BaseCorvanneMainState : public BaseCorvanneState {
public:
    ~BaseCorvanneMainState() override;

    // Enters the sub-stage and dispatches the entering event there first.
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    // The sub-stage sees every event before this state's rows do.
    int OnEvent(LStage& stage) override;
    void RequestRefreshNotice() override {}

    BaseCorvanneStage* GetSubStage() const { return m_subStage.get(); }

protected:
    // Takes ownership.
    void SetSubStage(BaseCorvanneStage* stage);

private:
    std::unique_ptr<BaseCorvanneStage> m_subStage;
};

class BaseCorvanneSubState : public BaseCorvanneState {
public:
    // Posts 109 (cancelled) with `parameter` as its command id.
    void PostCancelled(int32_t parameter);
};

class BaseCorvanneStage : public LStage {
public:
    BaseCorvanneStage(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    ~BaseCorvanneStage() override;

    virtual void OnEnterStage() {}
    virtual void OnExitStage() {}
    virtual bool IsBurnOptionB();
    virtual bool IsBurnOptionA();
    virtual bool IsBurnOptionC();
    virtual bool GetStatusFlag();
    virtual void SetStatusFlag(bool flag);

    // Takes ownership of `state`. NullPointerException for null; IllegalStateException when the state
    // already has a stage or its id is taken (the state is then deleted); all "BaseCorvanneStage::addState".
    void addState(BaseCorvanneState* state);

    // One sub-state of a stage's table and how it is made.
    struct SubStateMaker {
        int32_t id;
        std::function<BaseCorvanneState*(BaseCorvanneStage& stage)> make;
    };
    // Makes and adds the sub-states in the order given, each only once the one before was added, and
    // answers them by id. Any failure: OutOfMemoryException with `stageName` (the constructor's name).
    std::map<int32_t, LState*> AddSubStates(std::initializer_list<SubStateMaker> states, const char* stageName);
    // The state with `id`; null when there is none.
    BaseCorvanneState* FindState(int32_t id) const;
    void RequestRefreshNotice();
    void PostEvent(EventCorvanne* event);

    BaseCorvanneMainState* GetOwner() const { return m_owner; }
    ControllerManager& GetControllerManager() { return m_controllers; }
    EventHandler& GetEventSink() { return m_sink; }

private:
    BaseCorvanneMainState* m_owner;
    std::map<int32_t, std::unique_ptr<BaseCorvanneState>> m_states;
    ControllerManager& m_controllers;
    EventHandler& m_sink;
};

// Makers for AddSubStates: a sub-state of its own, one built over the stage's event handler (it posts
// through package observers of its own), and one that only names its place in the table.
template <class State> BaseCorvanneState* MakeSubState(BaseCorvanneStage&) { return new State(); }
template <class State> BaseCorvanneState* MakeObservingSubState(BaseCorvanneStage& stage) {
    return new State(stage.GetEventSink());
}

// The kind of disc the workflow makes: 1 DVD-Video (initial), 2 DVD-VR, 3 HD data disc.
class BurningMode : public QelSyncObject {
public:
    static constexpr int32_t DvdVideo = 1;
    static constexpr int32_t DvdVr = 2;
    static constexpr int32_t HdDataDisc = 3;

    void Set(int32_t mode);
    int32_t Get() const;
    bool IsHdDataDisc() const { return Get() == HdDataDisc; }

private:
    int32_t m_mode = DvdVideo;
};

} // namespace Velmora
