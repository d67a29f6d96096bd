// CTransInPlaceFilter: a filter with one input and one output pin that changes (or only looks at) each
// sample in its own buffer and hands it on, sharing one allocator between upstream and downstream
// where it can.
#pragma once

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/SinkSupport.h"

namespace Velmora {

class CTransInPlaceFilter;

// The input pin "Input": takes the types CheckInputType takes (and, once the output is connected, that
// the downstream pin accepts); offers the downstream allocator to the upstream pin.
class FILTERGRAPH_API CTransInPlaceInputPin : public CBaseInputPin {
public:
    CTransInPlaceInputPin(const char16_t* objectName, CTransInPlaceFilter* filter, HRESULT* hr,
                          LPCWSTR pinName);

    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    HRESULT SetMediaType(const CMediaType* mediaType) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;

    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    IMemAllocator* PeekAllocator() const { return m_pAllocator; }

private:
    CTransInPlaceFilter* m_pTIPFilter;
};

// The output pin "Output": offers the input's type, and hands the input's allocator downstream when
// the downstream pin takes it.
class FILTERGRAPH_API CTransInPlaceOutputPin : public CBaseOutputPin {
public:
    CTransInPlaceOutputPin(const char16_t* objectName, CTransInPlaceFilter* filter, HRESULT* hr,
                           LPCWSTR pinName);

    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    HRESULT SetMediaType(const CMediaType* mediaType) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    // Takes `allocator` in place of the one decided (the input pin's, shared).
    void ReplaceAllocator(IMemAllocator* allocator);

    // IMediaSeeking and IMediaPosition pass to the filter upstream of the input.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

private:
    CTransInPlaceFilter* m_pTIPFilter;
    CSinkPosition m_position;
};

// Derived filters say which input types they take (CheckInputType) and change samples (Transform: S_OK
// delivers the sample, S_FALSE drops it, a failure is Receive's result). A sample whose buffer the
// filter may not change (a read-only upstream allocator when `modifiesData`) or that comes from another
// allocator than the downstream one is first copied into a downstream buffer. Start and stop of
// streaming (StartStreaming, StopStreaming) come with Pause out of Stopped and with Stop.
class FILTERGRAPH_API CTransInPlaceFilter : public CBaseFilter {
public:
    CTransInPlaceFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr,
                        bool modifiesData = true);
    ~CTransInPlaceFilter() override;

    int GetPinCount() override { return 2; }
    // 0 the input, 1 the output.
    CBasePin* GetPin(int n) override;
    HRESULT Stop() override;
    HRESULT Pause() override;

    virtual HRESULT CheckInputType(const CMediaType* mediaType) = 0;
    virtual HRESULT Transform(IMediaSample* sample) = 0;

    virtual HRESULT Receive(IMediaSample* sample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    virtual HRESULT StartStreaming() { return S_OK; }
    virtual HRESULT StopStreaming() { return S_OK; }
    virtual HRESULT SetMediaType(PIN_DIRECTION, const CMediaType*) { return S_OK; }
    virtual HRESULT CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
    virtual HRESULT BreakConnect(PIN_DIRECTION) { return S_OK; }
    virtual HRESULT CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }

    CTransInPlaceInputPin* InputPin() { return m_pInput; }
    CTransInPlaceOutputPin* OutputPin() { return m_pOutput; }
    bool ModifiesData() const { return m_bModifiesData; }
    CCritSec* FilterLock() { return &m_csFilter; }

protected:
    // A downstream buffer holding a copy of `source`'s bytes, times and flags; null on failure (with
    // AM_GBF_NOWAIT in `bufferFlags` also when no buffer is free at once).
    IMediaSample* Copy(IMediaSample* source, DWORD bufferFlags = 0);
    bool UsingDifferentAllocators() const;

    CCritSec m_csFilter;
    CCritSec m_csReceive;
    CTransInPlaceInputPin* m_pInput = nullptr;
    CTransInPlaceOutputPin* m_pOutput = nullptr;
    bool m_bModifiesData;
    BOOL m_bEOSDelivered = FALSE;
};

} // namespace Velmora
