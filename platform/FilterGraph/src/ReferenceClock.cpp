// Reference clocks and their advise thread.
#include "FilterGraph/ReferenceClock.h"

#include "FilterGraph/Uuids.h"
#include "os/Clock.h"
#include "os/Win32Handles.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace Velmora {

// Hands out a time that does not run backwards and signals callers' handles when times they name
// arrive. AdviseTime and AdvisePeriodic check their arguments and store an entry through
// AddAdvice, which starts the worker thread on first use; AdviseThread then sleeps until the
// nearest due time, signals what is due and drops or reschedules it. The entries, the cookie
// counter and the last time given out are shared under m_mutex. CSystemClock adds a class
// identifier and a factory to this base.
CBaseReferenceClock::CBaseReferenceClock(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CUnknown(name, outer, hr) {}

CBaseReferenceClock::~CBaseReferenceClock() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

HRESULT CBaseReferenceClock::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IReferenceClock) {
        return GetInterface(static_cast<IReferenceClock*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

REFERENCE_TIME CBaseReferenceClock::GetPrivateTime() {
    return static_cast<REFERENCE_TIME>(Os::MonotonicMilliseconds()) * MILLISECONDS;
}

HRESULT CBaseReferenceClock::GetTime(REFERENCE_TIME* time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    const REFERENCE_TIME now = GetPrivateTime();
    std::lock_guard lock(m_mutex);
    // The largest time given out so far is kept: if the source gives 500 and then 480, both
    // callers get 500.
    if (now > m_lastTime) {
        m_lastTime = now;
    }
    *time = m_lastTime;
    return S_OK;
}

HRESULT CBaseReferenceClock::AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event,
                                        DWORD_PTR* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (event == 0 || baseTime + streamTime < 0) {
        return E_INVALIDARG;
    }
    // A period of 0 marks a one-shot entry, which AdviseThread erases after signalling it.
    return AddAdvice(baseTime + streamTime, 0, reinterpret_cast<HANDLE>(event), cookie);
}

HRESULT CBaseReferenceClock::AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime,
                                            HSEMAPHORE semaphore, DWORD_PTR* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    // A zero period must be refused here: it would be stored as a one-shot, and AdviseThread
    // divides by any other period.
    if (semaphore == 0 || startTime < 0 || periodTime <= 0) {
        return E_INVALIDARG;
    }
    return AddAdvice(startTime, periodTime, reinterpret_cast<HANDLE>(semaphore), cookie);
}

HRESULT CBaseReferenceClock::AddAdvice(REFERENCE_TIME due, REFERENCE_TIME period, HANDLE event,
                                       DWORD_PTR* cookie) {
    std::lock_guard lock(m_mutex);
    *cookie = ++m_lastCookie;
    m_advices[*cookie] = Advice{due, period, event};
    // Tested and started under m_mutex, so two first callers cannot both start a thread.
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { AdviseThread(); });
    }
    // The new entry may be due before the one the thread is sleeping towards, so it must wake and
    // work out its wait again.
    m_changed.notify_all();
    return S_OK;
}

HRESULT CBaseReferenceClock::Unadvise(DWORD_PTR cookie) {
    std::lock_guard lock(m_mutex);
    // A one-shot that has already been signalled is gone from the map, so its cookie gives
    // S_FALSE.
    return m_advices.erase(cookie) != 0 ? S_OK : S_FALSE;
}

void CBaseReferenceClock::AdviseThread() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // GetTime locks m_mutex itself, so the lock is let go around the call; entries are looked
        // at only after it is held again.
        lock.unlock();
        REFERENCE_TIME now = 0;
        GetTime(&now);
        lock.lock();
        REFERENCE_TIME next = MAX_TIME;
        for (auto entry = m_advices.begin(); entry != m_advices.end();) {
            Advice& advice = entry->second;
            if (advice.due <= now) {
                SetEvent(advice.event);
                if (advice.period == 0) {
                    entry = m_advices.erase(entry);
                    continue;
                }
                // A late periodic advice fires once and keeps its rhythm.
                advice.due += ((now - advice.due) / advice.period + 1) * advice.period;
            }
            // With due 1000, period 300 and now 1750, the entry was signalled once and due is now
            // 1000 + (750 / 300 + 1) * 300 = 1900. Entries that get here are due after now.
            next = std::min(next, advice.due);
            ++entry;
        }
        if (m_advices.empty()) {
            m_changed.wait(lock);
            continue;
        }
        // An installed clock source moves when its owner moves it: look again at short intervals.
        const REFERENCE_TIME waitUnits = Os::IsClockSourceInstalled() ? MILLISECONDS : next - now;
        // Reference time counts 100 ns units, so dividing by 10 gives microseconds: 50000 units
        // wait 5 ms. The floor of 100 microseconds keeps a very near due time from making the loop
        // spin. An early wake does no harm, as the loop reads the time again.
        m_changed.wait_for(lock, std::chrono::microseconds(std::max<REFERENCE_TIME>(waitUnits / 10, 100)));
    }
}

CSystemClock::CSystemClock(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CBaseReferenceClock(name, outer, hr) {}

HRESULT CSystemClock::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IPersist) {
        return GetInterface(static_cast<IPersist*>(this), object);
    }
    return CBaseReferenceClock::NonDelegatingQueryInterface(iid, object);
}

HRESULT CSystemClock::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = CLSID_SystemClock;
    return S_OK;
}

CUnknown* CSystemClock::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* clock = new (std::nothrow) CSystemClock(u"System clock", outer, hr);
    if (clock == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return clock;
}

} // namespace Velmora
