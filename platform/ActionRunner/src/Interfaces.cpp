// The out-of-line destructors of the processor's interfaces, and the processor's exception.
#include "ActionRunner/CommandExecutionException.h"
#include "ActionRunner/ILActionRunner.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "ActionRunner/ILCommandObservable.h"

namespace Velmora {

CommandExecutionException::CommandExecutionException(const std::string& message)
    : std::runtime_error(message) {}
CommandExecutionException::~CommandExecutionException() = default;

ILCommandObservable::~ILCommandObservable() = default;
ILActionRunner::~ILActionRunner() = default;
ILActionRunnerManager::~ILActionRunnerManager() = default;

} // namespace Velmora
