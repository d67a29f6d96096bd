// CBasePin: a pin's connection, media type and segment, the connection handshake between two pins, and
// the enumerators of a filter's pins and a pin's media types.
#pragma once

#include "COM/Unknown.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Sync.h"

#include <atomic>
#include <string>

namespace Velmora {

class CBaseFilter;

// A pin of a CBaseFilter. Its references are its filter's. Connecting: the output pin's Connect
// agrees a media type (the given one when it is complete, else the first type of the receiving pin's,
// then of its own list that both accept), the receiving pin's ReceiveConnection takes it, and
// CompleteConnect finishes (the output pin decides the allocator there). Connections change only while
// the filter is stopped (VFW_E_NOT_STOPPED). The lock is the filter's.
class FILTERGRAPH_API CBasePin : public CUnknown, public IPin, public IQualityControl {
public:
    CBasePin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR pinName,
             PIN_DIRECTION direction);
    ~CBasePin() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mediaType) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mediaType) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mediaType) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(LPWSTR* id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* mediaType) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
    HRESULT EndOfStream() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    HRESULT Notify(IBaseFilter* self, Quality quality) override;
    HRESULT SetSink(IQualityControl* sink) override;

    // S_OK when the pin takes the type, else a failure (or S_FALSE).
    virtual HRESULT CheckMediaType(const CMediaType* mediaType) = 0;
    virtual HRESULT SetMediaType(const CMediaType* mediaType);
    // Checks the other pin before a connection (the base refuses a pin of the same direction).
    virtual HRESULT CheckConnect(IPin* pin);
    virtual HRESULT BreakConnect();
    virtual HRESULT CompleteConnect(IPin* receivePin);
    // Type `position` of the pin's own list; VFW_S_NO_MORE_ITEMS past its end (the base has none).
    virtual HRESULT GetMediaType(int position, CMediaType* mediaType);
    virtual LONG GetMediaTypeVersion() { return m_TypeVersion; }
    void IncrementTypeVersion() { ++m_TypeVersion; }

    // Called by the filter on its state changes, for connected pins.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

    BOOL IsConnected() const { return m_Connected != nullptr; }
    BOOL IsStopped() const;
    IPin* GetConnected() const { return m_Connected; }
    const CMediaType& CurrentMediaType() const { return m_mt; }
    const std::u16string& Name() const { return m_name; }
    REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
    REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
    double CurrentRate() const { return m_dRate; }

protected:
    virtual HRESULT AttemptConnection(IPin* receivePin, const CMediaType* mediaType);
    HRESULT TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types);
    HRESULT AgreeMediaType(IPin* receivePin, const CMediaType* partial);
    HRESULT DisconnectInternal();

    std::u16string m_name;
    IPin* m_Connected = nullptr;
    PIN_DIRECTION m_dir;
    CCritSec* m_pLock;
    std::atomic<BOOL> m_bRunTimeError{FALSE}; // set by the streaming thread, cleared by the state changes
    BOOL m_bTryMyTypesFirst = FALSE;
    CBaseFilter* m_pFilter;
    IQualityControl* m_pQSink = nullptr;
    LONG m_TypeVersion = 1;
    CMediaType m_mt;
    REFERENCE_TIME m_tStart = 0;
    REFERENCE_TIME m_tStop = MAX_TIME;
    double m_dRate = 1.0;
};

// The pins of a filter, as the filter has them now (VFW_E_ENUM_OUT_OF_SYNC once they changed).
class FILTERGRAPH_API CEnumPins final : public IEnumPins {
public:
    CEnumPins(CBaseFilter* filter, const CEnumPins* copyFrom);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumPins** copy) override;

private:
    ~CEnumPins();

    CBaseFilter* m_pFilter;
    int m_Position = 0;
    LONG m_Version;
    std::atomic<LONG> m_cRef{1};
};

// The media types of a pin's own list.
class FILTERGRAPH_API CEnumMediaTypes final : public IEnumMediaTypes {
public:
    CEnumMediaTypes(CBasePin* pin, const CEnumMediaTypes* copyFrom);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMediaTypes** copy) override;

private:
    ~CEnumMediaTypes();

    CBasePin* m_pPin;
    int m_Position = 0;
    LONG m_Version;
    std::atomic<LONG> m_cRef{1};
};

} // namespace Velmora
