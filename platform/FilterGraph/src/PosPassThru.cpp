// The position pass-through: each call forwarded to the upstream pin's seeking or position interface.
#include "FilterGraph/PosPassThru.h"

namespace Velmora {

// Answers seeking and position calls on behalf of a filter by passing them to whatever its pin is
// connected to. Interface requests climb from CPosPassThru through CMediaPosition to CUnknown,
// each level handling its own ids. Nearly every call goes through CallPeer, which looks up the
// peer's interface, makes the call and releases it. The two current-position getters first try
// GetMediaTime for a local answer.
CMediaPosition::CMediaPosition(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CUnknown(name, outer, hr) {}

HRESULT CMediaPosition::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMediaPosition) {
        return GetInterface(static_cast<IMediaPosition*>(this), object);
    }
    if (iid == IID_IDispatch) {
        return GetInterface(static_cast<IDispatch*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// A null pin is reported through hr if one was given, but the object is still constructed;
// forwarded calls then end in E_NOTIMPL at the pin check in PeerInterface.
CPosPassThru::CPosPassThru(const char16_t* name, IUnknown* outer, HRESULT* hr, IPin* pin)
    : CMediaPosition(name, outer, hr), m_pPin(pin) {
    if (pin == nullptr && hr != nullptr) {
        *hr = E_POINTER;
    }
}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMediaSeeking) {
        return GetInterface(static_cast<IMediaSeeking*>(this), object);
    }
    return CMediaPosition::NonDelegatingQueryInterface(iid, object);
}

namespace {

// Goes from the pin to its connected peer and asks that for the interface. On S_OK the caller owns
// the reference in peer; otherwise peer is null. A missing pin, no connection and an unsupported
// interface all become E_NOTIMPL, so callers cannot tell them apart.
template <class Interface> HRESULT PeerInterface(IPin* pin, REFIID iid, Interface** peer) {
    *peer = nullptr;
    IPin* connected = nullptr;
    if (pin == nullptr || FAILED(pin->ConnectedTo(&connected)) || connected == nullptr) {
        return E_NOTIMPL;
    }
    const HRESULT hr = connected->QueryInterface(iid, reinterpret_cast<void**>(peer));
    // The interface just obtained carries its own reference, so the one from ConnectedTo can go.
    connected->Release();
    if (FAILED(hr)) {
        *peer = nullptr;
        return E_NOTIMPL;
    }
    return S_OK;
}

// Calls `method` of the peer's interface.
template <class Interface, class Method, class... Args>
HRESULT CallPeer(IPin* pin, REFIID iid, Method method, Args... args) {
    // Looked up afresh on each call and not cached, so a reconnected pin is picked up without any
    // notification.
    Interface* peer = nullptr;
    HRESULT hr = PeerInterface(pin, iid, &peer);
    if (FAILED(hr)) {
        return hr;
    }
    // Pointer arguments are handed on as they are: the peer writes straight into the caller's
    // variables, and its return code comes back unchanged.
    hr = (peer->*method)(args...);
    peer->Release();
    return hr;
}

} // namespace

// The caller must release the interface returned on success.
HRESULT CPosPassThru::GetPeer(IMediaPosition** position) {
    return PeerInterface(m_pPin, IID_IMediaPosition, position);
}

HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** seeking) {
    return PeerInterface(m_pPin, IID_IMediaSeeking, seeking);
}

// Reports that no local time is known, which sends both current-position getters upstream. A
// version that succeeded would answer them without asking the peer.
HRESULT CPosPassThru::GetMediaTime(LONGLONG*, LONGLONG*) {
    return E_FAIL;
}

HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* current) {
    if (current == nullptr) {
        return E_POINTER;
    }
    // Needed only to satisfy GetMediaTime; the end time is discarded.
    LONGLONG end = 0;
    if (SUCCEEDED(GetMediaTime(current, &end))) {
        return S_OK;
    }
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetCurrentPosition, current);
}

// Same order as GetCurrentPosition, but the result is in seconds and the fallback is the peer's
// IMediaPosition.
HRESULT CPosPassThru::get_CurrentPosition(REFTIME* time) {
    if (time == nullptr) {
        return E_POINTER;
    }
    LONGLONG start = 0;
    LONGLONG end = 0;
    // Converted to floating point before dividing, which keeps the fraction: 25,000,000 units of
    // 100 ns become 2.5 seconds.
    if (SUCCEEDED(GetMediaTime(&start, &end))) {
        *time = static_cast<REFTIME>(start) / UNITS;
        return S_OK;
    }
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::get_CurrentPosition, time);
}

HRESULT CPosPassThru::GetCapabilities(DWORD* capabilities) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetCapabilities, capabilities);
}

// The mask works both ways: the caller passes the capabilities it wants, and the peer changes that
// same variable.
HRESULT CPosPassThru::CheckCapabilities(DWORD* capabilities) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::CheckCapabilities,
                                   capabilities);
}

// S_FALSE is the peer's way of saying no and counts as success, so compare the result with S_OK.
HRESULT CPosPassThru::IsFormatSupported(const GUID* format) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::IsFormatSupported, format);
}

HRESULT CPosPassThru::QueryPreferredFormat(GUID* format) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::QueryPreferredFormat, format);
}

HRESULT CPosPassThru::GetTimeFormat(GUID* format) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetTimeFormat, format);
}

HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* format) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::IsUsingTimeFormat, format);
}

// Nothing is remembered here; the format lives in the peer, which also decides the units of the
// positions passed through the other seeking methods.
HRESULT CPosPassThru::SetTimeFormat(const GUID* format) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::SetTimeFormat, format);
}

// Unlike the current position, the duration has no local source, so without a connected peer this
// fails with E_NOTIMPL.
HRESULT CPosPassThru::GetDuration(LONGLONG* duration) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetDuration, duration);
}

HRESULT CPosPassThru::GetStopPosition(LONGLONG* stop) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetStopPosition, stop);
}

HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                        const GUID* sourceFormat) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::ConvertTimeFormat, target,
                                   targetFormat, source, sourceFormat);
}

// Both positions go by pointer because the flags can ask the peer to write the resulting times
// back.
HRESULT CPosPassThru::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::SetPositions, current,
                                   currentFlags, stop, stopFlags);
}

HRESULT CPosPassThru::GetPositions(LONGLONG* current, LONGLONG* stop) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetPositions, current, stop);
}

HRESULT CPosPassThru::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetAvailable, earliest, latest);
}

// The rate is neither checked nor stored here; accepting or refusing it is up to the peer.
// put_Rate does the same through IMediaPosition.
HRESULT CPosPassThru::SetRate(double rate) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::SetRate, rate);
}

HRESULT CPosPassThru::GetRate(double* rate) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetRate, rate);
}

HRESULT CPosPassThru::GetPreroll(LONGLONG* preroll) {
    return CallPeer<IMediaSeeking>(m_pPin, IID_IMediaSeeking, &IMediaSeeking::GetPreroll, preroll);
}

// From here on calls use IMediaPosition, whose times are seconds in floating point. A peer
// offering only IMediaSeeking makes them return E_NOTIMPL, as nothing is translated between the
// two interfaces.
HRESULT CPosPassThru::get_Duration(REFTIME* length) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::get_Duration, length);
}

HRESULT CPosPassThru::put_CurrentPosition(REFTIME time) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::put_CurrentPosition, time);
}

HRESULT CPosPassThru::get_StopTime(REFTIME* time) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::get_StopTime, time);
}

// The time is passed by value, so unlike SetPositions the peer cannot hand back an adjusted one.
HRESULT CPosPassThru::put_StopTime(REFTIME time) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::put_StopTime, time);
}

HRESULT CPosPassThru::get_PrerollTime(REFTIME* time) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::get_PrerollTime, time);
}

HRESULT CPosPassThru::put_PrerollTime(REFTIME time) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::put_PrerollTime, time);
}

HRESULT CPosPassThru::put_Rate(double rate) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::put_Rate, rate);
}

HRESULT CPosPassThru::get_Rate(double* rate) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::get_Rate, rate);
}

// The answer arrives in canSeek; the return code only tells whether the question could be put to
// the peer. When it is E_NOTIMPL for lack of a peer, canSeek is left untouched.
HRESULT CPosPassThru::CanSeekForward(LONG* canSeek) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::CanSeekForward, canSeek);
}

HRESULT CPosPassThru::CanSeekBackward(LONG* canSeek) {
    return CallPeer<IMediaPosition>(m_pPin, IID_IMediaPosition, &IMediaPosition::CanSeekBackward, canSeek);
}

} // namespace Velmora
