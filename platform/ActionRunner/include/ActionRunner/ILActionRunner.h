// ILActionRunner: the command processor that the edit managers submit their commands to.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

namespace Velmora {

class ILCommand;

// Run takes ownership of `command` (made with new) in every case, thrown exceptions included.
// A plain command has run and notified on the calling thread when Run returns; an
// ILThreadedCommand is started on a thread of its own and Run returns at once. The answer is the
// submission's number: 1 for a runner's first submission, one more for each later one. Any thread
// may call Run, also a command's own thread. Throws CommandExecutionException ("ActionRunner::Run")
// for a null command, when a plain command's body throws (the command is deleted), when a thread
// cannot be started, and for a threaded command submitted while its manager is being released.
class ACTIONRUNNER_API ILActionRunner {
public:
    virtual int Run(ILCommand* command) = 0;

protected:
    virtual ~ILActionRunner();
};

} // namespace Velmora
