// The worker-thread base of the device plug-ins: a thread in a single-threaded COM apartment that runs
// ThreadMain until it returns; Stop sets the stop event the body watches and waits for the end.
#pragma once

#include "NolmShared/MyCritSec.h"

#include "COM/ComBase.h"
#include "os/Win32Handles.h"

#include <thread>

namespace Velmora::NolmDevices {

class NolmThread {
public:
    // How long Stop waits for the body to return.
    static constexpr DWORD kStopWaitMs = 30000;

    NolmThread() = default;
    NolmThread(const NolmThread&) = delete;
    NolmThread& operator=(const NolmThread&) = delete;

    // Starts the thread once and returns when it has started (E_FAIL while one exists).
    HRESULT Start();
    // Sets the stop event and waits up to kStopWaitMs for the body to end; a body that has not ended
    // by then is left to run on its own (detached) and the owner goes on. S_OK always.
    HRESULT Stop();
    // A thread was started and has not ended.
    bool IsRunning();

protected:
    // The owner's destructor stops the thread (this base has no virtual destructor).
    ~NolmThread();
    // Runs on the new thread before the starter is released.
    virtual HRESULT OnThreadStart() { return S_OK; }
    // The body: watches StopEvent() and returns soon after it is set.
    virtual HRESULT ThreadMain() = 0;
    HANDLE StopEvent() const { return m_stop; }

private:
    void ThreadProc();
    // Under the lock: the handles of a thread that ended (or was given up) closed and cleared.
    void Clear();

    HANDLE m_stop = nullptr;
    std::thread m_thread;
    HANDLE m_started = nullptr;
    HANDLE m_ended = nullptr;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
