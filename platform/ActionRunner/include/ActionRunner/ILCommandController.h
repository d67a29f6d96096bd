// ILCommandController: the base of every command manager: its processor, structure and observable.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

namespace Velmora {

class ILActionRunner;
class ILActionRunnerManager;
class ILCommandObservable;
class ILDvdStructManager;

// Holds references to the processor's manager and the DVD structure manager, which the caller
// keeps alive longer than the controller, and the observable that every command of the manager is
// given (set once, at the end of the derived manager's constructor; not owned). A copy shares all
// three.
class ACTIONRUNNER_API ILCommandController {
public:
    ILCommandController(const ILCommandController& other);
    ILCommandController& operator=(const ILCommandController&) = delete;

    ILDvdStructManager& getDvdStructManager() const { return m_structManager; }
    ILActionRunner& getActionRunner() const;
    // Asserts that the observable has been set.
    ILCommandObservable& getCommandObservable() const;

protected:
    ILCommandController(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    virtual ~ILCommandController();
    void setCommandObservable(ILCommandObservable* observable) { m_observable = observable; }

private:
    ILActionRunnerManager& m_runnerManager;
    ILDvdStructManager& m_structManager;
    ILCommandObservable* m_observable = nullptr;
};

} // namespace Velmora
