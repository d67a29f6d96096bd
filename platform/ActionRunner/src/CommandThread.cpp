// CommandThread: one threaded command's run on its own thread.
#include "CommandThread.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <exception>
#include <string>

namespace Velmora {

CommandThread::CommandThread(std::unique_ptr<ILThreadedCommand> command)
    : QelThread("ActionRunner command"), m_command(std::move(command)) {}

CommandThread::~CommandThread() {
    join(-1);
}

void CommandThread::run() {
    try {
        m_command->Execute();
    } catch (const std::exception& error) {
        Os::WriteDebugOutput(u"ActionRunner::Run: a threaded command ended by an exception: " +
                             Os::Utf8ToUtf16(error.what()));
    } catch (...) {
        Os::WriteDebugOutput(u"ActionRunner::Run: a threaded command ended by an unknown exception");
    }
    // The command goes on its own thread, so what it holds is released before the thread ends.
    m_command.reset();
}

} // namespace Velmora
