// ActionRunnerManager: plain commands on the caller's thread, threaded ones on threads of their own.
#include "ActionRunnerManager.h"
#include "CommandThread.h"

#include "ActionRunner/CommandExecutionException.h"
#include "ActionRunner/ILCommand.h"
#include "ActionRunner/ILThreadedCommand.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <exception>
#include <new>

namespace Velmora {

// Runs each submitted command either at once on the calling thread or on a CommandThread kept in a
// registry. Run takes ownership of the command, numbers it and picks the path by its dynamic type.
// The registry is the state that callers share, and it is changed under the lock. Ended threads
// leave it when a new threaded command arrives or the count is asked for. Destruction closes the
// registry and waits for what still runs.
ActionRunnerManager::ActionRunnerManager() = default;

ActionRunnerManager::~ActionRunnerManager() {
    joinAll();
}

// Returns only after the destructor has joined the running threads; the pointer is dead
// afterwards.
void ActionRunnerManager::Release() {
    delete this;
}

unsigned ActionRunnerManager::GetRunningCommandCount() {
    // Without this the count would include threads whose commands have ended but which nobody has
    // joined yet.
    reapEnded();
    std::lock_guard lock(m_mutex);
    return static_cast<unsigned>(m_threads.size());
}

int ActionRunnerManager::Run(ILCommand* command) {
    std::unique_ptr<ILCommand> owned(command);
    if (!owned) {
        throw CommandExecutionException("ActionRunner::Run");
    }
    const int number = ++m_submissions;
    if (auto* threaded = dynamic_cast<ILThreadedCommand*>(owned.get())) {
        // Both pointers name the same object, so the base pointer must let go before the derived
        // one takes over.
        owned.release();
        startThreaded(std::unique_ptr<ILThreadedCommand>(threaded));
    } else {
        runPlain(std::move(owned));
    }
    return number;
}

void ActionRunnerManager::runPlain(std::unique_ptr<ILCommand> command) {
    try {
        command->Execute();
    } catch (const std::exception& error) {
        Os::WriteDebugOutput(u"ActionRunner::Run: a command ended by an exception: " +
                             Os::Utf8ToUtf16(error.what()));
        throw CommandExecutionException("ActionRunner::Run");
    }
}

void ActionRunnerManager::startThreaded(std::unique_ptr<ILThreadedCommand> command) {
    reapEnded();
    std::unique_ptr<CommandThread> thread;
    try {
        thread = std::make_unique<CommandThread>(std::move(command));
    } catch (const std::bad_alloc&) {
        throw CommandExecutionException("ActionRunner::Run");
    }
    std::lock_guard lock(m_mutex);
    // Started under the lock, so Release either sees the thread in the registry or refuses it.
    if (m_closing || !thread->start()) {
        throw CommandExecutionException("ActionRunner::Run");
    }
    m_threads.push_back(std::move(thread));
}

void ActionRunnerManager::reapEnded() {
    // Ended threads are destroyed only after the inner block has given the lock back, because the
    // CommandThread destructor joins.
    std::vector<std::unique_ptr<CommandThread>> ended;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            // A zero wait tells whether the thread has ended; from the thread itself it answers false.
            if ((*it)->join(0)) {
                ended.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ActionRunnerManager::joinAll() {
    std::vector<std::unique_ptr<CommandThread>> running;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        // Taken out under the lock and joined without it, so a command that calls the manager
        // while it finishes can still get the mutex.
        running.swap(m_threads);
    }
    for (auto& thread : running) {
        thread->join(-1);
    }
}

ILActionRunnerManager* CreateActionRunnerManager() {
    return new (std::nothrow) ActionRunnerManager();
}

} // namespace Velmora
