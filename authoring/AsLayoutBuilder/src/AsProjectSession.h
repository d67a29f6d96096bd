// AsProjectSession: the one implementation of the engine session.
#pragma once

#include "AsLayoutBuilder/ILAsProjectSession.h"

#include <atomic>

namespace Velmora {

// See ILAsProjectSession. Adds SetProject, which the project generator reaches by converting its
// session pointer.
class AsProjectSession : public ILAsProjectSession {
public:
    // Starts the engine with APP_NAME_STRING; IllegalStateException "Could not Initialize Authorscript"
    // (logged) when it reports an error.
    AsProjectSession();
    ~AsProjectSession() override;

    LAsError CreatePreview(LAsPreview*& preview) override;
    void Quit() override;
    LAsProject* GetProject() override;
    LAsError CloseProject(bool cleanUp) override;
    LAsError SetProgressCallback(ProgressFunction function, void* userData) override;
    LAsError ResetProgressCallback() override;
    // The current session holds `project` from now on. IllegalStateException
    // "AsProjectSession::SetProject" without a current session or when it already holds one (close
    // that first).
    virtual void SetProject(LAsProject* project);

    static std::shared_ptr<ILAsProjectSession> Create();
    static void QuitAndLock();
    static void Restart();

private:
    // Each runs with the session lock held.
    static LAsError closeProjectOf(AsProjectSession* session, bool cleanUp);
    static void quitOf(AsProjectSession* session);

    bool m_engineInitialised = false;
    std::atomic<LAsProject*> m_project{nullptr};
};

} // namespace Velmora
