// CBaseFilter: state changes over the pins, the clock, the graph and the pin queries.
#include "FilterGraph/BaseFilter.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/BasePin.h"

#include <algorithm>
#include <new>

namespace Velmora {

namespace {

// Cuts the name to leave room for the terminator: with a capacity of 128, a name of 200 characters
// keeps 127. capacity must be at least 1, or the subtraction wraps around.
void CopyName(const std::u16string& name, char16_t* target, size_t capacity) {
    const size_t length = std::min(name.size(), capacity - 1);
    std::copy_n(name.data(), length, target);
    target[length] = 0;
}

} // namespace

// The lock belongs to the derived class and is only borrowed, so it must outlive every call made
// on this base.
CBaseFilter::CBaseFilter(const char16_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr)
    : CUnknown(name, outer, hr), m_clsid(clsid), m_pLock(lock) {}

// The clock is the only interface held with a reference; the graph and its event sink are plain
// pointers and must not be released here.
CBaseFilter::~CBaseFilter() {
    if (m_pClock != nullptr) {
        m_pClock->Release();
    }
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IBaseFilter) {
        return GetInterface(static_cast<IBaseFilter*>(this), object);
    }
    if (iid == IID_IMediaFilter) {
        return GetInterface(static_cast<IMediaFilter*>(this), object);
    }
    if (iid == IID_IPersist) {
        return GetInterface(static_cast<IPersist*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = m_clsid;
    return S_OK;
}

// Keeps going when a pin fails, so that every connected pin gets its Inactive call, and returns
// the first error.
HRESULT CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                const HRESULT hr = pin->Inactive();
                if (FAILED(hr) && SUCCEEDED(result)) {
                    result = hr;
                }
            }
        }
    }
    // The filter counts as stopped even after an error, which keeps Disconnect and later
    // connections possible.
    m_State = State_Stopped;
    return result;
}

// Activates the connected pins only when coming from stopped; going from running to paused changes
// just the state. A pin that fails ends the call with the state still stopped.
HRESULT CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    if (m_State == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                const HRESULT hr = pin->Active();
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
    CAutoLock lock(m_pLock);
    // Stored before any pin runs, because StreamTime measures from it.
    m_tStart = start;
    if (m_State == State_Stopped) {
        // Goes through Pause so that each pin sees Active before Run. Pause takes the same lock
        // again, which works only because a critical section may be re-entered by its owner.
        const HRESULT hr = Pause();
        if (FAILED(hr)) {
            return hr;
        }
    }
    // On a filter that is already running, only the start time changes and the pins are not
    // called.
    if (m_State != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin != nullptr && pin->IsConnected()) {
                const HRESULT hr = pin->Run(start);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

// The timeout is ignored because state changes here finish before their call returns, so there is
// nothing to wait for.
HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    *state = m_State;
    return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
    CAutoLock lock(m_pLock);
    // The new clock gets its reference before the old one loses its own; otherwise setting the
    // same clock again could destroy it in between.
    if (clock != nullptr) {
        clock->AddRef();
    }
    if (m_pClock != nullptr) {
        m_pClock->Release();
    }
    m_pClock = clock;
    return S_OK;
}

// Having no clock is a success with a null result; otherwise the caller must release what it gets.
HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    *clock = m_pClock;
    if (m_pClock != nullptr) {
        m_pClock->AddRef();
    }
    return S_OK;
}

// Clock time minus the start given to Run: a clock at 50,000,000 and a start of 30,000,000 give
// 20,000,000, or 2 seconds in units of 100 ns. The result is negative until the start time is
// reached.
HRESULT CBaseFilter::StreamTime(REFERENCE_TIME& streamTime) {
    if (m_pClock == nullptr) {
        return VFW_E_NO_CLOCK;
    }
    const HRESULT hr = m_pClock->GetTime(&streamTime);
    if (FAILED(hr)) {
        return hr;
    }
    streamTime -= m_tStart;
    return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** pins) {
    if (pins == nullptr) {
        return E_POINTER;
    }
    *pins = new (std::nothrow) CEnumPins(this, nullptr);
    return *pins != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The id is the pin's name, the same string QueryId returns, so an id saved from there finds the
// pin again. Case matters in the comparison.
HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (pin == nullptr || id == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin* candidate = GetPin(i);
        if (candidate != nullptr && candidate->Name() == id) {
            *pin = candidate;
            candidate->AddRef();
            return S_OK;
        }
    }
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    CopyName(m_name, info->achName, MAX_FILTER_NAME);
    info->pGraph = m_pGraph;
    // The graph pointer in the structure carries a reference that the caller must release.
    if (m_pGraph != nullptr) {
        m_pGraph->AddRef();
    }
    return S_OK;
}

// A null graph means the filter is leaving. Clearing the sink first ensures that no events go to
// the former graph.
HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
    CAutoLock lock(m_pLock);
    m_pGraph = graph;
    m_pSink = nullptr;
    if (graph != nullptr) {
        // Held without a reference, as the graph itself is: the graph outlives its filters' membership.
        if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&m_pSink)))) {
            m_pSink->Release();
        } else {
            m_pSink = nullptr;
        }
    }
    m_name = name != nullptr ? name : u"";
    return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPWSTR*) {
    return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    // A local copy makes the null test and the call use the same pointer even if the filter leaves
    // the graph in between.
    IMediaEventSink* sink = m_pSink;
    if (sink == nullptr) {
        return E_NOTIMPL;
    }
    // The graph needs to know which filter has finished, so the caller's param2 is replaced. The
    // cast to IBaseFilter comes first because another base's address may differ.
    if (code == EC_COMPLETE) {
        param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
    }
    return sink->Notify(code, param1, param2);
}

} // namespace Velmora
