// Locks and events of the filter classes: the re-entrant critical section, its scoped lock, and an
// event that is a Win32 HANDLE (so clocks and callers can wait on it with others).
#pragma once

#include "FilterGraph/FilterGraphExport.h"
#include "os/Win32Handles.h"

#include <mutex>

namespace Velmora {

// A re-entrant lock, as a Win32 critical section: the owning thread may take it again.
class FILTERGRAPH_API CCritSec {
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for its scope.
class CAutoLock {
public:
    explicit CAutoLock(CCritSec* lock) : m_lock(lock) { m_lock->Lock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    ~CAutoLock() { m_lock->Unlock(); }

private:
    CCritSec* m_lock;
};

// An unnamed event handle, automatic reset unless asked for manual, owned by the object.
class FILTERGRAPH_API CAMEvent {
public:
    explicit CAMEvent(BOOL manualReset = FALSE);
    CAMEvent(const CAMEvent&) = delete;
    CAMEvent& operator=(const CAMEvent&) = delete;
    ~CAMEvent();

    operator HANDLE() const { return m_hEvent; }
    void Set() { SetEvent(m_hEvent); }
    void Reset() { ResetEvent(m_hEvent); }
    // True when the event was set within the time-out (an automatic one is consumed).
    BOOL Wait(DWORD timeoutMs = INFINITE) {
        return WaitForSingleObject(m_hEvent, timeoutMs) == WAIT_OBJECT_0;
    }
    BOOL Check() { return Wait(0); }

private:
    HANDLE m_hEvent;
};

} // namespace Velmora
