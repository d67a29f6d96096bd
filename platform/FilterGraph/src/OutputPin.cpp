// CBaseOutputPin: the allocator agreed at connection and the deliveries downstream.
#include "FilterGraph/OutputPin.h"

#include "FilterGraph/Allocator.h"

namespace Velmora {

// Holds the sending side of a pin connection. CheckConnect obtains the peer's IMemInputPin,
// CompleteConnect then settles on an allocator with it, and BreakConnect gives both references
// back. Between those points Active and Inactive commit and decommit the allocator,
// GetDeliveryBuffer draws samples from it and Deliver hands them to the peer.
CBaseOutputPin::CBaseOutputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                               LPCWSTR pinName)
    : CBasePin(objectName, filter, lock, hr, pinName, PINDIR_OUTPUT) {}

// A virtual call made from a destructor does not reach a derived override, so this runs the
// BreakConnect of this class.
CBaseOutputPin::~CBaseOutputPin() {
    BreakConnect();
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
    return DecideAllocator(m_pInputPin, &m_pAllocator);
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr)) {
        return hr;
    }
    // The reference taken here is kept in m_pInputPin until BreakConnect; CompleteConnect and
    // Deliver depend on it.
    hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
    if (FAILED(hr)) {
        m_pInputPin = nullptr;
        return VFW_E_NO_TRANSPORT;
    }
    return S_OK;
}

HRESULT CBaseOutputPin::BreakConnect() {
    if (m_pAllocator != nullptr) {
        // Decommitted before the release, since the peer may hold its own reference and keep the
        // allocator alive.
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    if (m_pInputPin != nullptr) {
        m_pInputPin->Release();
        m_pInputPin = nullptr;
    }
    return S_OK;
}

HRESULT CBaseOutputPin::Active() {
    if (m_pAllocator == nullptr) {
        return VFW_E_NO_ALLOCATOR;
    }
    return m_pAllocator->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
    // Cleared before the allocator check, so the error flag is reset even when no allocator was
    // agreed.
    m_bRunTimeError = FALSE;
    if (m_pAllocator == nullptr) {
        return VFW_E_NO_ALLOCATOR;
    }
    return m_pAllocator->Decommit();
}

// Tries the input pin's allocator first and one of our own second. An allocator is accepted once
// DecideBufferSize and NotifyAllocator both succeed; the caller then owns the reference. On
// failure the result is null and the code comes from the second attempt.
HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    *allocator = nullptr;
    ALLOCATOR_PROPERTIES request{};
    pin->GetAllocatorRequirements(&request);
    // An alignment of 0 means no preference; 1 is the smallest usable value.
    if (request.cbAlign == 0) {
        request.cbAlign = 1;
    }
    HRESULT hr = pin->GetAllocator(allocator);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*allocator, &request);
        if (SUCCEEDED(hr)) {
            hr = pin->NotifyAllocator(*allocator, FALSE);
            if (SUCCEEDED(hr)) {
                return S_OK;
            }
        }
    }
    // GetAllocator may have succeeded before a later step failed, so its reference is dropped
    // before the pointer is reused.
    if (*allocator != nullptr) {
        (*allocator)->Release();
        *allocator = nullptr;
    }
    hr = InitAllocator(allocator);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*allocator, &request);
        if (SUCCEEDED(hr)) {
            hr = pin->NotifyAllocator(*allocator, FALSE);
            if (SUCCEEDED(hr)) {
                return S_OK;
            }
        }
    }
    if (*allocator != nullptr) {
        (*allocator)->Release();
        *allocator = nullptr;
    }
    return hr;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator) {
    *allocator = CMemAllocator::Create();
    return *allocator != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
    if (m_pAllocator == nullptr) {
        return VFW_E_NO_ALLOCATOR;
    }
    return m_pAllocator->GetBuffer(sample, start, stop, flags);
}

// The sample is not released here; the caller keeps its own reference.
HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
    if (m_pInputPin == nullptr) {
        return VFW_E_NOT_CONNECTED;
    }
    return m_pInputPin->Receive(sample);
}

// Stream notifications travel over IPin, through m_Connected, whereas samples use the IMemInputPin
// transport.
HRESULT CBaseOutputPin::DeliverEndOfStream() {
    IPin* connected = m_Connected;
    return connected != nullptr ? connected->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
    IPin* connected = m_Connected;
    return connected != nullptr ? connected->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
    IPin* connected = m_Connected;
    return connected != nullptr ? connected->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    IPin* connected = m_Connected;
    return connected != nullptr ? connected->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

// This call and the two flush calls below travel downstream, so an output pin sends them through
// the Deliver methods and refuses to receive them.
HRESULT CBaseOutputPin::EndOfStream() {
    return E_UNEXPECTED;
}

HRESULT CBaseOutputPin::BeginFlush() {
    return E_UNEXPECTED;
}

HRESULT CBaseOutputPin::EndFlush() {
    return E_UNEXPECTED;
}

} // namespace Velmora
