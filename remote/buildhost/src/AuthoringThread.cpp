// The watch thread: the server program's start, the standby check and the heartbeat loop.
#include "AuthoringThread.h"

#include "BuildRunner.h"
#include "ClientSettings.h"

#include "BuildHost/BuildHostRecords.h"
#include "BuildHost/IBuildHost.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/Log.h"

#include "os/Clock.h"

#include <cerrno>
#include <poll.h>

namespace Velmora {

// Looks after one server program from a thread of its own: run() launches it, waits for its
// standby and then sends heartbeats until the client sets the Exit event. The runner, shared with
// the client, supplies the events that wake this thread, while start-up failures go straight to
// the listener. Destruction joins the thread first and only then settles what becomes of the
// program.
AuthoringThread::AuthoringThread(IBuildHostListener* listener, ClientSide::BuildRunner& runner)
    : m_listener(listener), m_runner(runner) {}

AuthoringThread::~AuthoringThread() {
    // run() must have returned before m_program is looked at; Exit has to be set beforehand, or
    // the join would wait on the heartbeat loop.
    join();
    if (!m_program.IsStarted()) {
        return;
    }
    if (m_runner.State() == ClientSide::kAuthoring) {
        m_program.Detach();
        return;
    }
    if (!m_program.Wait(ClientSettings::ApplicationTerminateTimeOut())) {
        LFILE_LOG(u"BuildHost: the server did not end in time and is terminated");
        m_program.Cancel();
        m_program.Wait(Os::kWaitForever);
    }
}

void AuthoringThread::run() {
    if (m_listener == nullptr) {
        return;
    }
    const LString path = ClientSettings::ProgramPath();
    if (path.IsEmpty() || !LFileUtility::IsFileExist(path)) {
        m_listener->OnFailed(kBuildHostProgramMissing);
        return;
    }
    Os::ChildProgramSetup setup;
    setup.program = path.GetString();
    setup.argumentZero = kProgramName;
    setup.arguments = {kProgramArgument};
    // The caller's environment and folder; none of its descriptors.
    setup.standardOutput.kind = Os::ChildStream::Kind::Null;
    setup.standardError.kind = Os::ChildStream::Kind::Null;
    setup.closeOtherDescriptors = true;
    // The runner learns the listener and this thread before the program starts, so even its
    // earliest notifications find a receiver.
    m_runner.SetListener(m_listener, this);
    if (m_program.Start(setup) != 0) {
        m_listener->OnFailed(kBuildHostStartFailed);
        return;
    }
    const int standby = WaitForStandby();
    // -1 means the client asked to end, which is no failure, so the listener hears nothing.
    if (standby < 0) {
        return;
    }
    if (standby != kBuildHostSuccess) {
        m_listener->OnFailed(standby);
        return;
    }
    KeepAlive();
}

int AuthoringThread::WaitForStandby() {
    const int exitFd = m_program.ExitDescriptor();
    pollfd watched[3] = {{exitFd, POLLIN, 0},
                         {m_runner.Standby().NativeHandle(), POLLIN, 0},
                         {m_runner.Exit().NativeHandle(), POLLIN, 0}};
    const uint32_t timeOut = ClientSettings::InitializeTimeOut();
    const uint64_t started = Os::MonotonicMilliseconds();
    for (;;) {
        const uint64_t elapsed = Os::MonotonicMilliseconds() - started;
        // With a time-out of 30000 and 12000 gone, 18000 are left; once it has passed, 0 makes
        // poll look without blocking and the unsigned subtraction cannot wrap.
        const int left = elapsed >= timeOut ? 0 : static_cast<int>(timeOut - elapsed);
        const int ready = poll(watched, 3, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return kBuildHostOtherFailure;
        }
        if (ready == 0) {
            return kBuildHostInitializeTimeOut;
        }
        // An ended program outranks a standby signalled in the same wake, and so does the client's
        // Exit below.
        if (watched[0].revents != 0) {
            return kBuildHostStartFailed;
        }
        if (watched[2].revents != 0 && m_runner.Exit().Take()) {
            return -1;
        }
        if (watched[1].revents != 0 && m_runner.Standby().Take()) {
            return kBuildHostSuccess;
        }
    }
}

// Each pass waits a fresh interval, so a heartbeat goes out only after a whole quiet one, and none
// before the first Activity. Activity 3 s into a 5 s wait puts the next heartbeat at 8 s at the
// earliest. A changed writing flag counts from the next pass.
void AuthoringThread::KeepAlive() {
    bool active = false;
    for (;;) {
        const uint32_t interval =
            IsWriting() ? ClientSettings::HeartBeatNotifyTimeOutInWriting() : ClientSettings::HeartBeatNotifyTimeOut();
        Os::Event* events[2] = {&m_runner.Activity(), &m_runner.Exit()};
        size_t index = 0;
        const Os::WaitStatus woken = Os::WaitForAnyEvent(events, 2, interval, index);
        if (woken == Os::WaitStatus::Signalled && index == 0) {
            active = true;
        } else if (woken == Os::WaitStatus::Signalled) {
            return;
        } else if (woken == Os::WaitStatus::TimedOut) {
            if (active && m_runner.Send(BuildHostRequest(kHeartBeat)) != kBuildHostSuccess) {
                LFILE_LOG(u"BuildHost: the heartbeat could not be sent");
            }
        } else {
            return;
        }
    }
}

} // namespace Velmora
