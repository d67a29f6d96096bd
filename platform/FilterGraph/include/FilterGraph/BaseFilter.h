// CBaseFilter: the state, clock, graph and pins of a filter, and the IBaseFilter it answers.
#pragma once

#include "COM/Unknown.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/Sync.h"

#include <atomic>
#include <string>

namespace Velmora {

class CBasePin;

// A filter. Derived classes give its pins (GetPinCount, GetPin) and, where they need to, act on the
// state changes, which take the filter lock `lock` (owned by the caller) and make the connected pins
// active (Pause out of Stopped), run (Run) and inactive (Stop). The filter holds its graph without a
// reference (the graph holds the filter). A part of an aggregate when `outer` is given.
class FILTERGRAPH_API CBaseFilter : public CUnknown, public IBaseFilter {
public:
    CBaseFilter(const char16_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr = nullptr);
    ~CBaseFilter() override;

    DECLARE_IUNKNOWN
    // IBaseFilter, IMediaFilter and IPersist.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;

    HRESULT EnumPins(IEnumPins** pins) override;
    // The pin whose id (its name) is `id`; VFW_E_NOT_FOUND otherwise.
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT QueryVendorInfo(LPWSTR* vendorInfo) override;

    virtual int GetPinCount() = 0;
    // Pin `n` (no reference added), null when there is none.
    virtual CBasePin* GetPin(int n) = 0;
    // Changes whenever the pins change, so enumerators notice.
    virtual LONG GetPinVersion() { return m_PinVersion; }
    void IncrementPinVersion() { ++m_PinVersion; }

    // The stream time: the clock's time less the start time; VFW_E_NO_CLOCK without a clock.
    virtual HRESULT StreamTime(REFERENCE_TIME& streamTime);

    BOOL IsActive() const { return m_State != State_Stopped; }
    BOOL IsStopped() const { return m_State == State_Stopped; }
    FILTER_STATE State() const { return m_State; }
    IFilterGraph* GetFilterGraph() const { return m_pGraph; }
    const std::u16string& FilterName() const { return m_name; }

    // Sends an event to the graph (EC_COMPLETE carries this filter as its second parameter); E_NOTIMPL
    // when the filter is in no graph.
    HRESULT NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);

protected:
    std::atomic<FILTER_STATE> m_State{State_Stopped}; // read by the streaming threads without the lock
    IReferenceClock* m_pClock = nullptr;
    REFERENCE_TIME m_tStart = 0;
    CLSID m_clsid;
    CCritSec* m_pLock;
    std::u16string m_name;
    IFilterGraph* m_pGraph = nullptr;
    IMediaEventSink* m_pSink = nullptr;
    LONG m_PinVersion = 1;
};

} // namespace Velmora
