// ActionRunnerManager: the command processor and the registry of its running command threads.
#pragma once

#include "ActionRunner/ILActionRunner.h"
#include "ActionRunner/ILActionRunnerManager.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class CommandThread;
class ILThreadedCommand;

// The manager is its own runner. The registry is guarded by a lock that is never held while a
// command runs or while a thread is joined.
class ActionRunnerManager final : public ILActionRunnerManager, public ILActionRunner {
public:
    ActionRunnerManager();
    ~ActionRunnerManager() override;

    void Release() override;
    ILActionRunner& GetActionRunner() override { return *this; }
    unsigned GetRunningCommandCount() override;
    int Run(ILCommand* command) override;

private:
    void runPlain(std::unique_ptr<ILCommand> command);
    void startThreaded(std::unique_ptr<ILThreadedCommand> command);
    // Joins and drops the threads whose commands have ended.
    void reapEnded();
    void joinAll();

    std::atomic<int> m_submissions{0};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CommandThread>> m_threads;
    bool m_closing = false;
};

} // namespace Velmora
