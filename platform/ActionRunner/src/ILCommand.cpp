// The command base: the library's split of a run into body, report and finishing step.
#include "ActionRunner/ILCommand.h"
#include "ActionRunner/ILCommandObservable.h"
#include "ActionRunner/ILThreadedCommand.h"

namespace Velmora {

// Runs a command as body, report and finishing step: Execute calls ProceedExecution, which reports
// a non-null result of DoCommand, and then Finalize. An exception from the body skips both the
// report and Finalize.
ILCommand::ILCommand(ILCommandObservable& observable, CommandType type)
    : m_observable(observable), m_type(type) {}

ILCommand::~ILCommand() = default;

void* ILCommand::Execute() {
    void* result = ProceedExecution();
    Finalize();
    return result;
}

void* ILCommand::ProceedExecution() {
    void* result = DoCommand();
    if (result != nullptr) {
        notifyObservers(result);
    }
    return result;
}

void ILCommand::Finalize() {}

void ILCommand::notifyObservers(void* result) {
    // The mark has to come first, because the notification needs it set.
    m_observable.MarkChanged();
    m_observable.Notify(result);
}

ILThreadedCommand::ILThreadedCommand(ILCommandObservable& observable, CommandType type)
    : ILCommand(observable, type) {}

ILThreadedCommand::~ILThreadedCommand() = default;

} // namespace Velmora
