// Reference clocks: CBaseReferenceClock (a monotonic time in 100-ns units and the advise requests it
// serves on a thread of its own) and CSystemClock, the graph's default clock.
#pragma once

#include "COM/Unknown.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"
#include "os/Win32Handles.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Velmora {

// A clock. Its time never runs backwards: GetPrivateTime's value is kept from falling. Advise requests
// set their event (a HANDLE) once the time is reached (a periodic one again every period) on the
// clock's advise thread, which runs while requests are pending. The time reads the process's
// monotonic milliseconds, so tests that install a test clock (os/Clock.h) move it. Thread-safe.
class FILTERGRAPH_API CBaseReferenceClock : public CUnknown, public IReferenceClock {
public:
    CBaseReferenceClock(const char16_t* name, IUnknown* outer, HRESULT* hr);
    ~CBaseReferenceClock() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT GetTime(REFERENCE_TIME* time) override;
    // E_INVALIDARG for a null event or a time before 0; the event is set at once when the time is past.
    HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event,
                       DWORD_PTR* cookie) override;
    // E_INVALIDARG for a null event or a period of 0 or less.
    HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE semaphore,
                           DWORD_PTR* cookie) override;
    // S_FALSE for a cookie that names no pending request.
    HRESULT Unadvise(DWORD_PTR cookie) override;

    // The clock's own time source; the base reads the monotonic milliseconds times 10,000.
    virtual REFERENCE_TIME GetPrivateTime();

private:
    struct Advice {
        REFERENCE_TIME due;
        REFERENCE_TIME period; // 0 for a single advise
        HANDLE event;
    };

    void AdviseThread();
    HRESULT AddAdvice(REFERENCE_TIME due, REFERENCE_TIME period, HANDLE event, DWORD_PTR* cookie);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<DWORD_PTR, Advice> m_advices;
    DWORD_PTR m_lastCookie = 0;
    REFERENCE_TIME m_lastTime = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

// The system clock (CLSID_SystemClock), which the graph uses unless a filter offers its own.
class FILTERGRAPH_API CSystemClock final : public CBaseReferenceClock, public IPersist {
public:
    CSystemClock(const char16_t* name, IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
    HRESULT GetClassID(CLSID* clsid) override;

    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
};

} // namespace Velmora
