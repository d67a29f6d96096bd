// The command manager base: what each manager hands its commands.
#include "ActionRunner/ILCommandController.h"
#include "ActionRunner/ILActionRunnerManager.h"

#include <cassert>

namespace Velmora {

// Gives command managers access to the action runner and to the observable their commands report
// through. The runner manager is held by reference, so it must outlive the controller.
ILCommandController::ILCommandController(ILActionRunnerManager& runnerManager,
                                         ILDvdStructManager& structManager)
    : m_runnerManager(runnerManager), m_structManager(structManager) {}

ILCommandController::ILCommandController(const ILCommandController& other) = default;

ILCommandController::~ILCommandController() = default;

ILActionRunner& ILCommandController::getActionRunner() const {
    return m_runnerManager.GetActionRunner();
}

ILCommandObservable& ILCommandController::getCommandObservable() const {
    // This constructor takes no observable, so the call is valid only after a derived class has
    // set one.
    assert(m_observable != nullptr && "the manager sets its observable in its constructor");
    return *m_observable;
}

} // namespace Velmora
