// ILThreadedCommand: a command that the command processor runs on a thread of its own.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"
#include "ActionRunner/ILCommand.h"

namespace Velmora {

// Built as ILCommand. ILActionRunner::Run starts a thread for it and returns at once; Execute then
// runs on that thread, so every report of the command reaches the observers there. A command that
// overrides ProceedExecution as its whole thread body notifies started, progress and its final
// result itself and returns null. The processor deletes the command on its thread's end.
class ACTIONRUNNER_API ILThreadedCommand : public ILCommand {
public:
    ILThreadedCommand(ILCommandObservable& observable, CommandType type);
    ~ILThreadedCommand() override;
};

} // namespace Velmora
