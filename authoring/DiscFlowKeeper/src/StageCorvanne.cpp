#include "StageCorvanne.h"

#include "EventCatalogue.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

namespace {

// Before the event thread has started the workflow; its entry does nothing.
class MainStateInitializing final : public BaseCorvanneMainState {
public:
    int32_t GetStateId() override { return StageCorvanne::kInitializing; }
    LString GetStateName() override {
        static const LString name(u"MainStateInitializing");
        return name;
    }
};

// The end of the workflow: no rows, every further event is unhandled.
class MainStateTerminated final : public BaseCorvanneMainState {
public:
    int32_t GetStateId() override { return StageCorvanne::kTerminated; }
    LString GetStateName() override {
        static const LString name(u"MainStateTerminated");
        return name;
    }
};

} // namespace

StageCorvanne::StageCorvanne(ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(nullptr, controllers, sink) {
    MainStateInitializing* initializing = nullptr;
    MainStateTerminated* terminated = nullptr;
    try {
        // addState owns each state from the call on, whatever it throws.
        initializing = new MainStateInitializing();
        addState(initializing);
        terminated = new MainStateTerminated();
        addState(terminated);
    } catch (...) {
        throw OutOfMemoryException("StageCorvanne::StageCorvanne");
    }
    initializing->AddTransition(WorkflowEvent::Stop, terminated);
    SetInitialState(initializing);
}

StageCorvanne::~StageCorvanne() = default;

} // namespace Velmora
