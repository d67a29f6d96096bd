// ILActionRunnerManager: the owner of a command processor and of its running command threads.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

namespace Velmora {

class ILActionRunner;

// Keeps a registry of the threaded commands still running; a finished one leaves it when the next
// command is submitted or when the manager is released. Release waits for every running threaded
// command to end (they stop by themselves or through their owners' abort signals), then deletes the
// manager; it must not be called from a command's thread. The runner lives as long as the manager.
class ACTIONRUNNER_API ILActionRunnerManager {
public:
    virtual void Release() = 0;
    virtual ILActionRunner& GetActionRunner() = 0;
    // The number of threaded commands started and not yet ended.
    virtual unsigned GetRunningCommandCount() = 0;

protected:
    virtual ~ILActionRunnerManager();
};

// A new manager owned by the caller (end it with Release); null when memory runs out.
ACTIONRUNNER_API ILActionRunnerManager* CreateActionRunnerManager();

} // namespace Velmora
