// CBasePin: the connection handshake, the pin queries and the enumerators of pins and media types.
#include "FilterGraph/BasePin.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/BaseFilter.h"

#include <algorithm>
#include <new>

namespace Velmora {

// The filter is kept as a plain pointer: a counted one would be a reference from the filter to
// itself, given how the counting below works, and would keep it alive for good.
CBasePin::CBasePin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                   LPCWSTR pinName, PIN_DIRECTION direction)
    : CUnknown(objectName, nullptr, hr), m_name(pinName != nullptr ? pinName : u""), m_dir(direction),
      m_pLock(lock), m_pFilter(filter) {}

CBasePin::~CBasePin() {
    if (m_Connected != nullptr) {
        m_Connected->Release();
    }
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IPin) {
        return GetInterface(static_cast<IPin*>(this), object);
    }
    if (iid == IID_IQualityControl) {
        return GetInterface(static_cast<IQualityControl*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// A pin has no lifetime of its own. References to it are counted on the filter, so whoever holds a
// pin keeps the whole filter alive, and a pin can be a plain member of its filter.
ULONG CBasePin::NonDelegatingAddRef() {
    return m_pFilter->AddRef();
}

ULONG CBasePin::NonDelegatingRelease() {
    return m_pFilter->Release();
}

BOOL CBasePin::IsStopped() const {
    return m_pFilter->IsStopped();
}

// Starts the handshake from this side, under the filter's lock throughout. A null type leaves the
// choice open; otherwise the type may be complete or partial.
HRESULT CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mediaType) {
    if (receivePin == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    if (m_Connected != nullptr) {
        return VFW_E_ALREADY_CONNECTED;
    }
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (mediaType == nullptr) {
        return AgreeMediaType(receivePin, nullptr);
    }
    const CMediaType partial(*mediaType);
    return AgreeMediaType(receivePin, &partial);
}

HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const CMediaType* partial) {
    // A complete type leaves nothing to negotiate, so it gets one attempt and its exact error is
    // returned.
    if (partial != nullptr && !partial->IsPartiallySpecified()) {
        return AttemptConnection(receivePin, partial);
    }
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int round = 0; round < 2; ++round) {
        IEnumMediaTypes* types = nullptr;
        // The receiving pin's types first, unless this pin prefers its own.
        const bool theirs = round == (m_bTryMyTypesFirst ? 1 : 0);
        // With m_bTryMyTypesFirst false, round 0 takes the receiver's list and round 1 this pin's
        // own; with true the order is swapped.
        HRESULT hr = theirs ? receivePin->EnumMediaTypes(&types) : EnumMediaTypes(&types);
        // A pin that cannot list its types only loses its round; the other list is still tried.
        if (FAILED(hr) || types == nullptr) {
            continue;
        }
        hr = TryMediaTypes(receivePin, partial, types);
        types->Release();
        if (hr == S_OK) {
            return S_OK;
        }
        // Plain refusals are expected while trying types, so they do not replace a more telling
        // error, such as a failed allocator negotiation. Of several such errors the last one is
        // returned.
        if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED &&
            hr != VFW_E_NO_ACCEPTABLE_TYPES) {
            failure = hr;
        }
    }
    return failure;
}

// Offers each listed type that fits the partial one until a connection stands. Any result of Next
// other than one fetched type ends the search, be it the end of the list or an enumerator out of
// sync.
HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types) {
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    types->Reset();
    for (;;) {
        AM_MEDIA_TYPE* next = nullptr;
        ULONG fetched = 0;
        if (types->Next(1, &next, &fetched) != S_OK || fetched != 1) {
            return failure;
        }
        // The copy must come before the delete, which frees the structure together with its format
        // block.
        const CMediaType candidate(*next);
        DeleteMediaType(next);
        if (partial != nullptr && !candidate.MatchesPartial(partial)) {
            continue;
        }
        const HRESULT hr = AttemptConnection(receivePin, &candidate);
        if (hr == S_OK) {
            return S_OK;
        }
        if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED) {
            failure = hr;
        }
    }
}

// One complete attempt with one type: check the direction, check the type, record the peer, ask it
// to accept, then finish on this side. A failure at any step undoes the earlier ones, so the next
// type starts from an unconnected pin.
HRESULT CBasePin::AttemptConnection(IPin* receivePin, const CMediaType* mediaType) {
    HRESULT hr = CheckConnect(receivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(mediaType);
    if (hr == S_OK) {
        // Recorded before the peer is called, so that this pin already answers as connected if the
        // peer or an override asks during the handshake.
        m_Connected = receivePin;
        m_Connected->AddRef();
        hr = SetMediaType(mediaType);
        if (SUCCEEDED(hr)) {
            hr = receivePin->ReceiveConnection(this, mediaType);
            if (SUCCEEDED(hr)) {
                hr = CompleteConnect(receivePin);
                if (SUCCEEDED(hr)) {
                    return S_OK;
                }
                // The peer has already accepted and holds a reference to this pin, so it has to be
                // told to let go.
                receivePin->Disconnect();
            }
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        // S_FALSE from CheckMediaType is a refusal but also a success code; passed on unchanged,
        // it could be taken for a connection.
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (m_Connected != nullptr) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
    // Here m_Connected is already null, whereas DisconnectInternal calls BreakConnect while it is
    // still set. Overrides must cope with both, and with attempts that never got as far as a peer.
    BreakConnect();
    return hr;
}

// The receiving half of the handshake, called by the connector's AttemptConnection. It makes the
// same checks on this side and does not call ReceiveConnection back, which would go round in
// circles.
HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mediaType) {
    if (connector == nullptr || mediaType == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    if (m_Connected != nullptr) {
        return VFW_E_ALREADY_CONNECTED;
    }
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    HRESULT hr = CheckConnect(connector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    const CMediaType type(*mediaType);
    hr = CheckMediaType(&type);
    if (hr != S_OK) {
        BreakConnect();
        // The condition covers all three comparisons: a success other than S_OK and the two
        // general errors become a type refusal, while a specific error passes through.
        return SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    m_Connected = connector;
    m_Connected->AddRef();
    hr = SetMediaType(&type);
    if (SUCCEEDED(hr)) {
        hr = CompleteConnect(connector);
        if (SUCCEEDED(hr)) {
            return S_OK;
        }
    }
    m_Connected->Release();
    m_Connected = nullptr;
    BreakConnect();
    return hr;
}

// Undoes only this side. The other pin keeps its reference and stays connected until its own
// Disconnect is called.
HRESULT CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    return DisconnectInternal();
}

HRESULT CBasePin::DisconnectInternal() {
    // Not being connected is no error, but S_FALSE lets the caller tell the difference.
    if (m_Connected == nullptr) {
        return S_FALSE;
    }
    const HRESULT hr = BreakConnect();
    // If the derived class refuses to break up, the connection and its reference stay as they
    // were.
    if (FAILED(hr)) {
        return hr;
    }
    m_Connected->Release();
    m_Connected = nullptr;
    return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin** pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    // Read once, so that the pointer returned, tested and given a reference is the same one. The
    // caller must release it.
    IPin* connected = m_Connected;
    *pin = connected;
    if (connected == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    connected->AddRef();
    return S_OK;
}

// The caller gets its own copy and must free the format block. When there is no connection the
// structure is cleared, so freeing it does no harm.
HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    if (m_Connected == nullptr) {
        *mediaType = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(mediaType, &m_mt);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    info->pFilter = m_pFilter;
    // The caller must release pFilter, as with every interface returned in a structure.
    m_pFilter->AddRef();
    const size_t length = std::min<size_t>(m_name.size(), MAX_PIN_NAME - 1);
    std::copy_n(m_name.data(), length, info->achName);
    info->achName[length] = 0;
    info->dir = m_dir;
    return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction) {
    if (direction == nullptr) {
        return E_POINTER;
    }
    *direction = m_dir;
    return S_OK;
}

// Returns a task-memory copy of the name for the caller to free; FindPin accepts the same string.
HRESULT CBasePin::QueryId(LPWSTR* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = CoTaskMemDuplicateString(m_name.c_str());
    return *id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    const CMediaType type(*mediaType);
    // Errors and other success codes all become S_FALSE, so the caller sees a plain yes or no.
    return CheckMediaType(&type) == S_OK ? S_OK : S_FALSE;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (types == nullptr) {
        return E_POINTER;
    }
    *types = new (std::nothrow) CEnumMediaTypes(this, nullptr);
    return *types != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) {
    return E_NOTIMPL;
}

HRESULT CBasePin::EndOfStream() {
    return S_OK;
}

// Only remembers the segment; a derived class that has something downstream must pass it on
// itself.
HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    m_tStart = start;
    m_tStop = stop;
    m_dRate = rate;
    return S_OK;
}

HRESULT CBasePin::Notify(IBaseFilter*, Quality) {
    return E_NOTIMPL;
}

// The sink is stored without a reference, so whoever sets it must keep it alive or set null before
// it goes.
HRESULT CBasePin::SetSink(IQualityControl* sink) {
    m_pQSink = sink;
    return S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* mediaType) {
    return m_mt.Set(*mediaType);
}

// Connections run from an output to an input, so a peer with this pin's own direction is refused.
// An override should still call this version to keep that check.
HRESULT CBasePin::CheckConnect(IPin* pin) {
    PIN_DIRECTION direction;
    const HRESULT hr = pin->QueryDirection(&direction);
    if (FAILED(hr)) {
        return hr;
    }
    return direction == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// BreakConnect and CompleteConnect are hooks for derived classes to release and set up what a
// connection needs, such as an allocator. A failure from CompleteConnect makes the caller undo the
// connection.
HRESULT CBasePin::BreakConnect() {
    return S_OK;
}

HRESULT CBasePin::CompleteConnect(IPin*) {
    return S_OK;
}

// By default a pin offers no types, so its own round in AgreeMediaType finds nothing and the
// peer's list decides.
HRESULT CBasePin::GetMediaType(int, CMediaType*) {
    return VFW_S_NO_MORE_ITEMS;
}

// Starts at the first pin with the filter's current version, or takes over both values from the
// enumerator being cloned. The reference keeps the filter alive while the enumerator exists.
CEnumPins::CEnumPins(CBaseFilter* filter, const CEnumPins* copyFrom)
    : m_pFilter(filter), m_Version(copyFrom != nullptr ? copyFrom->m_Version : filter->GetPinVersion()) {
    if (copyFrom != nullptr) {
        m_Position = copyFrom->m_Position;
    }
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() {
    m_pFilter->Release();
}

HRESULT CEnumPins::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IEnumPins) {
        return GetInterface(static_cast<IEnumPins*>(this), object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CEnumPins::AddRef() {
    return static_cast<uint32_t>(++m_cRef);
}

uint32_t CEnumPins::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const LONG left = --m_cRef;
    if (left == 0) {
        delete this;
    }
    return static_cast<uint32_t>(left);
}

// Hands out up to count pins, each with a reference for the caller. fetched may be null only when
// at most one pin is asked for, since then the result alone tells whether it came.
HRESULT CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
    if (pins == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    if (m_Version != m_pFilter->GetPinVersion()) {
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    ULONG got = 0;
    while (got < count && m_Position < m_pFilter->GetPinCount()) {
        CBasePin* pin = m_pFilter->GetPin(m_Position++);
        // An empty slot is passed over without using up a place in the caller's array; the
        // position has already moved past it.
        if (pin == nullptr) {
            continue;
        }
        pins[got] = pin;
        pin->AddRef();
        ++got;
    }
    if (fetched != nullptr) {
        *fetched = got;
    }
    // Asking for 3 pins of a filter that has 1 stores that pin, sets fetched to 1 and returns
    // S_FALSE.
    return got == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count) {
    if (m_Version != m_pFilter->GetPinVersion()) {
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    const int left = m_pFilter->GetPinCount() - m_Position;
    // Skipping more than is left moves nothing. With one pin left, Skip(1) succeeds and reaches
    // the end, while Skip(2) returns S_FALSE and that pin can still be fetched.
    if (static_cast<LONG>(count) > left) {
        return S_FALSE;
    }
    m_Position += static_cast<int>(count);
    return S_OK;
}

// Taking the current version makes an out-of-sync enumerator usable again; the other methods never
// refresh it.
HRESULT CEnumPins::Reset() {
    m_Version = m_pFilter->GetPinVersion();
    m_Position = 0;
    return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins** copy) {
    if (copy == nullptr) {
        return E_POINTER;
    }
    if (m_Version != m_pFilter->GetPinVersion()) {
        *copy = nullptr;
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    *copy = new (std::nothrow) CEnumPins(m_pFilter, this);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Works like CEnumPins, but follows the pin's media type version. The reference on the pin is
// counted on its filter, so the filter stays alive too.
CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, const CEnumMediaTypes* copyFrom)
    : m_pPin(pin), m_Version(copyFrom != nullptr ? copyFrom->m_Version : pin->GetMediaTypeVersion()) {
    if (copyFrom != nullptr) {
        m_Position = copyFrom->m_Position;
    }
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() {
    m_pPin->Release();
}

HRESULT CEnumMediaTypes::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IEnumMediaTypes) {
        return GetInterface(static_cast<IEnumMediaTypes*>(this), object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CEnumMediaTypes::AddRef() {
    return static_cast<uint32_t>(++m_cRef);
}

uint32_t CEnumMediaTypes::Release() {
    const LONG left = --m_cRef;
    if (left == 0) {
        delete this;
    }
    return static_cast<uint32_t>(left);
}

// Asks the pin for one type after another by index, since the number of types is not known
// beforehand. Anything but S_OK ends the list, including the success code for no more items.
HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
    if (types == nullptr || (count > 1 && fetched == nullptr)) {
        return E_POINTER;
    }
    if (m_Version != m_pPin->GetMediaTypeVersion()) {
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    ULONG got = 0;
    while (got < count) {
        CMediaType type;
        if (m_pPin->GetMediaType(m_Position, &type) != S_OK) {
            break;
        }
        ++m_Position;
        // Each entry is a separate allocation that the caller frees with DeleteMediaType, as
        // TryMediaTypes does.
        types[got] = CreateMediaType(&type);
        if (types[got] == nullptr) {
            break;
        }
        ++got;
    }
    if (fetched != nullptr) {
        *fetched = got;
    }
    return got == count ? S_OK : S_FALSE;
}

// With no count to check against, each type is fetched just to see that it exists. Unlike
// CEnumPins::Skip, running out leaves the position at the end of the list.
HRESULT CEnumMediaTypes::Skip(ULONG count) {
    if (m_Version != m_pPin->GetMediaTypeVersion()) {
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    for (ULONG i = 0; i < count; ++i) {
        CMediaType type;
        if (m_pPin->GetMediaType(m_Position, &type) != S_OK) {
            return S_FALSE;
        }
        ++m_Position;
    }
    return S_OK;
}

HRESULT CEnumMediaTypes::Reset() {
    m_Version = m_pPin->GetMediaTypeVersion();
    m_Position = 0;
    return S_OK;
}

// The copy continues from the same position and then moves on its own. An enumerator out of sync
// cannot be cloned until it has been reset.
HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes** copy) {
    if (copy == nullptr) {
        return E_POINTER;
    }
    if (m_Version != m_pPin->GetMediaTypeVersion()) {
        *copy = nullptr;
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    *copy = new (std::nothrow) CEnumMediaTypes(m_pPin, this);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace Velmora
