// The watch thread of one start: starts the server program, waits for its standby, then keeps it
// alive with heartbeats until the client ends it.
#pragma once

#include "QelThread/QelThread.h"

#include "os/ChildProgram.h"

#include <atomic>

namespace Velmora {

class IBuildHostListener;

namespace ClientSide {
class BuildRunner;
}

class AuthoringThread : public QelThread {
public:
    // The server's command line: its name as the program sees it, and the one argument.
    static constexpr const char16_t* kProgramName = u"BuildHostExe.exe";
    static constexpr const char16_t* kProgramArgument = u"/RLQ";

    AuthoringThread(IBuildHostListener* listener, ClientSide::BuildRunner& runner);
    // After the join: the program is given ApplicationTerminateTimeOut to end and then terminated,
    // unless the client is authoring, when it is left running to finish the disc.
    ~AuthoringThread() override;
    void run() override;

    void SetWriting(bool writing) { m_writing.store(writing); }
    bool IsWriting() const { return m_writing.load(); }

private:
    // 0 at standby; 268 when the program ended first, 265 after the time-out, -1 when the client
    // asked to end, 1536 for any other failed wait.
    int WaitForStandby();
    void KeepAlive();

    IBuildHostListener* m_listener;
    ClientSide::BuildRunner& m_runner;
    std::atomic<bool> m_writing{false};
    Os::ChildProgram m_program;
};

} // namespace Velmora
