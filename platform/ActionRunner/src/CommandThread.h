// CommandThread: the thread that runs one threaded command and then deletes it.
#pragma once

#include "ActionRunner/ILThreadedCommand.h"

#include "QelThread/QelThread.h"

#include <memory>

namespace Velmora {

// Owns the command. run() executes it and deletes it on the thread; no exception leaves run().
// The destructor waits for the thread.
class CommandThread final : public QelThread {
public:
    explicit CommandThread(std::unique_ptr<ILThreadedCommand> command);
    ~CommandThread() override;
    void run() override;

private:
    std::unique_ptr<ILThreadedCommand> m_command;
};

} // namespace Velmora
