// ILBuildRunner: the authoring server's executor as its host program holds it. It opens the server
// side of the channel the authoring-server client talks over, owns a workflow facade of its own,
// carries out the client's requests on the channel's receive thread and tells the host program through
// window messages when to re-arm its alive check, show or update its progress dialog, confirm a cancel
// and end.
#pragma once

#include "BuildRunner/BuildRunnerExport.h"

#include "UiRuntime/Handles.h"

namespace Velmora {

class BUILDRUNNER_API ILBuildRunner {
public:
    // Closes the channel, waits for a running media update, shuts the facade down and destroys the
    // executor; 0.
    virtual int Release() = 0;
    // Cancels the running authoring as the client's cancel does, without an answer.
    virtual void CancelAuthoring() = 0;
    // The host's status: while it is 0 nothing reaches the client; 0 while idle asks the host to end
    // (1034), 0 while authoring makes the host take over the progress display (1026).
    virtual void setDllStatus(int status) = 0;

protected:
    virtual ~ILBuildRunner();
};

// A new executor talking to the client over "BUILD_HOST" and to `hostWindow`; null when memory runs
// out.
BUILDRUNNER_API ILBuildRunner* CreateBuildRunner(HWND& hostWindow);

} // namespace Velmora
