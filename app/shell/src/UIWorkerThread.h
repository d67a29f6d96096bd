// A worker thread of a control: an os thread with a stop and a work event (both manual-reset, made
// unset), stopped cooperatively. The control's UI thread joins it while still answering the messages
// the worker sends it, so a join never waits on a worker that waits on the UI thread.
#pragma once

#include "os/Win32Handles.h"

#include <atomic>
#include <functional>
#include <thread>

namespace Velmora {

class UIWorkerThread {
public:
    UIWorkerThread() = default;
    ~UIWorkerThread();
    UIWorkerThread(const UIWorkerThread&) = delete;
    UIWorkerThread& operator=(const UIWorkerThread&) = delete;

    // Makes the events and starts `body` as the thread `name` (at most 15 characters; the name the
    // system lists it by), at below-normal priority when asked; false when the events cannot be made
    // or a worker was started before.
    bool Start(std::function<void()> body, bool belowNormal, const char* name);
    bool WasStarted() const { return m_started; }
    // Whether the worker was started and not joined yet.
    bool IsRunning() const { return m_thread.joinable(); }

    HANDLE StopEvent() const { return m_stop; }
    HANDLE WorkEvent() const { return m_work; }
    // For the worker: waits for the stop or the work event; true on stop.
    bool WaitStopOrWork() const;
    bool StopRequested() const;

    // Sets the stop event and joins the worker, answering messages sent to this thread meanwhile;
    // then closes the events. Nothing when no worker was started.
    void StopAndJoin();

private:
    std::thread m_thread;
    HANDLE m_stop{};
    HANDLE m_work{};
    HANDLE m_done{};
    std::atomic<bool> m_finished{false};
    bool m_started = false;
};

} // namespace Velmora
