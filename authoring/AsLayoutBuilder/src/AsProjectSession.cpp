// AsProjectSession: the process-wide engine session, its lock and its factory.
#include "AsProjectSession.h"

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsPreview.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelRWLock.h"
#include "QelThread/QelTransaction.h"

namespace Velmora {
namespace {

// The engine's "no object" answer of the session's operations.
constexpr AS_Error kNoProject = 65535;

// Made once and never destroyed, so sessions that outlive static destruction still find it.
struct SessionState {
    // Guards `locked`, `currentRef` and every change of `current`. The pointer is atomic as well
    // because GetProject reads it without the lock.
    QelRWLock lock;
    std::atomic<AsProjectSession*> current{nullptr};
    // The count of the current session's pointers, so every pointer handed out shares it.
    std::weak_ptr<ILAsProjectSession> currentRef;
    // Set by QuitAndLock and cleared by Restart; in between, Create answers an empty pointer.
    bool locked = false;
};

SessionState& State() {
    static SessionState* state = new SessionState;
    return *state;
}

} // namespace

const char16_t* const ILAsProjectSession::APP_NAME_STRING = u"Reelcraft";

ILAsProjectSession::~ILAsProjectSession() = default;

std::shared_ptr<ILAsProjectSession> ILAsProjectSession::CreateAsProjectSession() {
    return AsProjectSession::Create();
}

void ILAsProjectSession::QuitAndLockAsProjectSession() {
    AsProjectSession::QuitAndLock();
}

void ILAsProjectSession::RestartAsProjectSession() {
    AsProjectSession::Restart();
}

// When this throws, the object was never complete, so its destructor does not run and Quit is not
// called for an engine that did not start.
AsProjectSession::AsProjectSession() {
    if (LAsBasicFunction::Init(LString(APP_NAME_STRING)).IsError()) {
        LFILE_LOG(u"Could not Initialize Authorscript\n");
        throw IllegalStateException("Could not Initialize Authorscript");
    }
    m_engineInitialised = true;
}

AsProjectSession::~AsProjectSession() {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    // Only the current session shuts the engine down. After QuitAndLock and Restart a newer
    // session may have started it again, and quitting here would stop the engine under that one.
    if (state.current.load() == this) {
        quitOf(this);
        state.current = nullptr;
        state.currentRef.reset();
    }
}

// Callers share one session: a second call gets a pointer on the same count, and the engine stops
// when the last pointer goes. The answer can be empty, so callers must check it.
std::shared_ptr<ILAsProjectSession> AsProjectSession::Create() {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    if (state.locked) {
        return {};
    }
    if (state.current.load() != nullptr) {
        if (std::shared_ptr<ILAsProjectSession> shared = state.currentRef.lock()) {
            return shared;
        }
        // Its last pointer has gone and its destructor waits for the lock: it is current no more.
        state.current = nullptr;
    }
    // The constructor may throw; `current` is still null at this point, so a failed start leaves
    // no session behind and a later call can try again.
    auto* session = new AsProjectSession;
    std::shared_ptr<ILAsProjectSession> shared(session);
    state.current = session;
    state.currentRef = shared;
    return shared;
}

void AsProjectSession::QuitAndLock() {
    LFILE_LOG(u"QuitAndLockAsProjectSession Start\n");
    {
        SessionState& state = State();
        QelTransaction transaction(&state.lock, QelLockExclusive);
        // Pointers to this session stay valid, but it is no longer current: until a new one is
        // created, CloseProject and the callback methods answer 65535, while CreatePreview and
        // SetProject throw.
        AsProjectSession* session = state.current.exchange(nullptr);
        state.currentRef.reset();
        state.locked = true;
        // The burning library takes the drives next: nothing of the engine may stay open.
        quitOf(session);
    }
    LFILE_LOG(u"QuitAndLockAsProjectSession Finish\n");
}

void AsProjectSession::Restart() {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    state.locked = false;
}

// Answers the engine's result of Close, or 65535 without a session or project. The callback is
// taken off before the project closes, and m_project becomes null even when Close reports an
// error, so that SetProject can take the next project.
LAsError AsProjectSession::closeProjectOf(AsProjectSession* session, bool cleanUp) {
    LAsError result(kNoProject);
    if (session == nullptr) {
        return result;
    }
    if (LAsProject* project = session->m_project.load()) {
        (void)project->ResetProgressCallback();
        result = project->Close(cleanUp);
    }
    session->m_project = nullptr;
    return result;
}

// The project is closed before the engine quits. Clearing the flag makes a second call do nothing,
// for example when the destructor follows Quit. The lock is already held here, so this uses
// closeProjectOf and not CloseProject, which takes the lock itself.
void AsProjectSession::quitOf(AsProjectSession* session) {
    if (session == nullptr || !session->m_engineInitialised) {
        return;
    }
    (void)closeProjectOf(session, true);
    (void)LAsBasicFunction::Quit();
    session->m_engineInitialised = false;
}

void AsProjectSession::Quit() {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    quitOf(state.current.load());
}

// Works on the current session, not on `this`, and takes no lock, so WithCurrentProject can call
// it inside its transaction. The answer holds only until some thread closes the project.
LAsProject* AsProjectSession::GetProject() {
    AsProjectSession* session = State().current.load();
    return session != nullptr ? session->m_project.load() : nullptr;
}

LAsError AsProjectSession::CloseProject(bool cleanUp) {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    return closeProjectOf(state.current.load(), cleanUp);
}

namespace {

// Runs `action` on the current session's project under the session lock; 65535 without one.
template <class Action> LAsError WithCurrentProject(Action&& action) {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    AsProjectSession* session = state.current.load();
    LAsProject* project = session != nullptr ? session->GetProject() : nullptr;
    return project != nullptr ? action(*project) : LAsError(kNoProject);
}

} // namespace

LAsError AsProjectSession::SetProgressCallback(ProgressFunction function, void* userData) {
    return WithCurrentProject([&](LAsProject& project) { return project.SetProgressCallback(function, userData); });
}

LAsError AsProjectSession::ResetProgressCallback() {
    return WithCurrentProject([](LAsProject& project) { return project.ResetProgressCallback(); });
}

// A missing project is an exception here, where the callback methods answer 65535.
LAsError AsProjectSession::CreatePreview(LAsPreview*& preview) {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    AsProjectSession* session = state.current.load();
    LAsProject* project = session != nullptr ? session->m_project.load() : nullptr;
    if (project == nullptr) {
        throw IllegalStateException("AsProjectSession::CreatePreview");
    }
    return project->CreatePreview(preview);
}

void AsProjectSession::SetProject(LAsProject* project) {
    SessionState& state = State();
    QelTransaction transaction(&state.lock, QelLockExclusive);
    AsProjectSession* session = state.current.load();
    // A held project is not replaced: m_project is the session's one reference to it, so it could
    // no longer be closed from here.
    if (session == nullptr || session->m_project.load() != nullptr) {
        throw IllegalStateException("AsProjectSession::SetProject");
    }
    session->m_project = project;
}

} // namespace Velmora
