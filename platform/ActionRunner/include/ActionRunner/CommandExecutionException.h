// CommandExecutionException: what the command processor throws when it cannot run a command.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

#include <stdexcept>
#include <string>

namespace Velmora {

// Carries "Class::method" of the operation that refused, read through what(). Thrown by
// ILActionRunner::Run for a null command, a command whose body threw, a threaded command whose
// thread could not start, and a threaded command submitted while the manager is being released.
class ACTIONRUNNER_API CommandExecutionException : public std::runtime_error {
public:
    explicit CommandExecutionException(const std::string& message);
    CommandExecutionException(const CommandExecutionException&) = default;
    CommandExecutionException& operator=(const CommandExecutionException&) = default;
    ~CommandExecutionException() override;
};

} // namespace Velmora
