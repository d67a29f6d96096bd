// ILAsProjectSession: the process-wide authoring-engine session and its current engine project.
#pragma once

#include "AsLayoutBuilder/AsLayoutBuilderExport.h"

#include "AsBridge/LAsError.h"
#include "AsBridge/LAsProject.h"

#include <memory>

class LAsPreview;

namespace Velmora {

// The engine is started once per process and works on one project at a time. The session owns that
// state; every package that generates, writes or previews shares it through the pointers that
// CreateAsProjectSession hands out (one reference count per session). Every operation acts on the
// process's current session, whichever pointer it is called through, and all but GetProject hold the
// session lock. Any thread.
class ASLAYOUTBUILDER_API ILAsProjectSession {
public:
    // The application name given to the engine: "Reelcraft".
    static const char16_t* const APP_NAME_STRING;

    // The last pointer going destroys the session: when it is still current, its project is closed
    // with clean-up and the engine quit, and there is no current session afterwards.
    virtual ~ILAsProjectSession();
    // The current project's preview; IllegalStateException "AsProjectSession::CreatePreview" without a
    // current session or project.
    virtual LAsError CreatePreview(LAsPreview*& preview) = 0;
    // Closes the project with clean-up and stops the engine (errors ignored); the session stays
    // current. Nothing when the engine is not running.
    virtual void Quit() = 0;
    // The current project, or null. Takes no lock.
    virtual LAsProject* GetProject() = 0;
    // Resets the project's progress callback and closes (and deletes) it; the session holds no project
    // afterwards, also when closing failed. 65535 without a current session or project.
    virtual LAsError CloseProject(bool cleanUp) = 0;
    // The project's progress callback; 65535 without a current session or project.
    virtual LAsError SetProgressCallback(ProgressFunction function, void* userData) = 0;
    virtual LAsError ResetProgressCallback() = 0;

    // The current session, made (and the engine started) when there is none; an empty pointer while
    // locked. IllegalStateException "Could not Initialize Authorscript" when the engine does not
    // start (nothing becomes current; the next call tries again).
    static std::shared_ptr<ILAsProjectSession> CreateAsProjectSession();
    // Before the disc drives go to the burning library: the current session's project is closed with
    // clean-up and the engine quit, the session stops being current, and CreateAsProjectSession hands
    // out nothing until RestartAsProjectSession.
    static void QuitAndLockAsProjectSession();
    // Lifts the lock; the next CreateAsProjectSession makes a new session.
    static void RestartAsProjectSession();

protected:
    ILAsProjectSession() = default;
    ILAsProjectSession(const ILAsProjectSession&) {}
    ILAsProjectSession& operator=(const ILAsProjectSession&) { return *this; }
};

} // namespace Velmora
