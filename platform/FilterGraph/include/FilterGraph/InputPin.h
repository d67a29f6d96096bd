// Input pins: CBaseInputPin (samples through IMemInputPin, allocator, flushing) and
// CRenderedInputPin (an input pin that ends a stream: end of stream becomes EC_COMPLETE once running).
#pragma once

#include "FilterGraph/BasePin.h"

namespace Velmora {

// An input pin taking samples pushed to it. Receive's base checks (CheckStreaming) refuse samples
// while the filter is stopped (VFW_E_WRONG_STATE), flushing (S_FALSE) or after a run-time error, and
// a sample that changes to a type the pin does not take (VFW_E_INVALIDMEDIATYPE, with EC_ERRORABORT).
class FILTERGRAPH_API CBaseInputPin : public CBasePin, public IMemInputPin {
public:
    CBaseInputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                  LPCWSTR pinName);
    ~CBaseInputPin() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // A CMemAllocator of its own when the upstream pin has not notified one.
    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
    // S_OK when Receive may wait: the filter renders (no output pins) or a downstream pin may wait.
    HRESULT ReceiveCanBlock() override;

    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT BreakConnect() override;
    HRESULT Inactive() override;

    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL IsFlushing() const { return m_bFlushing; }
    // S_OK when a sample may be taken now.
    virtual HRESULT CheckStreaming();

protected:
    IMemAllocator* m_pAllocator = nullptr;
    BOOL m_bReadOnly = FALSE;
    std::atomic<BOOL> m_bFlushing{FALSE};
};

// The input pin of a filter that renders its stream. Its end of stream is reported to the graph as
// EC_COMPLETE once the filter runs (at once when running, at the next Run when paused), once per run.
class FILTERGRAPH_API CRenderedInputPin : public CBaseInputPin {
public:
    CRenderedInputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                      LPCWSTR pinName);

    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;
    HRESULT Active() override;
    HRESULT Run(REFERENCE_TIME start) override;
    // The pin renders: no internal connections.
    HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;

protected:
    void DoCompleteHandling();

    BOOL m_bAtEndOfStream = FALSE;
    BOOL m_bCompleteNotified = FALSE;
};

} // namespace Velmora
